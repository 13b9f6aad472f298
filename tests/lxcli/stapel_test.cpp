// "skript --alles-oder-nichts": the whole script as one step. A refused command, and a kill at
// any moment, leave tables, settings and templates as before; a script that runs through
// leaves all of it as after.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "befehle.h"
#include "data/dateien.h"
#include "data/stapel.h"
#include "data/vorgang.h"
#include "hilfen/kindprozess.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"

namespace lxcli {
namespace {
namespace fs = std::filesystem;
using lx::test::TempVerzeichnis;
using test::Ergebnis;
using test::lxcli;

// What the books are: the three tables as text, the settings file and the templates.
struct Stand {
  std::string journal, kontoplan, konten, ini, vorlagen;
  bool operator==(const Stand&) const = default;
};

Stand stand(const fs::path& dir) {
  Stand s;
  s.journal = lxcli(dir, {"zeige", "journal"}).aus;
  s.kontoplan = lxcli(dir, {"zeige", "kontoplan"}).aus;
  s.konten = lxcli(dir, {"zeige", "konten"}).aus;
  s.ini = lx::leseDatei(dir / "Talpo.Ini");
  s.vorlagen = fs::exists(dir / "vorlagen.txt") ? lx::leseDatei(dir / "vorlagen.txt") : "(keine)";
  return s;
}

void keineReste(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name != lx::kStapelDatei && name.find(lx::kStapelEndung) == std::string::npos) << name;
    EXPECT_TRUE(name != lx::kVorgangDatei && name.find(".vorgang-") == std::string::npos) << name;
  }
}

// Sample chart, one posting, settings and templates that the script changes.
void legeBuecherAn(const fs::path& dir) {
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  const Ergebnis e = lxcli(dir, {"skript", "-"},
                           "zeile --SollKnt 2800 --HabenKnt 4000 --SollBetrag 1200 --Datum 10.01.2026\n"
                           "dn\n"
                           "zeile --SollKnt 7780 --HabenKnt 2800 --Buchtext Bankspesen\n"
                           "vorlage speichern\n");
  ASSERT_EQ(e.status, 0) << e.fehler;
}

constexpr const char* kSkript =
    "einstellung Mandant Name 'Neu GmbH'\n"
    "konto neu --Knr 7777 --Typ A --Name Probe --Gruppe AAH0 --UstKnt 2500 --UstP 20\n"
    "zeile --SollKnt 7777 --HabenKnt 2800 --HabenBetrag 120 --Datum 12.01.2026 --Buchtext Probe\n"
    "dn\n"
    "belegplus\n"
    "vorlage speichern 'Miete Büro'\n"
    "konto aendern --Knr 4000 --Name 'Erlöse neu'\n"
    "zeile --SollKnt 2800 --HabenKnt 4000 --SollBetrag 60 --Datum 13.01.2026\n"
    "dn\n";

TEST(Stapel, VerweigerteZeileNimmtAllesZurueck) {
  // The last line is refused in different ways; each time nothing of the script remains.
  for (const char* verweigert : {"zeile --SollKnt NIXDA --HabenKnt 2800\n",       // unknown account
                                 "konto neu --Knr 7777 --Typ A --Name doppelt\n",  // the account exists now
                                 "zeile --SollKnt 2800 --SollBetrag 12x\n",      // not an amount
                                 "pruefen\n",                                      // writes a report: not in one step
                                 "passwort tabelle\n"}) {
    SCOPED_TRACE(verweigert);
    TempVerzeichnis dir;
    legeBuecherAn(dir);
    const Stand vorher = stand(dir);
    const Ergebnis e = lxcli(dir, {"skript", "-", "--alles-oder-nichts"}, std::string(kSkript) + verweigert);
    EXPECT_NE(e.status, 0);
    EXPECT_NE(e.fehler.find("Das Skript wurde nicht übernommen: die Bücher sind wie vorher."), std::string::npos)
        << e.fehler;
    EXPECT_EQ(stand(dir), vorher);
    keineReste(dir);
  }
}

TEST(Stapel, DurchgelaufenesSkriptGiltGanz) {
  TempVerzeichnis dir, einzeln;
  legeBuecherAn(dir);
  legeBuecherAn(einzeln);
  const Ergebnis e = lxcli(dir, {"skript", "-", "--alles-oder-nichts"}, kSkript);
  ASSERT_EQ(e.status, 0) << e.fehler;
  // The same as the script in the normal way, one commit per posting.
  ASSERT_EQ(lxcli(einzeln, {"skript", "-"}, kSkript).status, 0);
  const Stand s = stand(dir);
  EXPECT_EQ(s, stand(einzeln));
  EXPECT_NE(s.kontoplan.find("7777\tA\tProbe"), std::string::npos);
  EXPECT_NE(s.ini.find("Name=Neu GmbH"), std::string::npos);
  keineReste(dir);
  // Wrong calls change nothing.
  EXPECT_EQ(lxcli(dir, {"skript", "-", "--alles-oder-nichts", "--weiter"}, kSkript).status, 2);
  EXPECT_EQ(stand(dir), s);
}

// Killed at random moments, up to past its end: the books are as before the script or as after
// it, tables and settings together, once the next command has settled what the run left.
TEST(Stapel, AbgebrochenesSkriptLaesstBuecherWieVorherOderNachher) {
  TempVerzeichnis vorlage;
  legeBuecherAn(vorlage);
  const fs::path skript = vorlage.pfad() / "skript.txt";
  {
    std::ofstream s(skript);
    s << kSkript;
    for (int i = 0; i < 300; ++i)
      s << "zeile --SollKnt 7200 --HabenKnt 2800 --HabenBetrag " << (10 + i % 90) << " --Datum 14.01.2026\ndn\n";
  }
  const Stand vorher = stand(vorlage);
  const auto kopie = [&](const fs::path& ziel) {
    for (const auto& e : fs::directory_iterator(vorlage.pfad())) fs::copy_file(e.path(), ziel / e.path().filename());
  };
  Stand nachher;
  int ganz;
  {
    TempVerzeichnis probe;
    kopie(probe);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = lx::test::starteLxcli(probe, {"skript", skript.string(), "--alles-oder-nichts"});
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ganz = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    nachher = stand(probe);
  }
  ASSERT_NE(nachher, vorher);
  std::mt19937 zufall(3);
  int wieVorher = 0, wieNachher = 0;
  for (int lauf = 0; lauf < 30 && !(lauf >= 12 && wieVorher > 0 && wieNachher > 0); ++lauf) {
    SCOPED_TRACE(lauf);
    TempVerzeichnis dir;
    kopie(dir);
    const pid_t pid = lx::test::starteLxcli(dir, {"skript", skript.string(), "--alles-oder-nichts"});
    // Most kills fall inside the run; some after its end, so that a slower run still gets there.
    // Until both outcomes have been seen, each later kill comes later than the one before (on a
    // busy machine a run takes longer than the measured one).
    const int warten = lauf < 12 ? static_cast<int>(zufall() % (ganz + ganz / 4 + 1)) : ganz * (lauf - 9) / 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(warten));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const Stand s = stand(dir);
    EXPECT_TRUE(s == vorher || s == nachher);
    wieVorher += s == vorher;
    wieNachher += s == nachher;
    keineReste(dir);
  }
  EXPECT_GT(wieVorher, 0);
  EXPECT_GT(wieNachher, 0);
}

}  // namespace
}  // namespace lxcli
