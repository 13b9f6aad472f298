// The acquisitions report ("UST Voranmeldung.txt") and the acquisition lines it adds to the VAT
// return files of its periods, run through lxcli on books made for it.
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "data/text.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"
#include "reports/igerwerb.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using lxcli::test::Ergebnis;
using lxcli::test::lxcli;

const fs::path kErwartet = fs::path(QUELL_VERZEICHNIS) / "tests/reports/erwartet";
const std::string kMeldung = "Datei .\\UST Voranmeldung.txt erstellt\n";

std::string erwartet(const std::string& name) { return leseDatei(kErwartet / name); }

void schreibe(const fs::path& pfad, const std::string& inhalt) {
  std::ofstream(pfad, std::ios::binary) << inhalt;
}

// "praefix 1" … "praefix n", each ended by CR LF.
std::string zeilen(const std::string& praefix, int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += praefix + " " + std::to_string(i) + "\r\n";
  return s;
}

struct Zeile {
  std::optional<int> bnr;
  const char* ok;
  std::optional<Datum> datum;
  const char* soll;
  const char* haben;
  int64_t cent;  // SollBetrag and HabenBetrag
  const char* ustKnt = "";
  int64_t ustSollCent = 0, ustHabenCent = 0;
};

Datum d(int tag, int monat, int jahr) { return *Datum::aus(jahr, monat, tag); }

// A year with acquisitions at every rate in several quarters, markers on either side and on
// both, secured and prepared lines, lines out of date order and one of the next year; VAT on
// three listed accounts and on one that is not listed. Beside it the VAT returns of March (20
// lines), May (5), June (9), September (5) and December (12, Windows-1252, no line end at the
// end). The values in the expected files are worked out by hand from these lines.
void legeJahrAn(const fs::path& dir, bool monatlich) {
  ASSERT_EQ(lxcli(dir, {"anlegen"}).status, 0);
  IniDatei ini(dir);
  setzeMandantName(ini, "Müller Installationen und Handel GmbH");
  setzeUstKonten(ini, {"2500", "3500", "3510"});
  setzeIgProzent(ini, 13);
  setzeMonatsberechnung(ini, monatlich);
  const std::vector<Zeile> jahr = {
      {1, "#", d(2, 1, 2026), "5000*E10", "2800", 100000},
      {2, "=", d(15, 1, 2026), "2800", "4000", 120000, "3500", 0, 20000},
      {3, "#", d(20, 2, 2026), "7200", "2800", 12000, "2500", 2000, 0},
      {4, "=", d(10, 4, 2026), "5100*E20", "2800", 50055},
      {5, "=", d(15, 3, 2026), "2800", "5000*E10", 20000},
      {6, "~", d(1, 2, 2026), "5000*E10", "2800", 99900},
      {7, "=", d(5, 5, 2026), "5200*EX", "2800", 33333},
      {8, "=", d(3, 1, 2027), "5000*E10", "2800", 5000},
      {9, "=", d(12, 6, 2026), "5000*E10", "5200*EX", 8000},
      {10, "=", d(31, 12, 2026), "2800", "4010", 11000, "3510", 0, 1000},
      {11, "=", d(15, 11, 2026), "5000*E10", "2800", 5},
      {12, "=", d(20, 11, 2026), "5300*EU", "2800", 7000, "2510", 500, 0},
      {std::nullopt, "~", std::nullopt, "", "", 0},
  };
  Buecher b(dir, tabellenpasswort(ini));
  for (const Zeile& z : jahr) {
    JournalZeile j;
    j.Bnr = z.bnr;
    j.Ok = z.ok;
    j.Datum = z.datum;
    j.SollKnt = z.soll;
    j.HabenKnt = z.haben;
    j.SollBetrag = j.HabenBetrag = Betrag::ausCent(z.cent);
    j.UstKnt = z.ustKnt;
    if (z.ustSollCent) j.UstSoll = Betrag::ausCent(z.ustSollCent);
    if (z.ustHabenCent) j.UstHaben = Betrag::ausCent(z.ustHabenCent);
    b.journal().haengeAn(j);
  }
  schreibe(dir / "ustmeldung3.txt", zeilen("Zeile", 20));
  schreibe(dir / "ustmeldung5.txt", zeilen("Mai", 5));
  schreibe(dir / "ustmeldung6.txt", zeilen("Juni", 9));
  schreibe(dir / "ustmeldung9.txt", zeilen("Sept", 5));
  std::string dezember = "Dez 1\r\n\xDC" "berschu\xDF 2\r\n";  // "Überschuß 2" in Windows-1252
  for (int i = 3; i <= 12; ++i) dezember += "Dez " + std::to_string(i) + (i < 12 ? "\r\n" : "");
  schreibe(dir / "ustmeldung12.txt", dezember);
}

