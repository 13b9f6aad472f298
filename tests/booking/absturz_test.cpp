// A process posting and taking back lines is killed at random moments; afterwards the books
// open and are consistent.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "booking/buchen_hilfen.h"
#include "data/dateien.h"
#include "hilfen/kindprozess.h"
#include "hilfen/lxcli.h"

namespace lx::test {
namespace {

pid_t starteSkript(const std::filesystem::path& dir, const std::filesystem::path& skript) {
  return starteLxcli(dir, {"skript", skript.string(), "--weiter"});
}

// How long a whole run of these arguments takes now, in milliseconds: on a busy machine a run
// takes many times longer, and the kills must still fall inside the runs.
int dauer(const std::filesystem::path& dir, const std::vector<std::string>& argumente) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = starteLxcli(dir, argumente);
  int status = 0;
  waitpid(pid, &status, 0);
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

void toeteNach(pid_t pid, int millisekunden) {
  std::this_thread::sleep_for(std::chrono::milliseconds(millisekunden));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

TEST(Absturz, AbgebrocheneLaeufeHinterlassenStimmigeBuecher) {
  TempVerzeichnis dir;
  legeKleineBuecherAn(dir);
  const std::filesystem::path skript = dir.pfad() / "buchen.txt";
  {
    std::ofstream s(skript);
    for (int i = 0; i < 400; ++i) {
      const int tag = 1 + i % 28;
      s << "zeile --SollKnt 7200 --HabenKnt 1100 --HabenBetrag " << (10 + i % 90) << ",50 --Datum " << tag
        << ".03.2026 --Buchtext \"Ausgabe " << i << "\"\n"
        << "dn\n"
        << "zeile --SollKnt 1100 --HabenKnt 4010 --SollBetrag " << (20 + i % 50) << " --Datum " << tag
        << ".03.2026\n"
        << "dn\n";
      if (i % 3 == 0) s << "up\n";
      if (i % 7 == 0) s << "einfuegen\nloeschen --ja\n";
    }
  }
  IniDatei ini(dir.pfad());
  setzeStrengesDatum(ini, false);
  const int oeffnen = dauer(dir, {"status"});
  std::mt19937 zufall(7);
  int64_t gebuchtZuletzt = 0;
  for (int lauf = 0; lauf < 12; ++lauf) {
    const pid_t pid = starteSkript(dir, skript);
    ASSERT_GT(pid, 0);
    toeteNach(pid, oeffnen + static_cast<int>(zufall() % (2 * oeffnen + 1)));
    Buecher b(dir.pfad(), tabellenpasswort(ini));
    const auto fehler = verletzteInvarianten(b);
    ASSERT_TRUE(fehler.empty()) << "Lauf " << lauf << ": " << fehler.front();
    gebuchtZuletzt = b.konten().anzahl();
  }
  EXPECT_GT(gebuchtZuletzt, 0);  // the runs got far enough to post
}

// Document numbers were kept only in memory until the run ended: after a kill the next run handed
// out the same numbers again.
TEST(Absturz, BelegnummernWiederholenSichNachAbbruchNicht) {
  TempVerzeichnis dir;
  legeKleineBuecherAn(dir);
  const std::filesystem::path skript = dir.pfad() / "belege.txt";
  {
    std::ofstream s(skript);
    for (int i = 0; i < 400; ++i)
      s << "belegplus\nzeile --SollKnt 7200 --HabenKnt 1100 --HabenBetrag " << (10 + i % 90)
        << " --Datum 05.03.2026\ndn\n";
  }
  const int oeffnen = dauer(dir, {"status"});
  std::mt19937 zufall(11);
  int gebucht = 0;
  for (int lauf = 0; lauf < 40 && gebucht < 40; ++lauf) {
    const pid_t pid = starteSkript(dir, skript);
    ASSERT_GT(pid, 0);
    toeteNach(pid, oeffnen + static_cast<int>(zufall() % (2 * oeffnen + 1)));
    IniDatei ini(dir.pfad());
    Buecher b(dir.pfad(), tabellenpasswort(ini));
    ASSERT_EQ(verletzteInvarianten(b), std::vector<std::string>{});
    std::set<std::string> belege;
    gebucht = 0;
    b.journal().durchlaufe(1, b.journal().anzahl(), [&](int64_t p, const JournalZeile& z) {
      if (z.Ok != kOkGebucht) return true;
      ++gebucht;
      EXPECT_TRUE(belege.insert(z.Beleg).second) << "Beleg " << z.Beleg << " zweimal, Zeile " << p;
      return true;
    });
  }
  EXPECT_GE(gebucht, 40);  // the runs got far enough to post
}

// The VAT closing killed at random moments: the books open and are consistent, and closing lines
// stand only together with both files of their return.
TEST(Absturz, UstAbschlussNurMitSeinenDateien) {
  TempVerzeichnis vorlage;
  ASSERT_EQ(lxcli::test::lxcli(vorlage, {"anlegen", "--muster"}).status, 0);
  const auto buchen = lxcli::test::lxcli(vorlage, {"skript", "-"},
                                         "zeile --SollKnt 2800 --HabenKnt 4000 --SollBetrag 1200 --Datum 10.01.2026\n"
                                         "dn\n"
                                         "zeile --SollKnt 7200 --HabenKnt 2800 --HabenBetrag 360 --Datum 20.01.2026\n"
                                         "dn\n");
  ASSERT_EQ(buchen.status, 0) << buchen.fehler;
  const std::vector<std::string> ust = {"ust", "--Beleg", "U1", "--Datum", "31.01.2026"};
  const auto kopie = [&](const std::filesystem::path& ziel) {
    for (const auto& e : std::filesystem::directory_iterator(vorlage.pfad()))
      std::filesystem::copy_file(e.path(), ziel / e.path().filename());
  };
  int ganz;
  {
    TempVerzeichnis probe;
    kopie(probe);
    ganz = dauer(probe, ust);
  }
  std::mt19937 zufall(5);
  int mitZeilen = 0;
  for (int lauf = 0; lauf < 16; ++lauf) {
    SCOPED_TRACE(lauf);
    TempVerzeichnis dir;
    kopie(dir);
    const pid_t pid = starteLxcli(dir, ust);
    ASSERT_GT(pid, 0);
    // The later half of the run holds the closing itself; about half the kills come after the
    // end, so that a run slower than the measured one still reaches it now and then.
    toeteNach(pid, ganz / 3 + static_cast<int>(zufall() % (2 * ganz + 1)));
    IniDatei ini(dir.pfad());
    Buecher b(dir.pfad(), tabellenpasswort(ini));
    ASSERT_EQ(verletzteInvarianten(b), std::vector<std::string>{});
    int abschluss = 0;
    b.journal().durchlaufe(1, b.journal().anzahl(), [&](int64_t, const JournalZeile& z) {
      if (z.Bnr == -2) ++abschluss;
      return true;
    });
    if (abschluss == 0) continue;
    ++mitZeilen;
    EXPECT_EQ(abschluss, 5);
    ASSERT_TRUE(std::filesystem::exists(dir.pfad() / "ustmeldung1.txt"));
    const std::string meldung = leseDatei(dir.pfad() / "ustmeldung.txt");
    EXPECT_NE(meldung.find("Vorauszahlung(-): -140,00"), std::string::npos);
    EXPECT_EQ(leseDatei(dir.pfad() / "ustmeldung1.txt"), meldung);
  }
  EXPECT_GT(mitZeilen, 0);  // some runs got to the end
}

}  // namespace
}  // namespace lx::test
