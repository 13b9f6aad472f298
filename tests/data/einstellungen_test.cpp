/*
 * Tests the named settings kept in Talpo.Ini: their defaults when no file exists, the check of
 * each value against the form its key-table entry declares, case-insensitive section and key
 * names, the exact bytes the setters write, and the cutting of texts to a character limit. Each
 * test gets a fresh temporary folder from the fixture; legeAn writes raw bytes there and inhalt
 * reads the file back for byte-exact comparison.
 */
#include "data/einstellungen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/dateien.h"
#include "data/text.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

// dir_ is declared after verzeichnis_, so it binds to an already constructed member; legeAn writes
// in binary mode so CRLF line ends stay exactly as given.
class EinstellungenTest : public ::testing::Test {
 protected:
  void legeAn(const std::string& bytes) {
    std::ofstream(dir_ / "Talpo.Ini", std::ios::binary) << bytes;
  }
  std::string inhalt() { return leseDatei(dir_ / "Talpo.Ini"); }
  test::TempVerzeichnis verzeichnis_;
  const fs::path& dir_ = verzeichnis_.pfad();
};

TEST_F(EinstellungenTest, VorgabenOhneDatei) {
  const IniDatei ini(dir_);
  EXPECT_TRUE(autoinsert(ini));
  EXPECT_FALSE(monatsberechnung(ini));
  EXPECT_EQ(programmpfad(ini), "");  // the program's own folder
  EXPECT_EQ(igProzent(ini), 0);
  EXPECT_TRUE(strengesDatum(ini));
  // On the Datum scale, day 0 is 30.12.1899 and day 1 is 31.12.1899.
  EXPECT_EQ(buchung1(ini).tagnummer(), 0);
  EXPECT_EQ(geschuetzt(ini).tagnummer(), 1);
  EXPECT_EQ(mandantName(ini), "Mandant");
  // The second argument replaces the default, so the one-argument form falls back to "Mandant".
  EXPECT_EQ(mandantName(ini, ""), "");
  EXPECT_TRUE(ustKonten(ini).empty());
  // The three VAT account settings all default to empty, so their concatenation is empty.
  EXPECT_EQ(zahllast(ini) + ueberschuss(ini) + fiamVerrechnung(ini), "");
  EXPECT_EQ(euroKurs(ini), "13,7603");
  EXPECT_EQ(belegTx(ini), "A1");
  EXPECT_EQ(anrNr(ini), 0);
  EXPECT_EQ(belegAlt(ini), "");
  EXPECT_EQ(belegNr(ini), 0);
  EXPECT_EQ(textdateikennung(ini), "sxw");
  EXPECT_EQ(waehrungstext(ini), "EURO");
  EXPECT_EQ(kurs(ini), "13,7603");
  EXPECT_FALSE(multiplikation(ini));
  EXPECT_TRUE(firmenkennungen(ini).empty());
  // A letter without an entry in [Firmenkennungen] yields "EAR!".
  EXPECT_EQ(firmenname(ini, "A"), "EAR!");
}

// Every default in the key table must read back in its own form.
TEST_F(EinstellungenTest, VorgabenDerSchluesseltabelleSindGueltig) {
  // Each default must pass the check of its own form: flags are "0" or "1", integers lie within
  // kleinste..groesste, rates come back unchanged through gepruefterWert, and dates parse.
  for (const Schluessel& s : einstellung::kAlle) {
    SCOPED_TRACE(std::string(s.sektion) + " " + std::string(s.name));
    switch (s.form) {
      case Form::Flag: EXPECT_TRUE(s.vorgabe == "0" || s.vorgabe == "1"); break;
      case Form::Ganzzahl:
        ASSERT_TRUE(parseGanzzahl(s.vorgabe));
        EXPECT_GE(*parseGanzzahl(s.vorgabe), s.kleinste);
        EXPECT_LE(*parseGanzzahl(s.vorgabe), s.groesste);
        break;
      case Form::Kurs: EXPECT_EQ(gepruefterWert(s, s.vorgabe), s.vorgabe); break;
      case Form::Datum: EXPECT_TRUE(parseDatum(s.vorgabe)); break;
      // List and mapping entries carry an empty key name; text and password entries carry a
      // non-empty one.
      case Form::Liste: case Form::Zuordnung: EXPECT_TRUE(s.name.empty()); break;
      case Form::Text: case Form::Passwort: EXPECT_FALSE(s.name.empty()); break;
    }
    // The length limit applies only when hoechstens is non-zero, and it is counted in characters,
    // not bytes.
    if (s.hoechstens) {
      EXPECT_LE(zeichenAnzahl(s.vorgabe), s.hoechstens);
    }
  }
}

