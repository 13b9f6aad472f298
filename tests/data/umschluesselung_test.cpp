// Changing the table password is interrupted at every step and at random moments; afterwards
// the books open with the password that the settings file holds, whole and consistent.
#include "data/umschluesselung.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "booking/invarianten.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/passwort.h"
#include "data/sicherung.h"
#include "hilfen/abbruch.h"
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
    if (name.ends_with(".sicherung") || name.ends_with(".neu") || name == kUmschluesselungsDatei ||
        name.find(".vorgang") != std::string::npos || name == "lx.vorgang")
      aus.push_back(name);
  }
  return aus;
}

// The process ends right after step k, as a kill would end it: no destructor, no clean-up.
TEST(Umschluesselung, AbbruchNachJedemSchrittHinterlaesstOeffnbareBuecher) {
  // Steps: five copies (the four tables and the change log's former file, where it still
  // exists), the marker, four re-keyed files, the test opening, the settings file.
  constexpr int kSchritte = 12;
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
    if (k == 5 || k == kSchritte) {  // the books take a further change
      Buecher::aenderePasswort(dir.pfad(), tabellenpasswort(IniDatei(dir)), "Danach");
      EXPECT_EQ(oeffneUndPruefe(dir), vorher);
    }
  }
}

pid_t starteUmschluesselung(const fs::path& dir, const std::string& neu) {
  return test::starteLxcli(dir, {"passwort", "tabelle"}, {.eingabe = neu + "\n"});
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
  // Random kills first; then, until both outcomes have been seen, each kill comes later than the
  // one before (on a busy machine a run takes longer than the measured one).
  for (int lauf = 1; lauf <= 40 && !(lauf > 16 && geaendert > 0 && unveraendert > 0); ++lauf) {
    SCOPED_TRACE("Lauf " + std::to_string(lauf));
    const std::string bisher = tabellenpasswort(IniDatei(dir));
    const std::string neu = "Lauf " + std::to_string(lauf);
    pid = starteUmschluesselung(dir, neu);
    ASSERT_GT(pid, 0);
    const auto us = dauer.count() + 1;
    std::this_thread::sleep_for(std::chrono::microseconds(lauf <= 12 ? zufall() % us : us * (lauf - 10) / 2));
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    // The opening settles the change; then the settings file names the tables' password.
    ASSERT_EQ(oeffneUndPruefe(dir), vorher);
    const std::string jetzt = tabellenpasswort(IniDatei(dir));
    ASSERT_TRUE(jetzt == bisher || jetzt == neu) << jetzt;
    (jetzt == neu ? geaendert : unveraendert)++;
    EXPECT_EQ(reste(dir), std::vector<std::string>{});
  }
  std::cout << "[ INFO     ] Umschlüsselung abgebrochen: " << unveraendert << " zurückgenommen, " << geaendert
            << " vollendet (ein Lauf " << dauer.count() / 1000 << " ms)\n";
  EXPECT_GT(unveraendert, 0);
  EXPECT_GT(geaendert, 0);
}


constexpr const char* kTabellen[] = {"journal.DB", "kntplan.DB", "konten.DB", "journal1.DB"};

std::string tabellenStand(const fs::path& dir) {
  std::string s;
  for (const char* t : kTabellen) s += leseDatei(dir / t);
  return s;
}

void kopiereBuecher(const fs::path& von, const fs::path& nach) {
  for (const auto& e : fs::directory_iterator(von))
    if (e.is_regular_file() && e.path().filename() != "lx.sperre") fs::copy_file(e.path(), nach / e.path().filename());
}

// The copy of konten.DB runs into the size limit of the process as into a full disk. Before,
// the undo renamed every copy over its table, the cut-off one too, and konten.DB was lost.
TEST(Umschluesselung, EineAbgebrocheneKopieErsetztNieIhreTabelle) {
  TempVerzeichnis dir;
  kopiereMusterbuecher(dir);
  const Stand vorher = oeffneUndPruefe(dir);
  const std::string tabellen = tabellenStand(dir);
  ASSERT_GT(fs::file_size(dir.pfad() / "konten.DB"), 64u * 1024);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    try {
      // After the first copy (journal.DB, below the limit) no file may grow past 64 KiB.
      Buecher::aenderePasswort(dir.pfad(), "tomek", "Neu", [](int schritt) {
        if (schritt != 1) return;
        rlimit r{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &r);
      });
    } catch (const Fehler& f) {
      const std::string t = f.what();
      const bool klar = t.starts_with("Das Tabellenpasswort wurde nicht geändert: die Tabellen lassen sich nicht "
                                      "kopieren (Der Datenträger ist voll). Die Tabellen und \"Talpo.Ini\" sind "
                                      "unverändert; der Stand davor liegt auch in der Sicherung \"");
      _exit(klar ? 0 : 3);
    }
    _exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(tabellenStand(dir) == tabellen) << "die Tabellen sind anders";
  EXPECT_EQ(reste(dir), std::vector<std::string>{});
  EXPECT_EQ(tabellenpasswort(IniDatei(dir)), "tomek");
  EXPECT_EQ(oeffneUndPruefe(dir), vorher);
}