void pruefeDateien(const fs::path& dir, const std::string& art) {
  EXPECT_EQ(leseDatei(dir / "UST Voranmeldung.txt"), erwartet("ig_" + art + ".txt"));
  for (int monat : {3, 6, 9, 12})
    EXPECT_EQ(leseDatei(dir / ("ustmeldung" + std::to_string(monat) + ".txt")),
              erwartet("ig_" + art + "_ustmeldung" + std::to_string(monat) + ".txt"))
        << art << " " << monat;
  if (art == "monat") EXPECT_EQ(leseDatei(dir / "ustmeldung5.txt"), erwartet("ig_monat_ustmeldung5.txt"));
  else EXPECT_EQ(leseDatei(dir / "ustmeldung5.txt"), zeilen("Mai", 5));
  EXPECT_FALSE(fs::exists(dir / "ustmeldung1.txt"));
}

// The period mode comes from the option, else from [Einstellungen] Monatsberechnung; a second
// run leaves every file as the first one wrote it.
TEST(IgErwerb, PeriodenAusOptionOderEinstellungUndZweiterLaufGleich) {
  struct Fall {
    bool einstellungMonatlich;
    std::vector<std::string> aufruf;
    std::string art;
  };
  const std::vector<Fall> faelle = {
      {false, {"ig"}, "quartal"},
      {true, {"ig"}, "monat"},
      {true, {"ig", "--quartal"}, "quartal"},
      {false, {"ig", "--monatlich"}, "monat"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.art + (f.einstellungMonatlich ? " (Einstellung monatlich)" : " (Einstellung quartalsweise)"));
    test::TempVerzeichnis dir;
    legeJahrAn(dir, f.einstellungMonatlich);
    for (int lauf = 1; lauf <= 2; ++lauf) {
      const Ergebnis e = lxcli(dir, f.aufruf);
      ASSERT_EQ(e.status, 0) << e.fehler;
      EXPECT_EQ(e.aus, kMeldung);
      pruefeDateien(dir, f.art);
    }
    EXPECT_EQ(igProzent(IniDatei(dir)), 13);
  }
}

// No VAT accounts, no rate, no client name and no journal line: the year is 1899, the client the
// default name, the further rate 0 % (and the key is written), no "UST-Knt:" line anywhere.
// Acquisitions at 13 % ("*E13") and 4,9 % ("*E49") get lines of their own where they exist:
// 1.000,00 at 13 % is 130,00, 200,00 at 4,9 % is 9,80; in the quarter and in the year.
TEST(IgErwerb, DreizehnUndVierKommaNeunProzent) {
  test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen"}).status, 0);
  {
    IniDatei ini(dir);
    Buecher b(dir, tabellenpasswort(ini));
    for (auto [knr, cent, tag] : {std::tuple{"5400*E13", 100000, 10}, {"5400*E49", 20000, 12}}) {
      JournalZeile j;
      j.Bnr = tag;
      j.Ok = "=";
      j.Datum = d(tag, 2, 2026);
      j.SollKnt = knr;
      j.HabenKnt = "2800";
      j.SollBetrag = j.HabenBetrag = Betrag::ausCent(cent);
      b.journal().haengeAn(j);
    }
  }
  ASSERT_EQ(lxcli(dir, {"ig", "--quartal"}).status, 0);
  const std::string bericht = textAusDatei(leseDatei(dir.pfad() / "UST Voranmeldung.txt"));
  for (const char* zeile : {"          I.g.Erwerbsteuer 13%:        1.000,00          130,00\r\n",
                            "          I.g.Erwerbsteuer4,9%:          200,00            9,80\r\n"}) {
    const size_t erste = bericht.find(zeile);
    ASSERT_NE(erste, std::string::npos) << zeile << bericht;
    EXPECT_NE(bericht.find(zeile, erste + 1), std::string::npos) << "Jahr: " << zeile;
  }
}

