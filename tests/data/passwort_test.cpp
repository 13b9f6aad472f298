/*
 * Tests how the two passwords are kept in the settings file behind `IniDatei`. The table password
 * is stored as a salted `v1:` value that reads back exactly and never as clear text. The
 * protection password is stored only as a PBKDF2-SHA256 string and can only be checked, not read
 * back. Each test gets a fresh temporary directory from the fixture. It drives the pair
 * `setzeTabellenpasswort`/`tabellenpasswort` or `setzeSchutzpasswort`/`pruefeSchutzpasswort`
 * through an `IniDatei` on that directory, then inspects the raw file or writes damaged values
 * into it directly.
 */
#include "data/passwort.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/dateien.h"
#include "data/text.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

class PasswortTest : public ::testing::Test {
 protected:
  // Raw bytes of the settings file, so tests can look for clear text and compare the whole file
  // before and after a refused write.
  std::string inhalt() { return leseDatei(dir_ / "Talpo.Ini"); }
  test::TempVerzeichnis verzeichnis_;
  // Bound after `verzeichnis_` is built, because members are initialised in declaration order;
  // swapping the two declarations would bind to an unconstructed object.
  const fs::path& dir_ = verzeichnis_.pfad();
};

TEST_F(PasswortTest, OhneEintragGeltenDieVorgaben) {
  IniDatei ini(dir_);
  // The file exists but holds no password entries, so both functions fall back to their defaults.
  ini.schreibeText("Einstellungen", "Autoinsert", "1");
  EXPECT_EQ(tabellenpasswort(ini), "tomek");
  EXPECT_TRUE(pruefeSchutzpasswort(ini, "WOLKENBAU"));
  EXPECT_FALSE(pruefeSchutzpasswort(ini, "wolkenbau"));  // exact, with regard to case
  EXPECT_FALSE(pruefeSchutzpasswort(ini, "WOLKENBAU "));
  EXPECT_FALSE(pruefeSchutzpasswort(ini, ""));
}

TEST_F(PasswortTest, TabellenpasswortHinUndZurueck) {
  IniDatei ini(dir_);
  ini.schreibeText("Einstellungen", "Autoinsert", "0");
  const std::string geheim = "Brötchen-€-7";
  setzeTabellenpasswort(ini, geheim);
  EXPECT_EQ(tabellenpasswort(ini), geheim);

  const std::string datei = inhalt();
  // `geheim` holds `ö` and `€`, whose bytes differ between CP1252 and UTF-8, so both byte forms
  // are searched for.
  EXPECT_EQ(datei.find(nachCp1252(geheim)), std::string::npos);
  EXPECT_EQ(datei.find(geheim), std::string::npos);
  const std::string erster = *ini.lies("Einstellungen", "Tabellenpasswort");
  EXPECT_TRUE(erster.starts_with("v1:")) << erster;
  // Setting the password leaves other keys of the same section as they were.
  EXPECT_EQ(ini.lies("Einstellungen", "Autoinsert"), "0");

  // A fresh salt each time: the same password is not recognisable from its stored form.
  setzeTabellenpasswort(ini, geheim);
  EXPECT_NE(*ini.lies("Einstellungen", "Tabellenpasswort"), erster);
  EXPECT_EQ(tabellenpasswort(ini), geheim);
  setzeTabellenpasswort(ini, "x");
  EXPECT_EQ(tabellenpasswort(ini), "x");
  EXPECT_THROW(setzeTabellenpasswort(ini, ""), Fehler);
}

// The table password is the typed text as UTF-8 bytes; what could not be read back exactly is
// refused before anything is written.
TEST_F(PasswortTest, TabellenpasswortNurAlsUtf8OhneSteuerzeichen) {
  IniDatei ini(dir_);
  setzeTabellenpasswort(ini, "alt");
  const std::string gespeichert = inhalt();
  const struct {
    std::string passwort;
    std::string meldungBeginn;  // empty: accepted
  } faelle[] = {
      {"p\xe4ss", "Das Tabellenpasswort ist kein gültiger UTF-8-Text"},
      {"\xc3", "Das Tabellenpasswort ist kein gültiger UTF-8-Text"},
      {"a\tb", "Das Tabellenpasswort enthält Steuerzeichen"},
      {std::string("a\0b", 3), "Das Tabellenpasswort enthält Steuerzeichen"},
      {"x\x7f", "Das Tabellenpasswort enthält Steuerzeichen"},
      {"", "Das Tabellenpasswort darf nicht leer sein."},
      {"päss ∑ 𝄞", ""},
  };
  // Accepted cases must read back unchanged. Refused ones must throw `Fehler` whose text begins
  // with the expected message (`rfind` at position 0 is a prefix test), and the file must still
  // equal the one holding `"alt"`.
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.passwort);
    if (f.meldungBeginn.empty()) {
      setzeTabellenpasswort(ini, f.passwort);
      EXPECT_EQ(tabellenpasswort(ini), f.passwort);
      continue;
    }
    try {
      setzeTabellenpasswort(ini, f.passwort);
      ADD_FAILURE() << "angenommen";
    } catch (const Fehler& e) {
      EXPECT_EQ(std::string(e.what()).rfind(f.meldungBeginn, 0), 0u) << e.what();
    }
    EXPECT_EQ(inhalt(), gespeichert);
  }
}