// A copy whose size is not the one the marker names never replaces its table, also in the
// undo at the next opening.
TEST(Umschluesselung, DieRuecksicherungPrueftDieGroesseJederKopie) {
  TempVerzeichnis dir;
  kopiereMusterbuecher(dir);
  oeffneUndPruefe(dir);
  const std::string konten = leseDatei(dir.pfad() / "konten.DB");
  schreibeDateiAtomar(dir.pfad() / "konten.DB.sicherung", konten.substr(0, 28672));
  schreibeDateiAtomar(dir.pfad() / kUmschluesselungsDatei,
                      "[Einstellungen]\r\nTabellenpasswort=" + tabellenpasswortEintrag("Neu") + "\r\n[Kopien]\r\nkonten.DB=" +
                          std::to_string(konten.size()) + "\r\n");
  try {
    Buecher b(dir, "tomek");
    ADD_FAILURE() << "geöffnet";
  } catch (const Fehler& f) {
    EXPECT_EQ(std::string(f.what()), "Die Kopie \"konten.DB.sicherung\" ist unvollständig und ersetzt die Tabelle "
                                     "\"konten.DB\" nicht; beide bleiben, wie sie sind.");
  }
  EXPECT_TRUE(leseDatei(dir.pfad() / "konten.DB") == konten) << "konten.DB ist anders";
}

// lxcli dies before and after each rename and each fsync of the change (the backup, the
// copies, the marker, the engine's journals, the settings file): the books always open with
// the password of the settings file, whole, and untouched unless the change holds.
TEST(Umschluesselung, AbbruchAnJedemUmbenennenUndSynchronisieren) {
  TempVerzeichnis vorlage;
  kopiereMusterbuecher(vorlage);
  const Stand vorher = oeffneUndPruefe(vorlage);
  fs::remove(vorlage.pfad() / "lx.sperre");
  const std::string tabellen = tabellenStand(vorlage);
  long gesamt = 0;
  {
    TempVerzeichnis dir;
    kopiereBuecher(vorlage, dir);
    const fs::path protokoll = dir.pfad() / "protokoll.txt";
    const auto l = test::lxcliMitAbbruch(dir, {"passwort", "tabelle"}, "Neu\n", 0, 0, protokoll);
    ASSERT_EQ(l.status, 0);
    ASSERT_EQ(tabellenpasswort(IniDatei(dir)), "Neu");
    gesamt = static_cast<long>(test::protokollZeilen(protokoll).size());
    ASSERT_GT(gesamt, 12) << "zu wenige Umbenennungen und Synchronisierungen gezählt";
  }
  int alt = 0, neu = 0;
  for (const bool danach : {false, true}) {
    for (long n = 1; n <= gesamt; ++n) {
      SCOPED_TRACE(std::string(danach ? "nach" : "vor") + " Aufruf " + std::to_string(n));
      TempVerzeichnis dir;
      kopiereBuecher(vorlage, dir);
      const auto l = test::lxcliMitAbbruch(dir, {"passwort", "tabelle"}, "Neu\n", danach ? 0 : n, danach ? n : 0);
      ASSERT_TRUE(l.getoetet);
      // The opening settles the change; then the settings file names the tables' password.
      EXPECT_EQ(oeffneUndPruefe(dir), vorher);
      const std::string pw = tabellenpasswort(IniDatei(dir));
      ASSERT_TRUE(pw == "tomek" || pw == "Neu") << pw;
      EXPECT_EQ(reste(dir), std::vector<std::string>{});
      if (pw == "tomek") {
        EXPECT_TRUE(tabellenStand(dir) == tabellen) << "nicht geändert, aber die Tabellen sind anders";
        ++alt;
      } else {
        ++neu;
      }
      // Nothing of a backup stays half-written beside the finished ones.
      std::error_code f;
      for (const auto& e : fs::directory_iterator(dir.pfad() / "sicherung", f))
        if (e.path().filename().string().starts_with(".")) {
          // A hidden unfinished backup is removed by the next backup of the books.
          legeSicherungAn(dir, pw);
          EXPECT_FALSE(fs::exists(e.path())) << e.path();
          break;
        }
    }
  }
  std::cout << "[ INFO     ] Umschlüsselung an " << gesamt << " Stellen vor und nach abgebrochen: " << alt
            << " zurückgenommen, " << neu << " vollendet\n";
  EXPECT_GT(alt, 0);
  EXPECT_GT(neu, 0);
}

