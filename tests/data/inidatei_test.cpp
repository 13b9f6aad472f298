/*
 * Tests the reader and writer of Talpo.Ini. On reading, file, section and key names ignore case,
 * repeated sections merge, blanks and tabs are trimmed, and typed reads fall back to a default on
 * malformed values. On writing, only the affected line changes and comments and hand-made layout
 * stay, the file is stored in Windows-1252 with CRLF, and content that is not text is refused for
 * both reading and writing. A failed write leaves the file byte-for-byte unchanged. The fixture
 * gives each test a fresh temporary folder.
 */
#include "data/inidatei.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/dateien.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

class IniDateiTest : public ::testing::Test {
 protected:
  void legeAn(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string inhalt(const std::string& name = "Talpo.Ini") { return leseDatei(dir_ / name); }
  // The order of directory_iterator is unspecified, so the tests compare only lists with at most
  // one name.
  std::vector<std::string> dateien() {
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(dir_)) namen.push_back(e.path().filename());
    return namen;
  }
  test::TempVerzeichnis verzeichnis_;
  const fs::path& dir_ = verzeichnis_.pfad();
};

TEST_F(IniDateiTest, NamenOhneRuecksichtAufGrossKlein) {
  // The section appears twice, as [daten] and [DATEN], and Kurs is set in both blocks.
  legeAn("Talpo.Ini",
         "[daten]\r\n  kurs  =  13,76 x \r\n[DATEN]\r\nKurs=spaeter\r\nBelegTX=A7\r\n");
  const IniDatei ini(dir_);
  EXPECT_EQ(ini.lies("DATEN", "Kurs"), "13,76 x");  // blanks around the value do not count
  EXPECT_EQ(ini.lies("Daten", "KURS"), "13,76 x");  // first key wins over a later block
  EXPECT_EQ(ini.lies("Daten", "belegtx"), "A7");      // a repeated section counts as one
  EXPECT_EQ(ini.lies("Daten", "Fehlt"), std::nullopt);
  EXPECT_EQ(ini.lies("Fehlt", "Kurs"), std::nullopt);
}

// A malformed value gives the default: "ja" and "12a" are not integers, 99999999999 is too large,
// an empty value counts as malformed, and "31.02.2007" and the ISO date are not valid dates. The
// blanks in " -3 " are trimmed before parsing.
TEST_F(IniDateiTest, WerteFalscherFormGebenDieVorgabe) {
  legeAn("Talpo.Ini",
         "[W]\r\nja=ja\r\nzwei=2\r\nnull=0\r\nminus= -3 \r\nzahlText=12a\r\n"
         "riesig=99999999999\r\nleer=\r\ndatum=31.12.2007\r\nkurz=1.2.2008\r\n"
         "unmoeglich=31.02.2007\r\niso=2007-12-31\r\n");
  const IniDatei ini(dir_);
  // Day 1 prints as 31.12.1899, the expected text whenever the date read falls back.
  const Datum vorgabe = Datum::ausTagnummer(1);
  struct Fall { const char* schluessel; bool flag; int zahl; const char* datum; };
  const Fall faelle[] = {
      {"ja", true, 5, nullptr},          {"zwei", true, 2, nullptr},
      {"null", false, 0, nullptr},       {"minus", true, -3, nullptr},
      {"zahlText", true, 5, nullptr},    {"riesig", true, 5, nullptr},
      {"leer", true, 5, nullptr},        {"fehlt", true, 5, nullptr},
      {"datum", true, 5, "31.12.2007"},  {"kurz", true, 5, "01.02.2008"},
      {"unmoeglich", true, 5, nullptr},  {"iso", true, 5, nullptr},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.schluessel);
    EXPECT_EQ(ini.liesFlag("W", f.schluessel, true), f.flag);
    EXPECT_EQ(ini.liesGanzzahl("W", f.schluessel, 5), f.zahl);
    EXPECT_EQ(formatiere(ini.liesDatum("W", f.schluessel, vorgabe)),
              f.datum ? f.datum : "31.12.1899");
  }
  // With the default false, "ja" reads false, so non-numeric text gives the default rather than
  // true.
  EXPECT_FALSE(ini.liesFlag("W", "ja", false));
  EXPECT_EQ(ini.liesText("W", "leer", "V"), "");  // present but empty is not missing
  EXPECT_EQ(ini.liesText("W", "fehlt", "V"), "V");
}

