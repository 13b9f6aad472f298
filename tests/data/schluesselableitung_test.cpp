// The tables' key derived by the program: the same key as the engine's own derivation from the
// password, in both directions (a file the engine keyed opens with it, a file written with it
// opens with the password alone), and the engine's derivation wherever this one does not apply.
#include "data/schluesselableitung.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "data/datenbank.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using test::TempVerzeichnis;

// A connection of the engine alone, keyed with the given text (password or raw key; none when empty).
struct Roh {
  Roh(const fs::path& datei, const std::string& schluessel) {
    EXPECT_EQ(sqlite3_open(datei.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA cipher_default_page_size = 4096", nullptr, nullptr, nullptr);
    if (!schluessel.empty())
      EXPECT_EQ(sqlite3_key(db, schluessel.data(), static_cast<int>(schluessel.size())), SQLITE_OK);
  }
  ~Roh() { sqlite3_close(db); }
  int ausfuehren(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  std::string wert(const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string aus = "(Fehler)";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      aus = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return aus;
  }
  sqlite3* db = nullptr;
};

TEST(Schluesselableitung, DerselbeSchluesselWieDieEngineInBeideRichtungen) {
  TempVerzeichnis dir;
  const fs::path datei = dir.pfad() / "t.DB";
  {
    Roh r(datei, "tomek");  // the engine derives the key from the password
    ASSERT_EQ(r.ausfuehren("CREATE TABLE t(x TEXT); INSERT INTO t VALUES ('vom Passwort')"), SQLITE_OK);
  }
  std::optional<std::string> roh;
  {
    Roh leer(":memory:", "");
    roh = rohschluessel(leer.db, datei, "tomek");
  }
  ASSERT_TRUE(roh);
  EXPECT_EQ(roh->size(), 67u);
  {
    Roh r(datei, *roh);  // the engine takes the derived key as it is
    EXPECT_EQ(r.wert("SELECT x FROM t"), "vom Passwort");
  }
  {
    // Verbindung keys with the derived key; what it writes opens with the password alone.
    Verbindung v(datei, "tomek", false);
    v.fuehreAus("INSERT INTO t VALUES ('vom Schluessel')");
  }
  {
    Roh r(datei, "tomek");
    EXPECT_EQ(r.wert("SELECT group_concat(x, '|') FROM t"), "vom Passwort|vom Schluessel");
  }
  // Another password gives another key: the file does not open, as with the engine's derivation.
  {
    Roh leer(":memory:", "");
    const std::optional<std::string> falsch = rohschluessel(leer.db, datei, "tomek2");
    ASSERT_TRUE(falsch);
    EXPECT_NE(*falsch, *roh);
  }
  EXPECT_THROW(Verbindung(datei, "tomek2", false), Fehler);
}

TEST(Schluesselableitung, DieEngineLeitetSelbstAbOhnePasswortOderSalz) {
  TempVerzeichnis dir;
  Roh leer(":memory:", "");
  const fs::path kurz = dir.pfad() / "kurz.DB";
  std::ofstream(kurz) << "0123456789";  // shorter than a salt
  const fs::path fehlt = dir.pfad() / "fehlt.DB";
  const fs::path datei = dir.pfad() / "t.DB";
  std::ofstream(datei) << std::string(4096, 'x');
  EXPECT_FALSE(rohschluessel(leer.db, kurz, "tomek"));
  EXPECT_FALSE(rohschluessel(leer.db, fehlt, "tomek"));
  EXPECT_FALSE(rohschluessel(leer.db, datei, ""));
  EXPECT_TRUE(rohschluessel(leer.db, datei, "tomek"));
}

}  // namespace
}  // namespace lx