TEST_F(PasswortTest, BeschaedigtesTabellenpasswortIstEinFehler) {
  IniDatei ini(dir_);
  setzeTabellenpasswort(ini, "tomek2");
  const std::string gut = *ini.lies("Einstellungen", "Tabellenpasswort");
  std::string gekippt = gut;
  // Swaps the sixth character from the end for `A` or `B`. The value keeps its shape but no longer
  // matches its contents, so reading it must fail, like every other case below.
  gekippt[gekippt.size() - 6] = gekippt[gekippt.size() - 6] == 'A' ? 'B' : 'A';
  const std::string faelle[] = {
      "tomek",  // clear text is not a stored form
      "", "v1:", "v1:!!!!", "v2:" + gut.substr(3), "v1:" + gut.substr(3, 24), gekippt,
  };
  for (const std::string& wert : faelle) {
    SCOPED_TRACE(wert);
    ini.schreibeText("Einstellungen", "Tabellenpasswort", wert);
    try {
      tabellenpasswort(ini);
      ADD_FAILURE() << "kein Fehler";
    } catch (const Fehler& f) {
      // Every failure names the table password, so the user can tell which setting is broken.
      EXPECT_NE(std::string(f.what()).find("Tabellenpasswort"), std::string::npos) << f.what();
    }
  }
}

TEST_F(PasswortTest, SchutzpasswortHinUndZurueck) {
  IniDatei ini(dir_);
  setzeSchutzpasswort(ini, "Sicher-Öl");
  EXPECT_TRUE(pruefeSchutzpasswort(ini, "Sicher-Öl"));
  EXPECT_FALSE(pruefeSchutzpasswort(ini, "sicher-öl"));
  EXPECT_FALSE(pruefeSchutzpasswort(ini, "WOLKENBAU"));
  EXPECT_FALSE(pruefeSchutzpasswort(ini, "Sicher-Ö"));

  // The protection password lives in section `Datum`, and a newly set value uses 100000
  // iterations.
  const std::string wert = *ini.lies("Datum", "Schutzpasswort");
  EXPECT_TRUE(wert.starts_with("pbkdf2-sha256$100000$")) << wert;
  // No part of the typed password appears anywhere in the file.
  EXPECT_EQ(inhalt().find("Sicher"), std::string::npos);
  EXPECT_THROW(setzeSchutzpasswort(ini, ""), Fehler);
}

// The stored form is plain PBKDF2-HMAC-SHA256, so a value made by any other tool is accepted
// (test vector: "password", salt "salt", 4096 iterations).
TEST_F(PasswortTest, SchutzpasswortFremdErzeugt) {
  IniDatei ini(dir_);
  ini.schreibeText("Datum", "Schutzpasswort",
                   "pbkdf2-sha256$4096$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=");
  EXPECT_TRUE(pruefeSchutzpasswort(ini, "password"));
  EXPECT_FALSE(pruefeSchutzpasswort(ini, "Password"));
}

// A damaged value never releases the protection, not even for the default password.
TEST_F(PasswortTest, BeschaedigtesSchutzpasswortGibtNieFrei) {
  IniDatei ini(dir_);
  const std::string hash = "xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=";
  // Cases cover a wrong iteration count, zero, one too large to parse, a non-number, an empty
  // salt, a short hash, another algorithm and an extra field.
  const std::string faelle[] = {
      "WOLKENBAU",
      "",
      "pbkdf2-sha256$4095$c2FsdA==$" + hash,  // the hash depends on the count
      "pbkdf2-sha256$0$c2FsdA==$" + hash,
      "pbkdf2-sha256$99999999999$c2FsdA==$" + hash,
      "pbkdf2-sha256$x$c2FsdA==$" + hash,
      "pbkdf2-sha256$4096$$" + hash,
      "pbkdf2-sha256$4096$c2FsdA==$" + hash.substr(0, 40),
      "pbkdf2-sha1$4096$c2FsdA==$" + hash,
      "pbkdf2-sha256$4096$c2FsdA==$" + hash + "$",
  };
  for (const std::string& wert : faelle) {
    SCOPED_TRACE(wert);
    ini.schreibeText("Datum", "Schutzpasswort", wert);
    // Neither the default password nor the one the intact hash was made from is accepted once the
    // entry is unusable.
    EXPECT_FALSE(pruefeSchutzpasswort(ini, "WOLKENBAU"));
    EXPECT_FALSE(pruefeSchutzpasswort(ini, "password"));
  }
}

}  // namespace
}  // namespace lx