// A hand-kept file: comments, a key before any section, a broken line, blank lines.
const std::string kHandDatei =
    "; Einstellungen der Buchhaltung\r\n"
    "ohneSektion=1\r\n"
    "\r\n"
    "[Mandant]\r\n"
    "; Name fuer die Drucke\r\n"
    "Name = Huber KG\r\n"
    "Unsinn ohne Gleichheitszeichen\r\n"
    "=ohne Schluessel\r\n"
    "\r\n"
    "[DATEN]\r\n"
    "BelegTX=A1\r\n"
    "AnrNr=4\r\n";

TEST_F(IniDateiTest, SchreibenLaesstAllesAndereStehen) {
  legeAn("Talpo.Ini", kHandDatei);
  IniDatei ini(dir_);
  // Lines without "=" and the line with an empty key are skipped, so only Name comes back.
  EXPECT_EQ(ini.liesSektion("Mandant"), (std::vector<IniEintrag>{{"Name", "Huber KG"}}));
  // A key above the first section header cannot be reached, not even under an empty section name.
  EXPECT_EQ(ini.lies("", "ohneSektion"), std::nullopt);

  // In place, keeping the file's spelling of key and section.
  ini.schreibeText("Daten", "ANRNR", "5");
  std::string erwartet = kHandDatei;
  // 7 is the length of "AnrNr=4".
  erwartet.replace(erwartet.find("AnrNr=4"), 7, "AnrNr=5");
  EXPECT_EQ(inhalt(), erwartet);

  // A new key goes after the section's last non-blank line, before the blank separator.
  ini.schreibeText("MANDANT", "Ort", "Wien");
  // The find lands on the CRLF that ends "=ohne Schluessel"; adding 2 inserts after that line,
  // which counts as the section's last non-blank line even though it has no key.
  erwartet.insert(erwartet.find("\r\n\r\n[DATEN]") + 2, "Ort=Wien\r\n");
  EXPECT_EQ(inhalt(), erwartet);

  // A new section goes at the end, spelled as given.
  ini.schreibeFlag("Einstellungen", "Autoinsert", false);
  // The appended section gets no blank separator line before it.
  erwartet += "[Einstellungen]\r\nAutoinsert=0\r\n";
  EXPECT_EQ(inhalt(), erwartet);
  EXPECT_EQ(ini.lies("Mandant", "Ort"), "Wien");
}

// A hand-kept file with blanks around "=" sent the VAT closing to an account " 35USTZALA".
TEST_F(IniDateiTest, BlankUndTabUmSchluesselUndWertZaehlenNicht) {
  const std::string vorher =
      "[UstAbrechnungskonten]\r\n"
      "Zahllast = 35USTZALA \t\r\n"
      "\tUeberschuss\t=\t36UEB\r\n"
      "FiamVerrechnung=37FIAM\r\n"
      "[UstKonten]\r\n"
      " 2500 = \r\n"
      "[DATEN]\r\n"
      "BelegNR = 12 \r\n";
  legeAn("Talpo.Ini", vorher);
  IniDatei ini(dir_);
  EXPECT_EQ(ini.lies("UstAbrechnungskonten", "Zahllast"), "35USTZALA");
  EXPECT_EQ(ini.lies("UstAbrechnungskonten", "Ueberschuss"), "36UEB");
  EXPECT_EQ(ini.liesSektion("UstKonten"), (std::vector<IniEintrag>{{"2500", ""}}));
  EXPECT_EQ(ini.liesGanzzahl("DATEN", "BelegNR", 0), 12);

  // Writing a key changes its value only: the key with its blanks and every other line stay.
  ini.schreibeText("UstAbrechnungskonten", "zahllast", "35NEU");
  std::string erwartet = vorher;
  // 11 is the length of "35USTZALA \t" (9 characters, a blank and a tab); the whole raw value is
  // replaced, while "Zahllast = " stays.
  erwartet.replace(erwartet.find("35USTZALA \t"), 11, "35NEU");
  EXPECT_EQ(inhalt(), erwartet);
  ini.schreibeGanzzahl("DATEN", "BelegNR", 13);
  // The trailing blank after 12 belongs to the raw value, so replacing "12 " with "13" drops it.
  erwartet.replace(erwartet.find("12 "), 3, "13");
  EXPECT_EQ(inhalt(), erwartet);
  EXPECT_EQ(ini.lies("UstAbrechnungskonten", "Zahllast"), "35NEU");
}