// "einstellung DATEN EuroKurs abc" and "BelegNR -1" were stored as given.
TEST_F(EinstellungenTest, WerteWerdenNachIhrerFormGeprueft) {
  namespace e = einstellung;
  struct Fall {
    const Schluessel& s;
    const char* wert;
    const char* gespeichert;  // nullptr: refused
  };
  // The stored form is normalised: blanks are trimmed, "007" becomes "7", and "1.2.2026" becomes
  // "01.02.2026". BelegNr accepts 99999999 but refuses 100000000 and -1; AnrNr refuses 32768 but
  // accepts -3.
  const Fall faelle[] = {
      {e::kEuroKurs, "abc", nullptr},        {e::kEuroKurs, "-2", nullptr},
      {e::kEuroKurs, "0", nullptr},          {e::kEuroKurs, "0,00001", nullptr},
      {e::kEuroKurs, " 1,5 ", "1,5"},        {e::kKurs, "13,7603", "13,7603"},
      {e::kBelegNr, "-1", nullptr},          {e::kBelegNr, "100000000", nullptr},
      {e::kBelegNr, " 99999999", "99999999"}, {e::kBelegNr, "007", "7"},
      {e::kAnrNr, "32768", nullptr},         {e::kAnrNr, "-3", "-3"},
      {e::kIgProzent, "x", nullptr},         {e::kStrengesDatum, "ja", nullptr},
      {e::kGeschuetzt, "1.2.2026", "01.02.2026"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.s.name) + " " + f.wert);
    if (f.gespeichert) {
      EXPECT_EQ(gepruefterWert(f.s, f.wert), f.gespeichert);
    } else {
      // A refused value throws Fehler instead of falling back to a default.
      EXPECT_THROW(gepruefterWert(f.s, f.wert), Fehler);
    }
  }
  EXPECT_EQ(gepruefterWert(e::kBelegTx, std::string(25, 'b')), std::string(20, 'b'));  // texts are cut

  // A number outside its range in the file reads as the default.
  legeAn("[DATEN]\r\nBelegNR=-1\r\nAnrNR=70000\r\n");
  const IniDatei ini(dir_);
  EXPECT_EQ(belegNr(ini), 0);
  EXPECT_EQ(anrNr(ini), 0);
}

TEST_F(EinstellungenTest, DatenUndDATENSindEinAbschnitt) {
  for (const char* sektion : {"Daten", "DATEN", "daten"}) {
    SCOPED_TRACE(sektion);
    // legeAn overwrites the file on each pass, so every spelling of the section is read on its
    // own.
    legeAn(std::string("[") + sektion + "]\r\nEuroKurs=1,5\r\nBelegTX=R12\r\nKurs=0,5\r\n");
    const IniDatei ini(dir_);
    EXPECT_EQ(euroKurs(ini), "1,5");
    EXPECT_EQ(belegTx(ini), "R12");
    EXPECT_EQ(kurs(ini), "0,5");
  }
}

// The expected bytes show that sections appear in the order they were first written, lines end in
// CRLF, ä and Ö are stored as the Windows-1252 bytes E4 and D6, and UstKonten entries become keys
// with empty values, the duplicate 2500 kept only once.
TEST_F(EinstellungenTest, SchreibenUndLesen) {
  IniDatei ini(dir_);
  setzeStrengesDatum(ini, false);
  setzeGeschuetzt(ini, *Datum::aus(2007, 6, 30));  // same section as [DATUM]
  setzeBuchung1(ini, *Datum::aus(2007, 1, 2));
  setzeAnrNr(ini, 17);
  setzeBelegNr(ini, 4711);
  setzeBelegTx(ini, "RE-7");
  setzeMultiplikation(ini, true);
  setzeMandantName(ini, "Gärtnerei Öhler");
  setzeUstKonten(ini, {"2500", "3500", "2500"});
  EXPECT_EQ(inhalt(),
            "[DATUM]\r\nStrengesDatum=0\r\nGeschuetzt=30.06.2007\r\nBuchung1=02.01.2007\r\n"
            "[DATEN]\r\nAnrNR=17\r\nBelegNR=4711\r\nBelegTX=RE-7\r\n"
            "Multiplikation=1\r\n"  // [Daten] is [DATEN]
            "[Mandant]\r\nName=G\xE4rtnerei \xD6hler\r\n"
            "[UstKonten]\r\n2500=\r\n3500=\r\n");
  EXPECT_FALSE(strengesDatum(ini));
  EXPECT_EQ(formatiere(geschuetzt(ini)), "30.06.2007");
  EXPECT_EQ(formatiere(buchung1(ini)), "02.01.2007");
  EXPECT_EQ(anrNr(ini), 17);
  EXPECT_EQ(belegNr(ini), 4711);
  EXPECT_EQ(belegTx(ini), "RE-7");
  EXPECT_EQ(mandantName(ini), "Gärtnerei Öhler");
  EXPECT_EQ(ustKonten(ini), (std::vector<std::string>{"2500", "3500"}));
  EXPECT_TRUE(multiplikation(ini));

  // Writing an empty list leaves the section readable as empty.
  setzeUstKonten(ini, {});
  EXPECT_TRUE(ustKonten(ini).empty());
}

