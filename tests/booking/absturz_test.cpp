// A process posting and taking back lines is killed at random moments; afterwards the books
// open and are consistent.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "booking/buchen_hilfen.h"
#include "data/dateien.h"
#include "data/dateisatz.h"
#include "data/einstellungen.h"
#include "data/vorgang.h"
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

// Books of the sample chart with one sale and one purchase in January and the return files of an
// earlier closing ("alt"); the closing on 31.01.2026 inserts three lines (payable 140,00, output
// VAT 200,00, input tax 60,00) and writes the two text files and the upload file.
struct UstAbschlussVorlage {
  TempVerzeichnis dir;
  const std::vector<std::string> ust = {"ust", "--Beleg", "U1", "--Datum", "31.01.2026"};
  UstAbschlussVorlage() {
    EXPECT_EQ(lxcli::test::lxcli(dir, {"anlegen", "--muster"}).status, 0);
    const auto buchen = lxcli::test::lxcli(dir, {"skript", "-"},
                                           "zeile --SollKnt 2800 --HabenKnt 4000 --SollBetrag 1200 --Datum 10.01.2026\n"
                                           "dn\n"
                                           "zeile --SollKnt 7200 --HabenKnt 2800 --HabenBetrag 360 --Datum 20.01.2026\n"
                                           "dn\n");
    EXPECT_EQ(buchen.status, 0) << buchen.fehler;
    IniDatei ini(dir.pfad());
    setzeSteuernummer(ini, "123456789");
    for (const char* name : {"ustmeldung.txt", "ustmeldung1.txt"}) schreibeDateiAtomar(dir.pfad() / name, "alt");
  }
  void kopiere(const std::filesystem::path& ziel) const {
    for (const auto& e : std::filesystem::directory_iterator(dir.pfad()))
      std::filesystem::copy_file(e.path(), ziel / e.path().filename());
  }
};

// After a kill and the next opening: either no closing line and the old files (no upload file),
// or the three lines with the new return in every file. Returns whether the closing stands.
bool pruefeUstAusgang(const std::filesystem::path& dir) {
  IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  EXPECT_EQ(verletzteInvarianten(b), std::vector<std::string>{});
  int zeilen = 0;
  b.journal().durchlaufe(1, b.journal().anzahl(), [&](int64_t, const JournalZeile& z) {
    if (z.Bnr == -2) ++zeilen;
    return true;
  });
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    const bool vomAbschluss = name.rfind("ustmeldung", 0) == 0 || name.rfind(kUstAbschlussMarke, 0) == 0;
    EXPECT_FALSE(vomAbschluss && name.size() > 4 && name.substr(name.size() - 4) == ".neu") << name;
    EXPECT_NE(name, kUstAbschlussMarke);
    EXPECT_NE(name, kUstAbschlussStand);
    EXPECT_NE(name, kVorgangDatei);
    EXPECT_EQ(name.find(".vorgang-"), std::string::npos) << name;
  }
  const std::string meldung = leseDatei(dir / "ustmeldung.txt");
  if (zeilen == 0) {
    EXPECT_EQ(meldung, "alt");
    EXPECT_EQ(leseDatei(dir / "ustmeldung1.txt"), "alt");
    EXPECT_FALSE(std::filesystem::exists(dir / "ustmeldung1.xml"));
    return false;
  }
  EXPECT_EQ(zeilen, 3);
  EXPECT_NE(meldung.find("Vorauszahlung(-): -140,00"), std::string::npos);
  EXPECT_EQ(leseDatei(dir / "ustmeldung1.txt"), meldung);
  EXPECT_NE(leseDatei(dir / "ustmeldung1.xml").find("<KZ022 type=\"kz\">1000.00</KZ022>"), std::string::npos);
  return true;
}

// The closing killed at random moments: closing lines stand only together with all files of
// their return, and a closing that did not commit leaves the old files.
TEST(Absturz, UstAbschlussNurMitSeinenDateien) {
  const UstAbschlussVorlage vorlage;
  int ganz;
  {
    TempVerzeichnis probe;
    vorlage.kopiere(probe);
    ganz = dauer(probe, vorlage.ust);
  }
  std::mt19937 zufall(5);
  int mitZeilen = 0, ohne = 0;
  for (int lauf = 0; lauf < 32 && !(lauf >= 16 && mitZeilen > 0 && ohne > 0); ++lauf) {
    SCOPED_TRACE(lauf);
    TempVerzeichnis dir;
    vorlage.kopiere(dir);
    const pid_t pid = starteLxcli(dir, vorlage.ust);
    ASSERT_GT(pid, 0);
    // The later half of the run holds the closing itself; about half the kills come after the
    // end, so that a run slower than the measured one still reaches it now and then. On a busy
    // machine the measured run may be slower than the later ones: until a run has been killed
    // before its end, the further kills come earlier and earlier; until one has reached its
    // end, later and later.
    int warten = ganz / 3 + static_cast<int>(zufall() % (2 * ganz + 1));
    if (lauf >= 16 && ohne == 0) warten = ganz * (32 - lauf) / 32;
    if (lauf >= 16 && mitZeilen == 0) warten = ganz * (lauf - 12) / 2;
    toeteNach(pid, warten);
    ++(pruefeUstAusgang(dir.pfad()) ? mitZeilen : ohne);
  }
  EXPECT_GT(mitZeilen, 0);  // some runs got to the end
  EXPECT_GT(ohne, 0);       // and some were killed before it
}

// The closing killed at each rename and at each sync of a file (strace injects the kill at the
// n-th call), until a run gets through: every outcome is one of the two, and both occur.
TEST(Absturz, UstAbschlussBeiJedemUmbenennenUndSichern) {
  if (std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace fehlt oder darf nicht verfolgen";
  const UstAbschlussVorlage vorlage;
  int mitZeilen = 0, ohne = 0;
  for (const char* aufruf : {"rename", "fsync", "fdatasync"}) {
    for (int n = 1; n < 200; ++n) {
      SCOPED_TRACE(std::string(aufruf) + " " + std::to_string(n));
      TempVerzeichnis dir;
      vorlage.kopiere(dir);
      std::vector<std::string> argumente = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", std::string("trace=") + aufruf,
                                            "-e", std::string("inject=") + aufruf + ":signal=KILL:when=" + std::to_string(n),
                                            LXCLI_PFAD};
      argumente.insert(argumente.end(), vorlage.ust.begin(), vorlage.ust.end());
      std::vector<char*> argv;
      for (std::string& a : argumente) argv.push_back(a.data());
      argv.push_back(nullptr);
      const pid_t pid = fork();
      if (pid == 0) {
        if (chdir(dir.pfad().c_str()) != 0) _exit(126);
        const int leer = open("/dev/null", O_WRONLY);
        dup2(leer, 1);
        dup2(leer, 2);
        execvp("strace", argv.data());
        _exit(127);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      const bool getoetet = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      ASSERT_TRUE(getoetet || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
      ++(pruefeUstAusgang(dir.pfad()) ? mitZeilen : ohne);
      if (!getoetet) break;  // the n-th call did not happen: every one before was tried
    }
  }
  EXPECT_GT(mitZeilen, 3);
  EXPECT_GT(ohne, 3);
}

}  // namespace
}  // namespace lx::test
