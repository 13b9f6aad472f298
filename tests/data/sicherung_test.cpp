// Backups of the books: a round trip restores the tables byte for byte, a restore killed at any
// moment leaves either the old or the restored books, and a backup that fails (disk full)
// leaves neither a half backup nor a changed book behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "data/sicherung.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kTabellen[] = {"journal.DB", "kntplan.DB", "konten.DB", "journal1.DB"};

void kopiereMuster(const fs::path& ziel) {
  for (const auto& e : fs::directory_iterator(fs::path(QUELL_VERZEICHNIS) / "muster"))
    if (e.path().filename() != "lx.sperre") fs::copy_file(e.path(), ziel / e.path().filename());
}

std::string tabellenStand(const fs::path& dir) {
  std::string s;
  for (const char* t : kTabellen) s += leseDatei(dir / t);
  return s;
}

std::vector<std::string> zeilen(const std::string& text) {
  std::vector<std::string> z;
  size_t a = 0;
  for (size_t e; (e = text.find('\n', a)) != std::string::npos; a = e + 1) z.push_back(text.substr(a, e - a));
  return z;
}

// A change of the books through lxcli: a new account.
void aendereBuecher(const fs::path& dir, const std::string& knr) {
  const auto e = lxcli::test::lxcli(dir, {"konto", "neu", "--Knr", knr, "--Typ", "U", "--Name", "Neu " + knr, "--ja"});
  ASSERT_EQ(e.status, 0) << e.aus << e.fehler;
}

TEST(Sicherung, RoundTripRestoresTheTablesByteForByteAndKeepsTheStateBefore) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  auto e = lxcli::test::lxcli(dir, {"sicherung", "anlegen"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  const std::string gesichert = tabellenStand(dir);
  const auto liste = sicherungen(dir);
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(e.aus, "Sicherung \"" + liste[0].name + "\" angelegt in \"" + (dir.pfad() / "sicherung" / liste[0].name).string() + "\".\n");
  // Still encrypted: the copy is the table file as the books hold it.
  EXPECT_EQ(leseDatei(dir.pfad() / "sicherung" / liste[0].name / "journal.DB"), leseDatei(dir.pfad() / "journal.DB"));

  aendereBuecher(dir, "9990");
  const std::string geaendert = tabellenStand(dir);
  ASSERT_NE(geaendert, gesichert);

  e = lxcli::test::lxcli(dir, {"sicherung", "zurueck", liste[0].name});
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(tabellenStand(dir), gesichert);
  EXPECT_EQ(lxcli::test::lxcli(dir, {"pruefe-ok"}).status, 0);

  // The state before the restore is a backup of its own, listed oldest first.
  e = lxcli::test::lxcli(dir, {"sicherung", "liste"});
  const auto z = zeilen(e.aus);
  ASSERT_EQ(z.size(), 2u) << e.aus;
  EXPECT_EQ(z[0].substr(0, z[0].find('\t')), liste[0].name);
  const std::string vorher = z[1].substr(0, z[1].find('\t'));
  EXPECT_EQ(tabellenStand(dir.pfad() / "sicherung" / vorher), geaendert);
  EXPECT_NE(z[1].find("\t" + sicherungen(dir)[1].zeit + "\t"), std::string::npos);
  EXPECT_EQ(z[1].substr(z[1].size() - 6), " Bytes");

  e = lxcli::test::lxcli(dir, {"sicherung", "zurueck", "2000-01-01_00-00-00"});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.fehler, "Die Sicherung \"2000-01-01_00-00-00\" gibt es nicht oder sie ist unvollständig.\n");
  EXPECT_EQ(lxcli::test::lxcli(dir, {"sicherung", "zurueck", "../../etc"}).status, 1);
}

TEST(Sicherung, OnlyTheNewestAreKeptInTheFolderTheSettingsName) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  IniDatei ini(dir);
  ini.schreibeText("Sicherung", "Ordner", (dir.pfad() / "usb").string());
  ini.schreibeGanzzahl("Sicherung", "Anzahl", 3);
  Buecher b(dir, tabellenpasswort(ini));
  std::vector<std::string> namen;
  for (int i = 0; i < 5; ++i) namen.push_back(legeSicherungAn(b).name);
  const auto liste = sicherungen(dir);
  ASSERT_EQ(liste.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(liste[i].name, namen[i + 2]);
  EXPECT_FALSE(fs::exists(dir.pfad() / "sicherung"));
  // In the named folder the books have a sub-folder of their own.
  EXPECT_EQ(sicherungsordner(dir).parent_path(), dir.pfad() / "usb");
  EXPECT_TRUE(sicherungsordner(dir).filename().string().starts_with(dir.pfad().filename().string() + "-"));
  EXPECT_TRUE(fs::exists(sicherungsordner(dir) / namen[4] / "Talpo.Ini"));
}

TEST(Sicherung, ARestoreKilledAtAnyMomentLeavesTheOldOrTheRestoredBooks) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  ASSERT_EQ(lxcli::test::lxcli(dir, {"sicherung", "anlegen"}).status, 0);
  const std::string name = sicherungen(dir)[0].name;
  const std::string gesichert = tabellenStand(dir);
  // How long an uninterrupted restore takes here: the kills fall anywhere inside that time.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(lxcli::test::lxcli(dir, {"sicherung", "zurueck", name}).status, 0);
  const auto dauer = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const uint64_t spanne = static_cast<uint64_t>(dauer.count()) * 3 / 2 + 1000;
  std::mt19937 zufall(4711);
  int alt = 0, neu = 0;
  for (int lauf = 0; lauf < 24; ++lauf) {
    aendereBuecher(dir, std::to_string(9000 + lauf));
    const std::string vorher = tabellenStand(dir);
    const pid_t pid = fork();
    if (pid == 0) {
      execl(LXCLI_PFAD, "lxcli", "-C", dir.pfad().c_str(), "sicherung", "zurueck", name.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(zufall() % spanne));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // The next opening finishes or drops the restore.
    { Buecher b(dir, tabellenpasswort(IniDatei(dir))); }
    const std::string danach = tabellenStand(dir);
    ASSERT_TRUE(danach == vorher || danach == gesichert) << "Lauf " << lauf;
    (danach == vorher ? alt : neu)++;
    EXPECT_EQ(lxcli::test::lxcli(dir, {"pruefe-ok"}).status, 0);
    EXPECT_FALSE(wiederherstellungOffen(dir));
  }
  std::cout << "alt " << alt << ", wiederhergestellt " << neu << "\n";
}

TEST(Sicherung, AFullDiskFailsTheBackupWithAMessageAndTouchesNothing) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  // The sample books carry a salt per table; their first opening gives them the shared one.
  { Buecher b(dir, tabellenpasswort(IniDatei(dir))); }
  const std::string vorher = tabellenStand(dir);
  const pid_t pid = fork();
  if (pid == 0) {
    // A file may grow to 64 KiB only: the copy of the journal runs out of room as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &r);
    try {
      Buecher b(dir, tabellenpasswort(IniDatei(dir)));
      legeSicherungAn(b);
    } catch (const Fehler& f) {
      const std::string text = f.what();
      const bool klar = text.starts_with("Die Sicherung nach \"" + (dir.pfad() / "sicherung").string() + "\" ist misslungen (") &&
                        text.ends_with("). Die Bücher sind unverändert.");
      _exit(klar ? 0 : 3);
    }
    _exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(tabellenStand(dir), vorher);
  EXPECT_TRUE(sicherungen(dir).empty());
  EXPECT_TRUE(fs::is_empty(dir.pfad() / "sicherung"));
}

}  // namespace
}  // namespace lx::test