// On a small disk of its own (tmpfs, in a mount namespace of the test's own), the change is
// tried with less and more room left. Before, with 220 to 380 KiB free a table was cut off
// and the message blamed an "Input/output error".
TEST(Umschluesselung, AufFastVollemDatentraegerWirdVorherAbgewiesen) {
  TempVerzeichnis platte, bericht;
  const fs::path berichtDatei = bericht.pfad() / "bericht.txt";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", platte.pfad().c_str(), "tmpfs", 0, "size=3m") != 0)
      _exit(77);
    std::ofstream aus(berichtDatei);
    for (const int freiKiB : {120, 220, 300, 380, 520, 700, 1000, 1600}) {
      for (const auto& e : fs::directory_iterator(platte.pfad())) fs::remove_all(e.path());
      const fs::path dir = platte.pfad() / "buecher";
      fs::create_directory(dir);
      kopiereMusterbuecher(dir);
      { Buecher b(dir, "tomek"); }
      const std::string tabellen = tabellenStand(dir);
      const std::uintmax_t frei = fs::space(platte.pfad()).available;
      const int fuell = ::open((platte.pfad() / "fuellung").c_str(), O_WRONLY | O_CREAT, 0600);
      if (frei > static_cast<std::uintmax_t>(freiKiB) * 1024 &&
          posix_fallocate(fuell, 0, static_cast<off_t>(frei - static_cast<std::uintmax_t>(freiKiB) * 1024)) != 0)
        _exit(78);
      ::close(fuell);
      std::string ergebnis;
      try {
        Buecher::aenderePasswort(dir, "tomek", "Neu");
        ergebnis = "geaendert";
      } catch (const Fehler& f) {
        ergebnis = std::string("abgewiesen ") + f.what();
      }
      const std::string pw = tabellenpasswort(IniDatei(dir));
      std::string zustand;
      try {
        Buecher b(dir, pw);
        const auto fehler = test::verletzteInvarianten(b);
        zustand = fehler.empty() ? "heil" : "verletzt " + fehler.front();
      } catch (const Fehler& f) {
        zustand = std::string("kaputt ") + f.what();
      }
      const bool gleich = tabellenStand(dir) == tabellen;
      aus << freiKiB << "\t" << pw << "\t" << (gleich ? "gleich" : "anders") << "\t" << zustand << "\t"
          << ergebnis << "\n";
    }
    aus.close();
    umount(platte.pfad().c_str());
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "kein tmpfs einzuhängen (kein root oder kein eigener Namensraum)";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::ifstream ein(berichtDatei);
  int abgewiesen = 0, geaendert = 0;
  for (std::string zeile; std::getline(ein, zeile);) {
    SCOPED_TRACE(zeile);
    std::istringstream z(zeile);
    std::string frei, pw, gleich, zustand, ergebnis;
    std::getline(z, frei, '\t');
    std::getline(z, pw, '\t');
    std::getline(z, gleich, '\t');
    std::getline(z, zustand, '\t');
    std::getline(z, ergebnis);
    EXPECT_EQ(zustand, "heil");
    if (ergebnis == "geaendert") {
      EXPECT_EQ(pw, "Neu");
      ++geaendert;
    } else {
      EXPECT_TRUE(ergebnis.starts_with("abgewiesen Der Datenträger ist voll: das Ändern des Tabellenpassworts braucht"));
      EXPECT_NE(ergebnis.find("Das Tabellenpasswort wurde nicht geändert; die Tabellen und \"Talpo.Ini\" sind unverändert."),
                std::string::npos);
      EXPECT_EQ(pw, "tomek");
      EXPECT_EQ(gleich, "gleich");
      ++abgewiesen;
    }
  }
  EXPECT_GT(abgewiesen, 0);
  EXPECT_GT(geaendert, 0);
}

}  // namespace
}  // namespace lx
