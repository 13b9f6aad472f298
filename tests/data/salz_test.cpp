// One key derivation for the books: the tables share the salt of journal.DB, each still opens
// alone with the table password (as in the sqlcipher shell), and books with four salts open as
// before and are given the shared salt, whole also when the process dies halfway.
#include "data/salz.h"
#include "data/vorgang.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "data/buecher.h"
#include "data/datenbank.h"
#include "hilfen/kindprozess.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using test::TempVerzeichnis;

const char* const kDateien[] = {"journal.DB", "kntplan.DB", "konten.DB", "journal1.DB"};

// Every row of every table of one file, opened alone with the password, as text; the change
// log, which the first opening adds to journal.DB, aside.
std::string inhalt(const fs::path& datei, std::string_view passwort) {
  Verbindung v(datei, passwort, false);
  std::vector<std::string> tabellen;
  {
    Anweisung a(v, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'protokoll%' ORDER BY name");
    while (a.schritt()) tabellen.push_back(a.text(0));
  }
  std::string aus = "application_id " + std::to_string(v.einzelwert("PRAGMA application_id")) + " user_version " +
                    std::to_string(v.einzelwert("PRAGMA user_version")) + "\n";
  for (const std::string& t : tabellen) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(v.handle(), ("SELECT * FROM \"" + t + "\"").c_str(), -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
      aus += t;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const auto* s = sqlite3_column_text(st, i);
        aus += '\t' + (s ? std::string(reinterpret_cast<const char*>(s)) : std::string("NULL"));
      }
      aus += '\n';
    }
    sqlite3_finalize(st);
  }
  return aus;
}

std::map<std::string, std::string> alleInhalte(const fs::path& dir, std::string_view passwort) {
  std::map<std::string, std::string> aus;
  for (const char* d : kDateien) aus[d] = inhalt(dir / d, passwort);
  return aus;
}

std::set<Salz> salze(const fs::path& dir) {
  std::set<Salz> aus;
  for (const char* d : kDateien) aus.insert(*leseSalz(dir / d));
  return aus;
}

// The sample books were made when every table had a salt of its own.
void kopiereMuster(const fs::path& ziel) {
  for (const char* d : kDateien) fs::copy_file(fs::path(QUELL_VERZEICHNIS) / "muster" / d, ziel / d);
}

TEST(Salz, NeueBuecherTeilenEinSalzUndJedeTabelleOeffnetAllein) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  ASSERT_EQ(salze(dir).size(), 1u);
  for (const char* d : kDateien) {
    EXPECT_NE(leseDatei(dir.pfad() / d).substr(0, 15), "SQLite format 3") << d << " unverschlüsselt";
    EXPECT_NO_THROW(inhalt(dir.pfad() / d, "tomek")) << d;
    EXPECT_THROW(inhalt(dir.pfad() / d, "tomeK"), Fehler) << d;
  }
  { Buecher b(dir, "tomek"); b.journal().haengeAn(JournalZeile{}); }
  // A new password keeps the shared salt; every table opens alone with it.
  Buecher::aenderePasswort(dir, "tomek", "neu!");
  EXPECT_EQ(salze(dir).size(), 1u);
  for (const char* d : kDateien) EXPECT_NO_THROW(inhalt(dir.pfad() / d, "neu!")) << d;
  Buecher b(dir, "neu!");
  EXPECT_EQ(b.journal().anzahl(), 1);
}

TEST(Salz, BuecherMitVierSalzenOeffnenUndBekommenDasGemeinsame) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  ASSERT_EQ(salze(dir).size(), 4u);
  const auto vorher = alleInhalte(dir, "tomek");
  const Salz hauptsalz = *leseSalz(dir.pfad() / "journal.DB");
  {
    Buecher b(dir, "tomek");
    EXPECT_GT(b.journal().anzahl(), 300);
    EXPECT_GT(b.konten().anzahl(), 900);
  }
  EXPECT_EQ(salze(dir), std::set<Salz>{hauptsalz});
  EXPECT_EQ(alleInhalte(dir, "tomek"), vorher);
  for (const auto& e : fs::directory_iterator(dir.pfad())) {
    EXPECT_EQ(e.path().string().find(kSalzEndung), std::string::npos) << e.path();
    EXPECT_EQ(e.path().string().find(kVorgangNeu), std::string::npos) << e.path();
    EXPECT_NE(e.path().filename(), kVorgangDatei);
  }
  Buecher wieder(dir, "tomek");
  EXPECT_GT(wieder.journal().anzahl(), 300);
}

TEST(Salz, ResteEinerUnterbrochenenUmstellungWerdenEntfernt) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  const auto vorher = alleInhalte(dir, "tomek");
  // Left by a process that died while it filled the new file: half a file and its journal.
  std::ofstream(dir.pfad() / "konten.DB.salz") << std::string(5000, 'x');
  std::ofstream(dir.pfad() / "konten.DB.salz-journal") << "y";
  { Buecher b(dir, "tomek"); }
  EXPECT_FALSE(fs::exists(dir.pfad() / "konten.DB.salz"));
  EXPECT_FALSE(fs::exists(dir.pfad() / "konten.DB.salz-journal"));
  EXPECT_EQ(alleInhalte(dir, "tomek"), vorher);
}

// Killed at random moments while it gives old books the shared salt: every table stays whole
// (old or new salt) and the books open with everything in them.
TEST(Salz, AbgebrocheneUmstellungLaesstGanzeTabellen) {
  TempVerzeichnis vorlage;
  kopiereMuster(vorlage);
  std::ofstream(vorlage.pfad() / "Talpo.Ini") << "[DATUM]\r\nStrengesDatum=0\r\n";
  const auto vorher = alleInhalte(vorlage, "tomek");
  const auto frisch = [&](const fs::path& ziel) {
    fs::remove_all(ziel);
    fs::copy(vorlage.pfad(), ziel);
  };
  TempVerzeichnis dir;
  // A whole run, so that the kills fall inside the runs also on a busy machine.
  frisch(dir);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = test::starteLxcli(dir, {"zeige", "konten"});
  int status = 0;
  waitpid(pid, &status, 0);
  const int dauer = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  std::mt19937 zufall(5);
  int umgestellt = 0;
  for (int lauf = 0; lauf < 12; ++lauf) {
    frisch(dir);
    pid = test::starteLxcli(dir, {"zeige", "konten"});
    std::this_thread::sleep_for(std::chrono::milliseconds(zufall() % (dauer + 1)));
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    umgestellt += salze(dir).size() < 4;
    ASSERT_EQ(alleInhalte(dir, "tomek"), vorher) << "Lauf " << lauf;
    { Buecher b(dir, "tomek"); }
    EXPECT_EQ(salze(dir).size(), 1u);
    EXPECT_EQ(alleInhalte(dir, "tomek"), vorher) << "Lauf " << lauf;
  }
  RecordProperty("umgestellt", umgestellt);
}

}  // namespace
}  // namespace lx