// A file saved as UTF-16 (or damaged) read as a file without keys: every setting took its
// default and the next write appended Windows-1252 lines to it.
TEST_F(IniDateiTest, KeineTextdateiWirdWederGelesenNochGeschrieben) {
  const std::string text = "[DATEN]\r\nBelegNR=5\r\n";
  // Each ASCII byte becomes two bytes, with the zero byte after it for little-endian and before it
  // for big-endian.
  const auto utf16 = [&](bool le) {
    std::string b;
    for (char c : text) b += le ? std::string{c, '\0'} : std::string{'\0', c};
    return b;
  };
  const std::pair<const char*, std::string> faelle[] = {
      {"UTF-16 LE mit BOM", "\xFF\xFE" + utf16(true)},
      {"UTF-16 BE mit BOM", "\xFE\xFF" + utf16(false)},
      {"UTF-16 LE ohne BOM", utf16(true)},
      {"Zufallsbytes", std::string("\x8A\x13\xF0\x00\x7F[DATEN]\x02", 13)},
      {"Steuerzeichen mitten im Text", "[DATEN]\r\nBelegNR=5\x1B\r\n"},
  };
  for (const auto& [name, bytes] : faelle) {
    SCOPED_TRACE(name);
    legeAn("Talpo.Ini", bytes);
    IniDatei ini(dir_);
    // The first access reports the full path of the file in its message.
    try {
      ini.lies("DATEN", "BelegNR");
      ADD_FAILURE() << "gelesen";
    } catch (const Fehler& f) {
      EXPECT_NE(std::string(f.what()).find("Die Einstellungsdatei \"" + (dir_ / "Talpo.Ini").string() +
                                           "\" ist keine Textdatei"),
                std::string::npos)
          << f.what();
    }
    // Every later check, read and write throws too, and the file's bytes stay as they were.
    EXPECT_THROW(ini.pruefe(), Fehler);
    EXPECT_THROW(ini.liesGanzzahl("DATEN", "BelegNR", 0), Fehler);
    EXPECT_THROW(ini.schreibeText("DATEN", "BelegNR", "6"), Fehler);
    EXPECT_THROW(ini.schreibeListe("UstKonten", {"2500"}), Fehler);
    EXPECT_EQ(inhalt(), bytes);
  }
  // Text in Windows-1252 or UTF-8 (with its mark) and tabs stay readable.
  for (const std::string& gut : {std::string("[Mandant]\r\nName=M\xFCller\t& S\xF6hne\r\n"),
                                 std::string("\xEF\xBB\xBF[Mandant]\nName=Müller\t& Söhne\n")}) {
    legeAn("Talpo.Ini", gut);
    EXPECT_NO_THROW(IniDatei(dir_).pruefe());
    EXPECT_EQ(IniDatei(dir_).lies("Mandant", "Name"), "Müller\t& Söhne");
  }
}

TEST_F(IniDateiTest, ErstesSchreibenLegtDieDateiInWindows1252An) {
  IniDatei ini(dir_);
  EXPECT_EQ(ini.liesText("DATEN", "BelegTX", "A1"), "A1");
  EXPECT_TRUE(dateien().empty());  // reading never creates the file

  // "€" becomes the Windows-1252 byte 80, and Ω has no Windows-1252 form, so it is written as "?".
  // Sections follow the order of the writes.
  ini.schreibeText("DATEN", "BelegTX", "Bö €");
  ini.schreibeGanzzahl("DATEN", "AnrNR", -12);
  ini.schreibeDatum("Datum", "Geschuetzt", *Datum::aus(2007, 12, 31));
  ini.schreibeText("Mandant", "Name", "Ω");  // no Windows-1252 form
  EXPECT_EQ(dateien(), std::vector<std::string>{"Talpo.Ini"});
  EXPECT_EQ(inhalt(),
            "[DATEN]\r\nBelegTX=B\xF6 \x80\r\nAnrNR=-12\r\n"
            "[Datum]\r\nGeschuetzt=31.12.2007\r\n[Mandant]\r\nName=?\r\n");
  EXPECT_EQ(ini.lies("daten", "belegtx"), "Bö €");
}

TEST_F(IniDateiTest, Utf8MitLfWirdGelesenUndAlsWindows1252Zurueckgeschrieben) {
  // The first write rewrites the whole UTF-8 file in Windows-1252 with CRLF, comment line
  // included.
  legeAn("Talpo.Ini", "[Mandant]\nName=Müller & Söhne\n; Grüße\n");
  IniDatei ini(dir_);
  EXPECT_EQ(ini.lies("Mandant", "Name"), "Müller & Söhne");
  ini.schreibeText("Mandant", "Ort", "Graz");
  // The literal is split after \xDF because "\xDFe" would be read as a single hex escape that
  // swallows the e.
  EXPECT_EQ(inhalt(), "[Mandant]\r\nName=M\xFCller & S\xF6hne\r\n; Gr\xFC\xDF" "e\r\nOrt=Graz\r\n");
}

