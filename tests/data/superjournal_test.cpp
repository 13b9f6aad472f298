// A commit across the table files is ended at the two moments that matter for its
// super-journal, by an engine file layer that ends the process there.
#include "data/superjournal.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "data/buecher.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

enum class Ende { NachAnlegen, VorLoeschen, BeimSichern };

sqlite3_vfs* echt = nullptr;
Ende ende;
const sqlite3_io_methods* echteDatei = nullptr;
int sicherungen = 0, letzteSicherung = 0;

// The n-th write to disk of the change is the last one: the process ends in it.
int sichere(sqlite3_file* f, int flags) {
  if (++sicherungen == letzteSicherung) _exit(0);
  return echteDatei->xSync(f, flags);
}

int oeffne(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* aus) {
  const int rc = echt->xOpen(echt, name, f, flags, aus);
  if (ende == Ende::BeimSichern && rc == SQLITE_OK && f->pMethods) {
    static sqlite3_io_methods schale;
    if (!echteDatei) {
      echteDatei = f->pMethods;
      schale = *echteDatei;
      schale.xSync = sichere;
    }
    if (f->pMethods == echteDatei) f->pMethods = &schale;
  }
  // Written, but no journal names it yet.
  if (ende == Ende::NachAnlegen && (flags & SQLITE_OPEN_MASTER_JOURNAL)) _exit(0);
  return rc;
}

int loesche(sqlite3_vfs*, const char* name, int sync) {
  // Every journal names it: the commit is about to be done.
  if (ende == Ende::VorLoeschen && std::string_view(name).find("-mj") != std::string_view::npos) _exit(0);
  return echt->xDelete(echt, name, sync);
}

// In a child process: one change over the journal and the chart, ended at e (at the
// sicherung-th write to disk for Ende::BeimSichern). False when the change ran to its end.
bool brichBuchungAb(const fs::path& dir, Ende e, int sicherung = 0) {
  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork";
    return false;
  }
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
      letzteSicherung = sicherung;
      sicherungen = 0;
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
  EXPECT_TRUE(WEXITSTATUS(status) == 0 || (e == Ende::BeimSichern && WEXITSTATUS(status) == 3));
  return WEXITSTATUS(status) == 0;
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

// A commit across files writes the super-journal's name at the end of every journal before it
// finishes each journal's header; killed in between, a journal names it but is not hot (its first
// byte is zero), and the engine never rolls it back. Such a journal kept the super-journal for good.
TEST(Superjournal, EinNichtHeissesJournalHaeltIhnNichtFest) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  brichBuchungAb(dir, Ende::VorLoeschen);
  ASSERT_EQ(superjournale(dir).size(), 1u);
  for (const char* j : {"journal.DB-journal", "kntplan.DB-journal"}) {
    std::fstream f(dir.pfad() / j, std::ios::in | std::ios::out | std::ios::binary);
    f.put('\0');
  }
  EXPECT_EQ(benannterSuperjournal(dir.pfad() / "kntplan.DB-journal"), "");
  entferneVerwaisteSuperjournale(dir.pfad() / "journal.DB");
  EXPECT_EQ(superjournale(dir), std::vector<fs::path>{});
}

// Ended at every write to disk of the commit in turn: a journal the engine never rolls back (its
// first byte still zero) kept naming the super-journal at its end, so that it was never removed.
TEST(Superjournal, KeinerBleibtNachEinemAbbruchBeimSichern) {
  int vorher = 0, nachher = 0;
  for (int sicherung = 1; sicherung < 40; ++sicherung) {
    SCOPED_TRACE(sicherung);
    test::TempVerzeichnis dir;
    Buecher::legeAn(dir, "tomek");
    const bool abgebrochen = brichBuchungAb(dir, Ende::BeimSichern, sicherung);
    {
      Buecher b(dir, "tomek");
      EXPECT_EQ(b.journal().anzahl(), b.kontenplan().anzahl());  // both files or neither
      (b.journal().anzahl() == 0 ? vorher : nachher) += 1;
    }
    EXPECT_EQ(superjournale(dir), std::vector<fs::path>{});
    if (!abgebrochen) break;
  }
  EXPECT_GT(vorher, 0);
  EXPECT_GT(nachher, 0);
}

}  // namespace
}  // namespace lx
