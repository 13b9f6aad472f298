// Books of an older version of the program kept their change log in protokoll.DB, and a change
// committed over journal.DB and that file together (a super-journal names both rollback
// journals). Killed in the middle of such a commit, the books hold a hot journal of protokoll.DB:
// the next opening must let the engine play it back before the log moves into journal.DB, so
// that the change and its entry are there together or not at all.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"
#include "protokoll/altes_protokoll.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using lxcli::test::lxcli;

constexpr const char* kNeuerText = "nach dem Absturz";

sqlite3_vfs* echt = nullptr;
const sqlite3_io_methods* echteDatei = nullptr;
int sicherungen = 0, letzteSicherung = 0;

// The n-th write to disk is the last one: the process ends in it, as if killed.
int sichere(sqlite3_file* f, int flags) {
  if (++sicherungen == letzteSicherung) _exit(0);
  return echteDatei->xSync(f, flags);
}

int oeffne(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* aus) {
  const int rc = echt->xOpen(echt, name, f, flags, aus);
  if (rc == SQLITE_OK && f->pMethods) {
    static sqlite3_io_methods schale;
    if (!echteDatei) {
      echteDatei = f->pMethods;
      schale = *echteDatei;
      schale.xSync = sichere;
    }
    if (f->pMethods == echteDatei) f->pMethods = &schale;
  }
  return rc;
}

// In a child process, as the older version posted: the journal's lines changed and the log's
// entry (with one row per changed line) written into protokoll.DB, one commit over both files,
// ended at its sicherung-th write to disk. True when the commit ran to its end.
bool schreibeWieFrueher(const fs::path& dir, const std::string& passwort, int64_t nr, int sicherung) {
  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork";
    return true;
  }
  if (pid == 0) {
    echt = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs schale = *echt;
    schale.zName = "abbruch";
    schale.xOpen = oeffne;
    sqlite3_vfs_register(&schale, 1);
    try {
      Verbindung v(dir / "journal.DB", passwort, false);
      v.haengeAnMitHauptschluessel(dir / "protokoll.DB", "alt", false);
      v.fuehreAus("PRAGMA locking_mode = EXCLUSIVE");
      letzteSicherung = sicherung;
      v.fuehreAus("BEGIN");
      v.fuehreAus(std::string("UPDATE main.journal SET Buchtext = '") + kNeuerText + "'");
      v.fuehreAus("INSERT INTO alt.protokoll VALUES (" + std::to_string(nr) +
                  ", '2026-01-02T10:00:00Z', '02.01.2026 11:00:00', 'Zeile geändert', 'journal', '', 'lxcli', 'x', "
                  "'', 'v', 'h')");
      v.fuehreAus("INSERT INTO alt.protokollzeile SELECT " + std::to_string(nr) +
                  ", rowid, 'journal', rowid, 'alt', 'neu', NULL FROM main.journal");
      v.fuehreAus("COMMIT");
    } catch (...) {
      _exit(2);
    }
    _exit(3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3)) << status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 3;
}

TEST(AltesProtokoll, HeissesJournalDerAltenDateiWirdZurueckgerolltBevorDasProtokollUmzieht) {
  test::TempVerzeichnis vorlage;
  ASSERT_EQ(lxcli(vorlage, {"anlegen", "--muster"}).status, 0);
  for (const char* betrag : {"120", "80"}) {
    ASSERT_EQ(lxcli(vorlage, {"zeile", "--SollKnt", "7200", "--HabenKnt", "2800", "--HabenBetrag", betrag, "--Datum",
                              "02.01.2026"})
                  .status,
              0);
    ASSERT_EQ(lxcli(vorlage, {"dn"}).status, 0);
  }
  const std::string passwort = tabellenpasswort(IniDatei(vorlage.pfad()));
  std::vector<ProtokollEintrag> vorher;
  int64_t zeilen = 0;
  {
    Buecher b(vorlage.pfad(), passwort);
    zeilen = b.verbindung().einzelwert("SELECT count(*) FROM main.journal");
    b.protokoll().durchlaufe([&](const ProtokollEintrag& e) {
      vorher.push_back(e);
      return true;
    });
  }
  ASSERT_GT(zeilen, 0);
  test::verlegeProtokollInEigeneDatei(vorlage.pfad(), passwort, vorher);
  const int64_t nr = vorher.back().nr + 1;

  int alt = 0, neu = 0;
  bool ganz = false;
  for (int sicherung = 1; sicherung < 100 && !ganz; ++sicherung) {
    SCOPED_TRACE(sicherung);
    test::TempVerzeichnis dir;
    fs::copy(vorlage.pfad(), dir.pfad(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ganz = schreibeWieFrueher(dir.pfad(), passwort, nr, sicherung);
    std::vector<ProtokollEintrag> nachher;
    int64_t geaendert = 0;
    {
      Buecher b(dir.pfad(), passwort);
      b.protokoll().durchlaufe([&](const ProtokollEintrag& e) {
        nachher.push_back(e);
        return true;
      });
      geaendert = b.verbindung().einzelwert(std::string("SELECT count(*) FROM main.journal WHERE Buchtext = '") +
                                            kNeuerText + "'");
    }
    // The change and its entry with every row, or neither; the entries before stay as they were.
    // (The opening may log further entries of its own after them: the settings of these books.)
    ASSERT_GE(nachher.size(), vorher.size());
    for (size_t i = 0; i < vorher.size(); ++i) EXPECT_EQ(nachher[i].hash, vorher[i].hash) << i;
    const bool mitEintrag = nachher.size() > vorher.size() && nachher[vorher.size()].hash == "h";
    if (mitEintrag) {
      EXPECT_EQ(nachher[vorher.size()].nr, nr);
      EXPECT_EQ(static_cast<int64_t>(nachher[vorher.size()].zeilen.size()), zeilen);
      EXPECT_EQ(geaendert, zeilen);
    } else {
      EXPECT_EQ(geaendert, 0);
      for (const ProtokollEintrag& e : nachher) EXPECT_NE(e.hash, "h");
    }
    ++(mitEintrag ? neu : alt);
    // The former file, its journal and the super-journal of the commit are gone.
    for (const auto& e : fs::directory_iterator(dir.pfad())) {
      const std::string n = e.path().filename().string();
      EXPECT_FALSE(n.starts_with("protokoll.DB") || n.starts_with("journal.DB-mj")) << n;
    }
  }
  EXPECT_TRUE(ganz);  // the kills went through the whole commit
  EXPECT_GT(alt, 0);
  EXPECT_GT(neu, 0);
}

}  // namespace
}  // namespace lx
