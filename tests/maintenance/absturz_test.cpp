// lxcli setting up a new year or converting the books is killed at random moments: the books
// of the working directory stay as they were, and the new directory is either missing or
// complete (the same tables as after a run that was not interrupted).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "befehle.h"
#include "hilfen/abbruch.h"
#include "hilfen/kindprozess.h"
#include "hilfen/tempverzeichnis.h"
#include "maintenance/wartung_hilfen.h"
#include "protokoll/einstellungsprotokoll.h"

namespace lx::test {
namespace {

// The three tables of a directory as text; empty when they do not open.
std::string tabellen(const fs::path& dir, const std::string& passwort) {
  Buecher b(dir, passwort);
  std::ostringstream aus;
  for (const char* t : {"journal", "kontoplan", "konten"}) lxcli::zeigeTabelle(b, t, aus);
  aus << "journal1 " << b.journal1().anzahl();
  return aus.str();
}

class WartungAbsturz : public JahresbuecherTest {
 protected:
  // Runs the command once to the end in a copy of the working directory (the reference), then
  // again and again in the working directory, killed after a random time.
  void pruefe(const std::vector<std::string>& befehl, const fs::path& neu, const std::string& relativNeu) {
    setzeSaldo("1000", eur("200,50"), eur("12"));
    setzeSaldo("1100", eur("-150"));
    // A posted line with its ledger lines: the conversion checks the books it makes.
    buche({{.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("1.376,03"), .Datum = tag("05.01.2026")}});
    b.reset();

    const fs::path ref = basis / "ref" / w.filename();
    fs::create_directories(ref);
    for (const auto& e : fs::directory_iterator(w))
      if (e.is_regular_file()) fs::copy_file(e.path(), ref / e.path().filename());
    const auto beginn = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(starteLxcli(ref, befehl), &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto dauer = std::chrono::steady_clock::now() - beginn;
    const std::string erwartet = tabellen(ref.parent_path() / relativNeu, passwort);

    const auto vorher = dateiinhalte(w, true);
    std::mt19937 zufall(11);
    // A run that was killed before its end leaves the directory as it was (missing, or the one
    // an earlier run made: the same inode); one that got through has put a new one in its place.
    int vollstaendig = 0, unveraendert = 0;
    const auto inode = [&] {
      struct stat st {};
      return ::stat(neu.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    for (int lauf = 0; lauf < 32 && !(lauf >= 16 && vollstaendig > 0 && unveraendert > 0); ++lauf) {
      const ino_t davor = inode();
      const pid_t pid = starteLxcli(w, befehl);
      ASSERT_GT(pid, 0);
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(dauer).count();
      // Some runs get to the end, so that later runs replace a complete directory; on a busy
      // machine, where a run takes longer than the measured one, the last kills come later
      // until one got through, and earlier until one was stopped before its end.
      auto warten = lauf < 16 ? zufall() % (us * 3 / 2 + 1) : us * (lauf - 14) / 2;
      if (lauf >= 16 && vollstaendig > 0) warten = us * (32 - lauf) / 32;
      std::this_thread::sleep_for(std::chrono::microseconds(warten));
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ASSERT_EQ(dateiinhalte(w, true), vorher) << "Lauf " << lauf;
      if (fs::exists(neu)) ASSERT_EQ(tabellen(neu, passwort), erwartet) << "Lauf " << lauf;
      const ino_t danach = inode();
      ++(danach != 0 && danach != davor ? vollstaendig : unveraendert);
    }
    // A run to the end leaves no temporary directory.
    waitpid(starteLxcli(w, befehl), &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(tabellen(neu, passwort), erwartet);
    for (const auto& e : fs::directory_iterator(neu.parent_path()))
      EXPECT_EQ(e.path().filename().string().find(".im-Aufbau"), std::string::npos) << e.path();
    RecordProperty("vollstaendig", vollstaendig);
    EXPECT_GT(vollstaendig, 0);
    EXPECT_GT(unveraendert, 0);
  }
};

TEST_F(WartungAbsturz, NeuesJahr) {
  pruefe({"neues-jahr", "--jahr", "2027", "--datum", "01.01.2027", "--ueberschreiben", "ja"}, basis / "LX2027",
         "LX2027");
}

TEST_F(WartungAbsturz, Umrechnung) {
  // lxcli keeps the values of the window in the settings; they are there before the runs.
  IniDatei ini(w);
  setzeWaehrungstext(ini, "EURO");
  setzeKurs(ini, "13,7603");
  setzeMultiplikation(ini, false);
  protokolliereEinstellungen(*b);  // the changed rates go into the change log, as a change in the program does
  pruefe({"umrechnen", "--einheit", "EURO", "--durch", "--kurs", "13,7603", "--ueberschreiben", "ja"}, w / "EURO",
         "LX2026/EURO");
}

// On a file system that cannot exchange two names in one step, a new year replaces an existing
// one in two renames (the old directory steps aside as ".LX2027.alt"). Killed before and after
// every rename and sync of the step, the next opening of the books beside it leaves the old or
// the new year under its name, complete, and nothing set aside; both occur.
TEST_F(WartungAbsturz, NeuesJahrOhneNamenstauschAltOderNeu) {
  b.reset();
  const std::vector<std::string> befehl = {"neues-jahr", "--jahr", "2027", "--datum", "01.01.2027",
                                           "--saldouebertrag", "nein", "--ueberschreiben", "ja"};
  ASSERT_EQ(lxcliLauf(w, befehl).status, 0);  // the year that is replaced
  const std::string erwartet = tabellen(basis / "LX2027", passwort);
  const auto lauf = [&](const fs::path& kopie, long vor, long nach, const fs::path& log = {}) {
    Kindaufruf k;
    k.umgebung = {{"LD_PRELOAD", ABBRUCHSTELLE_PFAD}, {"LX_OHNE_TAUSCH", "1"},
                  {"LX_ABBRUCH_VOR", std::to_string(vor)}, {"LX_ABBRUCH_NACH", std::to_string(nach)}};
    if (!log.empty()) k.umgebung.push_back({"LX_ABBRUCH_LOG", log.string()});
    return lxcliLauf(kopie / "LX2026", befehl, k);
  };
  const auto kopiere = [&](const fs::path& ziel) {
    fs::copy(basis / "LX2026", ziel / "LX2026", fs::copy_options::recursive);
    fs::copy(basis / "LX2027", ziel / "LX2027", fs::copy_options::recursive);
  };
  // Where the step begins: the rename that sets the old year aside.
  long beiseite = 0, ende = 0;
  {
    test::TempVerzeichnis probe;
    kopiere(probe.pfad());
    const fs::path log = probe.pfad() / "aufrufe.txt";
    ASSERT_EQ(lauf(probe.pfad(), 0, 0, log).status, 0);
    const auto zeilen = protokollZeilen(log);
    ende = static_cast<long>(zeilen.size());
    for (long i = 0; i < ende && !beiseite; ++i)
      if (zeilen[i].find(".LX2027.alt") != std::string::npos) beiseite = i + 1;
    ASSERT_GT(beiseite, 0) << "the old year was not set aside";
  }
  int alt = 0, neu = 0;
  for (long n = beiseite - 1; n <= ende; ++n) {
    for (const bool danach : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + (danach ? " nach" : " vor"));
      test::TempVerzeichnis dir;
      kopiere(dir.pfad());
      struct stat vorher {};
      ASSERT_EQ(::stat((dir.pfad() / "LX2027").c_str(), &vorher), 0);
      const Kindlauf l = lauf(dir.pfad(), danach ? 0 : n, danach ? n : 0);
      ASSERT_TRUE(l.signal == SIGKILL || l.status == 0) << l.fehler;
      { Buecher naechste(dir.pfad() / "LX2026", passwort); }
      struct stat nachher {};
      ASSERT_EQ(::stat((dir.pfad() / "LX2027").c_str(), &nachher), 0) << "the year has no directory";
      EXPECT_EQ(tabellen(dir.pfad() / "LX2027", passwort), erwartet);
      EXPECT_FALSE(fs::exists(dir.pfad() / ".LX2027.alt"));
      EXPECT_FALSE(fs::exists(dir.pfad() / ".LX2027.im-Aufbau"));
      ++(nachher.st_ino == vorher.st_ino ? alt : neu);
    }
  }
  EXPECT_GT(alt, 0);
  EXPECT_GT(neu, 0);
}

}  // namespace
}  // namespace lx::test
