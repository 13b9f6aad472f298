// A commit across the table files is ended at the two moments that matter for its
// super-journal, by an engine file layer that ends the process there.
#include "data/superjournal.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/buecher.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

enum class Ende { NachAnlegen, VorLoeschen };

sqlite3_vfs* echt = nullptr;
Ende ende;

int oeffne(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* aus) {
  const int rc = echt->xOpen(echt, name, f, flags, aus);
  // Written, but no journal names it yet.
  if (ende == Ende::NachAnlegen && (flags & SQLITE_OPEN_MASTER_JOURNAL)) _exit(0);
  return rc;
}

int loesche(sqlite3_vfs*, const char* name, int sync) {
  // Every journal names it: the commit is about to be done.
  if (ende == Ende::VorLoeschen && std::string_view(name).find("-mj") != std::string_view::npos) _exit(0);
  return echt->xDelete(echt, name, sync);
}

// In a child process: one change over the journal and the chart, ended at e.
void brichBuchungAb(const fs::path& dir, Ende e) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    echt = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs schale = *echt;
    schale.zName = "abbruch";
    schale.xOpen = oeffne;
    schale.xDelete = loesche;
    ende = e;
    sqlite3_vfs_register(&schale, 1);
    try {
      Buecher b(dir, "tomek");
      Buecher::Transaktion t(b);
      JournalZeile z;
      z.Buchtext = "halb";
      z.Ok = kOkVorbereitet;
      b.journal().haengeAn(z);
      Konto k;
      k.Knr = "2800";
      k.Typ = "B";
      b.kontenplan().einfuegen(k);
      t.bestaetige();
    } catch (...) {
      _exit(2);
    }
    _exit(3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

std::vector<fs::path> superjournale(const fs::path& dir) {
  std::vector<fs::path> aus;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("journal.DB-mj")) aus.push_back(e.path());
  return aus;
}

void erwarteUnveraendert(const fs::path& dir) {
  Buecher b(dir, "tomek");
  EXPECT_EQ(b.journal().anzahl(), 0);
  EXPECT_EQ(b.kontenplan().anzahl(), 0);
}

TEST(Superjournal, EinVonKeinemJournalBenannterWirdBeimOeffnenEntfernt) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  brichBuchungAb(dir, Ende::NachAnlegen);
  ASSERT_EQ(superjournale(dir).size(), 1u);
  erwarteUnveraendert(dir);
  EXPECT_EQ(superjournale(dir), std::vector<fs::path>{});
}

TEST(Superjournal, EinBenannterBleibtBisDieMaschineZurueckrollt) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  brichBuchungAb(dir, Ende::VorLoeschen);
  const auto vorher = superjournale(dir);
  ASSERT_EQ(vorher.size(), 1u);
  EXPECT_EQ(fs::path(benannterSuperjournal(dir.pfad() / "journal.DB-journal")).filename(), vorher[0].filename());
  EXPECT_EQ(fs::path(benannterSuperjournal(dir.pfad() / "kntplan.DB-journal")).filename(), vorher[0].filename());
  // The journals still name it: the atomic commit rests on it, so it stays.
  entferneVerwaisteSuperjournale(dir.pfad() / "journal.DB");
  EXPECT_EQ(superjournale(dir), vorher);
  // Opening rolls both files back, and then nothing is left.
  erwarteUnveraendert(dir);
  EXPECT_EQ(superjournale(dir), std::vector<fs::path>{});
}

}  // namespace
}  // namespace lx
