// Changing the table password is interrupted at every step and at random moments; afterwards
// the books open with the password that the settings file holds, whole and consistent.
#include "data/umschluesselung.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "booking/invarianten.h"
#include "data/buecher.h"
#include "data/passwort.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using test::TempVerzeichnis;

void kopiereMusterbuecher(const fs::path& ziel) {
  for (const auto& e : fs::directory_iterator(fs::path(QUELL_VERZEICHNIS) / "muster"))
    fs::copy_file(e.path(), ziel / e.path().filename());
}

struct Stand {
  int64_t journal, konten, kontenplan;
  bool operator==(const Stand&) const = default;
};

// Opens the books as every program does, with the password of the settings file.
Stand oeffneUndPruefe(const fs::path& dir) {
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  const auto fehler = test::verletzteInvarianten(b);
  EXPECT_TRUE(fehler.empty()) << fehler.front();
  return {b.journal().anzahl(), b.konten().anzahl(), b.kontenplan().anzahl()};
}

// Nothing of the change is left beside the books.
std::vector<std::string> reste(const fs::path& dir) {
  std::vector<std::string> aus;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(".sicherung") || name == kUmschluesselungsDatei) aus.push_back(name);
  }
  return aus;
}

// The process ends right after step k, as a kill would end it: no destructor, no clean-up.
TEST(Umschluesselung, AbbruchNachJedemSchrittHinterlaesstOeffnbareBuecher) {
  // Steps: five copies (four tables and the change log), the marker, five re-keyed files, the
  // test opening, the settings file.
  constexpr int kSchritte = 13;
  for (int k = 1; k <= kSchritte; ++k) {
    SCOPED_TRACE("Abbruch nach Schritt " + std::to_string(k));
    TempVerzeichnis dir;
    kopiereMusterbuecher(dir);
    const Stand vorher = oeffneUndPruefe(dir);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        Buecher::aenderePasswort(dir.pfad(), "tomek", "Neu-ä€", [k](int schritt) {
          if (schritt == k) _exit(0);
        });
      } catch (...) {
        _exit(2);
      }
      _exit(3);  // the step was never reached
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Once the settings file holds the new password, the change holds; before, it is undone.
    EXPECT_EQ(tabellenpasswort(IniDatei(dir)), k < kSchritte ? "tomek" : "Neu-ä€");
    EXPECT_EQ(oeffneUndPruefe(dir), vorher);
    EXPECT_EQ(reste(dir), std::vector<std::string>{});
    if (k == 6 || k == kSchritte) {  // the books take a further change
      Buecher::aenderePasswort(dir.pfad(), tabellenpasswort(IniDatei(dir)), "Danach");
      EXPECT_EQ(oeffneUndPruefe(dir), vorher);
    }
  }
}

pid_t starteUmschluesselung(const fs::path& dir, const std::string& neu) {
  int rohr[2];
  if (pipe(rohr) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(rohr[1]);
    dup2(rohr[0], 0);
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int leer = open("/dev/null", O_WRONLY);
    dup2(leer, 1);
    dup2(leer, 2);
    execl(LXCLI_PFAD, "lxcli", "passwort", "tabelle", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(rohr[0]);
  const std::string zeile = neu + "\n";
  if (write(rohr[1], zeile.data(), zeile.size()) < 0) ADD_FAILURE() << "Eingabe";
  close(rohr[1]);
  return pid;
}

TEST(Umschluesselung, LxcliZuZufaelligenZeitenAbgebrochen) {
  TempVerzeichnis dir;
  kopiereMusterbuecher(dir);
  const Stand vorher = oeffneUndPruefe(dir);
  // One whole run gives the time span in which the kills fall.
  const auto anfang = std::chrono::steady_clock::now();
  pid_t pid = starteUmschluesselung(dir, "Lauf 0");
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const auto dauer = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - anfang);
  ASSERT_EQ(tabellenpasswort(IniDatei(dir)), "Lauf 0");

  std::mt19937 zufall(2026);
  int geaendert = 0, unveraendert = 0;
  for (int lauf = 1; lauf <= 16; ++lauf) {
    SCOPED_TRACE("Lauf " + std::to_string(lauf));
    const std::string bisher = tabellenpasswort(IniDatei(dir));
    const std::string neu = "Lauf " + std::to_string(lauf);
    pid = starteUmschluesselung(dir, neu);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(zufall() % (dauer.count() + 1)));
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    const std::string jetzt = tabellenpasswort(IniDatei(dir));
    ASSERT_TRUE(jetzt == bisher || jetzt == neu) << jetzt;
    (jetzt == neu ? geaendert : unveraendert)++;
    ASSERT_EQ(oeffneUndPruefe(dir), vorher);
    EXPECT_EQ(reste(dir), std::vector<std::string>{});
  }
  std::cout << "[ INFO     ] Umschlüsselung abgebrochen: " << unveraendert << " zurückgenommen, " << geaendert
            << " vollendet (ein Lauf " << dauer.count() / 1000 << " ms)\n";
}

}  // namespace
}  // namespace lx