// The file spells the section [Daten] and the key AnrNr; the setter finds both and keeps that
// spelling.
TEST_F(EinstellungenTest, AnrNrUndAnrNRSindEinSchluessel) {
  legeAn("[Daten]\r\nAnrNr=7\r\n");
  IniDatei ini(dir_);
  EXPECT_EQ(anrNr(ini), 7);
  setzeAnrNr(ini, 8);
  EXPECT_EQ(inhalt(), "[Daten]\r\nAnrNr=8\r\n");
}

TEST_F(EinstellungenTest, TexteWerdenAufIhreLaengeGekuerzt) {
  const std::string lang(120, 'x');
  // The bytes C4 D6 DC are Ä Ö Ü in Windows-1252, so BelegTX reads as 19 + 3 = 22 characters and
  // is cut to 20, keeping only Ä. The limits shown are Textdateikennung 3, BelegTX 20,
  // Programmpfad 100 and Zahllast 10.
  legeAn("[DATEN]\r\nTextdateikennung=odtx\r\nBelegTX=" + std::string(19, 'a') +
         "\xC4\xD6\xDC\r\n[Einstellungen]\r\nProgrammpfad=" + lang +
         "\r\n[UstAbrechnungskonten]\r\nZahllast=ABCDEFGHIJKL\r\n");
  IniDatei ini(dir_);
  EXPECT_EQ(textdateikennung(ini), "odt");
  EXPECT_EQ(belegTx(ini), std::string(19, 'a') + "Ä");  // characters, not bytes
  EXPECT_EQ(programmpfad(ini), lang.substr(0, 100));
  EXPECT_EQ(zahllast(ini), "ABCDEFGHIJ");

  // Setters cut as well: Ueberschuss goes from 11 characters to 10 and BelegALT from 25 to 20.
  setzeTextdateikennung(ini, textdateikennung(ini));
  setzeUeberschuss(ini, "12345678901");
  setzeBelegAlt(ini, std::string(25, 'b'));
  EXPECT_NE(inhalt().find("Textdateikennung=odt\r\n"), std::string::npos);
  EXPECT_NE(inhalt().find("Ueberschuss=1234567890\r\n"), std::string::npos);
  EXPECT_NE(inhalt().find("BelegALT=" + std::string(20, 'b') + "\r\n"), std::string::npos);
}

TEST_F(EinstellungenTest, MandantUndFirmenkennungen) {
  // The key "name" matches Name regardless of case; the Firmenkennungen entries keep their file
  // order and may have keys longer than one letter.
  legeAn("[Mandant]\r\nname=\r\n[Firmenkennungen]\r\nB=Bio-Laden\r\nA=#Verein\r\nCD=Doppelt\r\n");
  const IniDatei ini(dir_);
  EXPECT_EQ(mandantName(ini), "");  // present but empty: no default
  EXPECT_EQ(firmenkennungen(ini),
            (std::vector<IniEintrag>{{"B", "Bio-Laden"}, {"A", "#Verein"}, {"CD", "Doppelt"}}));
  // The firmenname lookup ignores case, so "a" finds A, while "C" finds nothing because only CD
  // exists.
  EXPECT_EQ(firmenname(ini, "a"), "#Verein");
  EXPECT_EQ(firmenname(ini, "C"), "EAR!");
}

}  // namespace
}  // namespace lx
