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
#include <thread>

#include "befehle.h"
#include "hilfen/kindprozess.h"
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
    int vollstaendig = 0;
    for (int lauf = 0; lauf < 24 && !(lauf >= 16 && vollstaendig > 0); ++lauf) {
      const pid_t pid = starteLxcli(w, befehl);
      ASSERT_GT(pid, 0);
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(dauer).count();
      // Some runs get to the end, so that later runs replace a complete directory; on a busy
      // machine, where a run takes longer than the measured one, the last kills come later.
      const auto warten = lauf < 16 ? zufall() % (us * 3 / 2 + 1) : us * (lauf - 14) / 2;
      std::this_thread::sleep_for(std::chrono::microseconds(warten));
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ASSERT_EQ(dateiinhalte(w, true), vorher) << "Lauf " << lauf;
      if (fs::exists(neu)) {
        ASSERT_EQ(tabellen(neu, passwort), erwartet) << "Lauf " << lauf;
        ++vollstaendig;
      }
    }
    // A run to the end leaves no temporary directory.
    waitpid(starteLxcli(w, befehl), &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(tabellen(neu, passwort), erwartet);
    for (const auto& e : fs::directory_iterator(neu.parent_path()))
      EXPECT_EQ(e.path().filename().string().find(".im-Aufbau"), std::string::npos) << e.path();
    RecordProperty("vollstaendig", vollstaendig);
    EXPECT_GT(vollstaendig, 0);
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

}  // namespace
}  // namespace lx::test