TEST(IgErwerb, LeeresJournalOhneEinstellungen) {
  test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen"}).status, 0);
  schreibe(dir.pfad() / "Talpo.Ini", "[Einstellungen]\r\nAutoinsert=1\r\n");
  const Ergebnis e = lxcli(dir, {"ig"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus, kMeldung);

  const std::string b(10, ' ');
  std::string soll = b + "Buchhaltung 1899 Mandant" + std::string(86 - 7, ' ') + "\r\n" + b + std::string(91, '=') + "\r\n";
  const std::string null = b + "UST-Vorauszahlung(+)   " + std::string(26, ' ') + "0,00\r\n";
  for (int m : {3, 6, 9, 12}) soll += b + "Monat " + std::to_string(m) + "\r\n" + null;
  const std::string nullen = std::string(11, ' ') + "0,00 " + std::string(11, ' ') + "0,00\r\n";
  soll += "\r\n\r\n" + b + "Monat 1-12\r\n" + b + "I.g.Erwerbsteuer 10%: " + nullen + b + "I.g.Erwerbsteuer 20%: " +
          nullen + b + "I.g.Erwerbsteuer  0%: " + nullen + b + "I.g.Erwerbsteuer SUM: " + std::string(11, ' ') +
          "0,00\r\n\r\n" + null;
  EXPECT_EQ(leseDatei(dir.pfad() / "UST Voranmeldung.txt"), soll);
  EXPECT_EQ(IniDatei(dir).lies("Einstellungen", "IGprozent"), "0");
}

// A VAT return of n lines keeps its first 14 at most, is filled with empty lines up to 15 (or
// gets 6 when it has up to 9), then the four acquisition lines; patched again, it stays.
TEST(IgErwerb, UstMeldungErgaenzenBeiJederLaenge) {
  const std::vector<std::string> vier = {"          I.g.Erwerbsteuer 10%:            1,00            0,10",
                                         "          I.g.Erwerbsteuer 20%:            0,00            0,00",
                                         "          I.g.Erwerbsteuer  7%:            0,00            0,00",
                                         "          I.g.Erwerbsteuer sum:            1,00            0,10"};
  std::string anhang;
  for (const std::string& z : vier) anhang += z + "\r\n";
  struct Fall {
    int zeilen;
    int behalten;
    int leer;
  };
  for (const Fall& f : std::vector<Fall>{{0, 0, 6}, {5, 5, 6}, {8, 8, 6}, {9, 9, 6}, {10, 10, 5}, {14, 14, 1}, {15, 14, 1}, {20, 14, 1}}) {
    SCOPED_TRACE(f.zeilen);
    std::string soll = zeilen("Z", f.behalten);
    for (int i = 0; i < f.leer; ++i) soll += "\r\n";
    soll += anhang;
    const std::string einmal = ergaenzeUstMeldung(zeilen("Z", f.zeilen), vier);
    EXPECT_EQ(einmal, soll);
    EXPECT_EQ(ergaenzeUstMeldung(einmal, vier), soll);
  }
  // Lines ended by LF alone or by nothing at the end read the same.
  EXPECT_EQ(ergaenzeUstMeldung("Z 1\nZ 2", vier), ergaenzeUstMeldung("Z 1\r\nZ 2\r\n", vier));
}

// The report file cannot be written: the command fails with the reason and shows no message.
TEST(IgErwerb, BerichtNichtSchreibbar) {
  test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen"}).status, 0);
  fs::create_directory(dir.pfad() / "UST Voranmeldung.txt");
  const Ergebnis e = lxcli(dir, {"ig"});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.aus, "");
  EXPECT_NE(e.fehler, "");
  EXPECT_EQ(lxcli(dir, {"ig", "--monatlich", "--quartal"}).status, 2);
  EXPECT_EQ(lxcli(dir, {"ig", "--pdf"}).status, 2);
}

}  // namespace
}  // namespace lx