// The existing TALPO.INI is found and updated in place, so no second file named Talpo.Ini appears.
TEST_F(IniDateiTest, DateinameOhneRuecksichtAufGrossKlein) {
  legeAn("TALPO.INI", "[DATEN]\r\nBelegTX=A3\r\n");
  IniDatei ini(dir_);
  EXPECT_EQ(ini.lies("DATEN", "BelegTX"), "A3");
  ini.schreibeText("DATEN", "BelegTX", "A4");
  EXPECT_EQ(dateien(), std::vector<std::string>{"TALPO.INI"});
  EXPECT_EQ(inhalt("TALPO.INI"), "[DATEN]\r\nBelegTX=A4\r\n");
}

TEST_F(IniDateiTest, ListensektionLoeschenUndNeuSchreiben) {
  const std::string vorher =
      "[UstKonten]\r\n; Konten der Voranmeldung\r\n2500=\r\n3500=\r\n\r\n"
      "[DATEN]\r\nBelegTX=A1\r\n[ustkonten]\r\n2510=\r\n";
  legeAn("Talpo.Ini", vorher);
  IniDatei ini(dir_);
  // liesListe merges [UstKonten] and [ustkonten] in file order.
  EXPECT_EQ(ini.liesListe("USTKONTEN"), (std::vector<std::string>{"2500", "3500", "2510"}));

  // The list is written into the first block: entries are trimmed, the empty one and the second
  // 3510 are dropped, the comment and blank line stay, and the later [ustkonten] block keeps only
  // its header.
  ini.schreibeListe("UstKonten", {"3510", " 2500 ", "", "3510", "2520"});
  EXPECT_EQ(inhalt(),
            "[UstKonten]\r\n; Konten der Voranmeldung\r\n3510=\r\n2500=\r\n2520=\r\n\r\n"
            "[DATEN]\r\nBelegTX=A1\r\n[ustkonten]\r\n");

  // Only the entries go; headers, the comment and the blank line stay.
  ini.loescheSektion("UstKonten");
  EXPECT_EQ(inhalt(),
            "[UstKonten]\r\n; Konten der Voranmeldung\r\n\r\n[DATEN]\r\nBelegTX=A1\r\n"
            "[ustkonten]\r\n");
  EXPECT_TRUE(ini.liesListe("UstKonten").empty());

  ini.schreibeListe("Neu", {"A"});
  EXPECT_EQ(ini.liesListe("Neu"), std::vector<std::string>{"A"});
  // A list entry containing "=" is refused, because it could not be read back as a key.
  EXPECT_THROW(ini.schreibeListe("UstKonten", {"A=B"}), Fehler);
}

TEST_F(IniDateiTest, NichtSchreibbarWirftFehlerUndLaesstDieDateiStehen) {
  legeAn("Talpo.Ini", kHandDatei);
  // Removing write permission on the folder makes creating any file in it fail.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(dir_.c_str(), W_OK) == 0) {
    // Permissions do not bind this user (root): block the replacement file instead.
    fs::permissions(dir_, fs::perms::owner_all);
    // A directory at that name blocks the replacement file, so the write fails even when
    // permissions are not enforced.
    fs::create_directory(dir_ / "Talpo.Ini.neu");
  }
  IniDatei ini(dir_);
  try {
    ini.schreibeText("DATEN", "BelegTX", "A9");
    FAIL() << "kein Fehler";
  } catch (const Fehler& f) {
    // The message names the section and the key that could not be saved.
    EXPECT_NE(std::string(f.what()).find("[DATEN] BelegTX kann nicht gespeichert werden"),
              std::string::npos)
        << f.what();
  }
  EXPECT_THROW(ini.schreibeListe("UstKonten", {"2500"}), Fehler);
  // Both failed writes leave the hand-kept file untouched.
  EXPECT_EQ(inhalt(), kHandDatei);
}

TEST_F(IniDateiTest, UngueltigeNamenUndWerteWerdenAbgelehnt) {
  legeAn("Talpo.Ini", kHandDatei);
  IniDatei ini(dir_);
  // A value with a line break, a key containing "=", an empty key and a section name containing
  // "]" are each refused before anything is written, as the unchanged file confirms.
  EXPECT_THROW(ini.schreibeText("DATEN", "BelegTX", "A\r\n[X]"), Fehler);
  EXPECT_THROW(ini.schreibeText("DATEN", "a=b", "1"), Fehler);
  EXPECT_THROW(ini.schreibeText("DATEN", "", "1"), Fehler);
  EXPECT_THROW(ini.schreibeText("DA]TEN", "x", "1"), Fehler);
  EXPECT_EQ(inhalt(), kHandDatei);
}

}  // namespace
}  // namespace lx
