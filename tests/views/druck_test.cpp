// The prints of the journal, ledger and chart views against checked-in pages, byte for byte.
// LX_ERWARTET_SCHREIBEN=1 writes the expected files anew (look at the diff before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/rueckfrage.h"
#include "data/dateien.h"
#include "data/inidatei.h"
#include "hilfen/tempverzeichnis.h"
#include "views/ansichten.h"
#include "views/journaldruck.h"
#include "views/musterbuecher.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

const fs::path kErwartet = fs::path(QUELL_VERZEICHNIS) / "tests/views/erwartet";

void vergleiche(const std::string& datei, const std::string& inhalt) {
  if (std::getenv("LX_ERWARTET_SCHREIBEN")) {
    std::ofstream(kErwartet / datei, std::ios::binary) << inhalt;
    return;
  }
  EXPECT_EQ(leseDatei(kErwartet / datei), inhalt) << datei;
}

std::string alsDatei(const Berichtsseite& s) { return s.text() + "\n"; }

class Druck : public ::testing::Test {
 protected:
  void SetUp() override {
    test::legeMusterbuecherAn(dir);
    b.emplace(dir.pfad(), "tomek");
    a.emplace(*b, dir.pfad(), r);
  }
  test::TempVerzeichnis dir;
  SkriptRueckfrage r;
  std::optional<Buecher> b;
  std::optional<Ansichten> a;
  const Druckzeit zeit = test::festeDruckzeit();
};

TEST_F(Druck, JournalInSeinenModi) {
  struct Fall {
    int modus;
    const char* datei;
  };
  for (const Fall& f : {Fall{0, "journal_modus0.txt"}, Fall{1, "journal_modus1.txt"}, Fall{2, "journal_modus2.txt"},
                        Fall{4, "journal_ab4.txt"}}) {
    const Berichtsseite s = a->druckeJournal(f.modus, zeit);
    vergleiche(f.datei, alsDatei(s));
    EXPECT_EQ(s.jobTitel(), "Talpo-Journal");
    EXPECT_EQ(s.ausrichtung(), Ausrichtung::Querformat);
    EXPECT_EQ(a->journal().druckModus, 0);
  }
  EXPECT_TRUE(r.protokoll.empty());
}

TEST_F(Druck, KopfzeileOhneMandantschluesselBeginntNichtMitEinemErfundenenNamen) {
  // The settings file names no client: the headings start with the empty name, as the
  // settings window shows it, not with a default of their own.
  IniDatei(dir.pfad()).loescheSektion("Mandant");
  EXPECT_EQ(a->druckeJournal(0, zeit).zeilen().front().text, "   -   JOURNAL");
  EXPECT_EQ(a->druckeKontoplan(0, zeit).seite.zeilen().front().text, "   -   KONTOPLAN");
  // With a window that holds a name not yet saved, the headings take that name.
  a->ereignisse.mandant = [] { return std::string("Neu & Söhne"); };
  EXPECT_EQ(a->druckeJournal(0, zeit).zeilen().front().text, "Neu & Söhne   -   JOURNAL");
  EXPECT_EQ(a->druckeKonto(zeit).zeilen().front().text.rfind("Neu & Söhne", 0), 0u);
}

TEST_F(Druck, JournalSaldopruefungMeldetUngleicheSeiten) {
  // A posted line whose sides differ by one cent; the prepared line's amounts never count.
  JournalZeile z = b->journal().lese(5);
  z.HabenBetrag = test::eur(49999);
  b->journal().schreibe(5, z);
  const Berichtsseite s = a->druckeJournal(2, zeit);
  EXPECT_EQ(s.zeilen().back().text, "Journal gedruckt am 14.03.2026 um 09:05:07 Saldoprüfung: FEHLER !!");
  EXPECT_EQ(r.texte(SkriptRueckfrage::Eintrag::Art::Meldung),
            std::vector<std::string>{"Saldoprüfung FALSCH! Buchungen rückgängig machen und neu buchen."});
}

TEST_F(Druck, JournalAbBuchungsnummerNachDerEingabe) {
  struct Fall {
    std::optional<std::string> eingabe;  // nullopt: the box is cancelled
    std::optional<int> zeilen;           // journal lines printed; nullopt: nothing printed
  };
  const Fall faelle[] = {
      {"0", std::nullopt}, {"2", 6}, {"-5", 6}, {std::nullopt, 6}, {"4", 3}, {"6", 1}, {"abc", 0}, {"99999999999", 0},
  };
  for (const Fall& f : faelle) {
    r.protokoll.clear();
    r.eingaben = {f.eingabe};
    const auto s = a->druckeJournalAbBnr(zeit);
    EXPECT_EQ(r.texte(SkriptRueckfrage::Eintrag::Art::Eingabe),
              std::vector<std::string>{"Journaldruck ab Buchungsnummer | bnr ?"});
    ASSERT_EQ(s.has_value(), f.zeilen.has_value()) << f.eingabe.value_or("(abgebrochen)");
    if (s) {
      EXPECT_EQ(static_cast<int>(s->zeilen().size()) - 5, *f.zeilen) << f.eingabe.value_or("(abgebrochen)");
    }
  }
}

TEST_F(Druck, KontenInDenDreiModi) {
  vergleiche("konten_modus2.txt", alsDatei(a->druckeAlleKonten(zeit)));
  // After printing all accounts the ledger stands on the last account.
  EXPECT_EQ(a->konto().konto()->Knr, "9000");
  vergleiche("konten_modus1.txt", alsDatei(a->druckeAlleKontenAusserBundK(zeit)));
  a->kontoplan().setzeSuchwort("2000");
  vergleiche("konten_modus3.txt", alsDatei(a->druckeKonto(zeit)));
  EXPECT_EQ(a->konto().druckModus, 0);

  // An account without ledger lines alone: title and closing line only.
  a->kontoplan().setzeSuchwort("7000");
  const Berichtsseite leer = a->druckeKonto(zeit);
  ASSERT_EQ(leer.zeilen().size(), 3u);
  EXPECT_EQ(leer.zeilen()[1].text, "");

  a->druckeEinzelkonto();
  EXPECT_EQ(r.texte(SkriptRueckfrage::Eintrag::Art::Meldung),
            std::vector<std::string>{"Verwende \"Druck-Symbol\" im Hauptbuch!"});
}

TEST_F(Druck, ZeilenweiseGehenDieselbenZeilenHinausWieAufDieSeite) {
  // Handed out one by one (to standard output, a file, the printer) the lines and their formats
  // are those of the page kept whole, and the page keeps none of them.
  struct Fall {
    const char* name;
    std::function<Berichtsseite(const Zeilenabnehmer&)> drucke;
  };
  a->kontoplan().setzeSuchwort("2000");
  const Fall faelle[] = {
      {"Journal 0", [&](const Zeilenabnehmer& ab) { return a->druckeJournal(0, zeit, ab); }},
      {"Journal ab 4", [&](const Zeilenabnehmer& ab) { return a->druckeJournal(4, zeit, ab); }},
      {"Alle Konten", [&](const Zeilenabnehmer& ab) { return a->druckeAlleKonten(zeit, ab); }},
      {"Ohne B und K", [&](const Zeilenabnehmer& ab) { return a->druckeAlleKontenAusserBundK(zeit, ab); }},
  };
  for (const Fall& f : faelle) {
    const Berichtsseite ganz = f.drucke({});
    std::vector<Berichtszeile> einzeln;
    const Berichtsseite leer = f.drucke([&](const Berichtsseite& s, const Berichtszeile& z) {
      EXPECT_EQ(s.jobTitel(), ganz.jobTitel()) << f.name;
      EXPECT_EQ(s.ausrichtung(), ganz.ausrichtung()) << f.name;
      einzeln.push_back(z);
    });
    EXPECT_TRUE(leer.zeilen().empty()) << f.name;
    ASSERT_EQ(einzeln.size(), ganz.zeilen().size()) << f.name;
    for (size_t i = 0; i < einzeln.size(); ++i) {
      EXPECT_EQ(einzeln[i].text, ganz.zeilen()[i].text) << f.name << " Zeile " << i;
      EXPECT_EQ(einzeln[i].format, ganz.zeilen()[i].format) << f.name << " Zeile " << i;
    }
  }
}

TEST_F(Druck, KontenKopfFettUndSpaltenGrauBleibenStehen) {
  const Berichtsseite s = a->druckeAlleKonten(zeit);
  const auto& z = s.zeilen();
  EXPECT_EQ(z[0].format.groesse, 20);
  EXPECT_EQ(z[1].format, (Zeichenformat{9, false, kSchwarz}));  // the first empty line: page font
  EXPECT_EQ(z[2].format, (Zeichenformat{10, true, kSchwarz}));   // first account heading
  EXPECT_EQ(z[3].format, (Zeichenformat{10, true, kGrau}));      // its column line
  // Not set back: the closing line and the next heading stay grey, 10 points, bold.
  EXPECT_EQ(z.back().format, (Zeichenformat{10, true, kGrau}));
}

TEST_F(Druck, KontoplanMitCsv) {
  const Kontoplandruck gesamt = a->druckeKontoplan(0, zeit);
  vergleiche("kontoplan_modus0.txt", alsDatei(gesamt.seite));
  vergleiche("kontoplan.csv", gesamt.csv);
  EXPECT_EQ(gesamt.seite.jobTitel(), "Talpo-Kontoplan");
  EXPECT_EQ(gesamt.seite.ausrichtung(), Ausrichtung::Hochformat);
  EXPECT_EQ(a->kontoplan().aktuell()->Knr, "9000");  // the walk leaves the cursor on the last account

  const Kontoplandruck gruppen = a->druckeKontoplan(1, zeit);
  vergleiche("kontoplan_modus1.txt", alsDatei(gruppen.seite));
  EXPECT_EQ(gruppen.csv, gesamt.csv);  // every account, whatever the mode

  schreibeKontoplanCsv(dir.pfad(), gruppen.csv);
  EXPECT_EQ(leseDatei(dir.pfad() / "kontoplan.csv"), gesamt.csv);
}

TEST_F(Druck, Gruppensummen) {
  Berichtsseite s = gruppensummenDruck(b->kontenplan(), "Muster GmbH", "C:\\Buchhaltung\\LX2026", zeit);
  vergleiche("gruppensummen.txt", alsDatei(s));
  EXPECT_EQ(s.jobTitel(), "Talpo-Gruppensummen");
}

// Codes 10, 11, 2, 20: each sub-total closes its two-character prefix, the first main group
// gets its line when the second begins, which then has a heading "2:".
TEST(Gruppensummen, ReihenfolgeDerSummenzeilen) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "x");
  Buecher b(dir, "x");
  const std::pair<const char*, int64_t> konten[] = {{"A", 10}, {"B", 11}, {"C", 2}, {"D", 20}, {"E", 0}};
  const char* gruppen[] = {"10", "11", "2", "20", ""};
  for (int i = 0; i < 5; ++i) {
    Konto k;
    k.Knr = konten[i].first;
    k.Gruppe = gruppen[i];
    k.Saldo = Betrag::ausGanzen(konten[i].second);
    k.Budget = Betrag::ausGanzen(100);
    b.kontenplan().einfuegen(k);
  }
  const auto z = gruppensummenDruck(b.kontenplan(), "M", "P", test::festeDruckzeit()).zeilen();
  std::vector<std::string> mitte;
  for (size_t i = 3; i < z.size() - 5; ++i) mitte.push_back(z[i].text);
  // Padded to the widths of the line formats.
  const auto r = [](size_t w, std::string t) { return std::string(w > t.size() ? w - t.size() : 0, ' ') + t; };
  const auto l = [](size_t w, std::string t) { return t + std::string(w > t.size() ? w - t.size() : 0, ' '); };
  const auto gruppe = [&](const char* budget, const char* differenz, const char* saldo, const char* g) {
    return r(14, budget) + " " + r(14, differenz) + "   " + r(14, saldo) + " " + l(14, g);
  };
  const auto unter = [&](const char* s2, const char* code) { return std::string(10, ' ') + r(52, s2) + " " + l(2, code); };
  const std::vector<std::string> erwartet = {
      gruppe("100,00", "90,00", "10,00", "10"),
      unter("10,00", "10"),
      gruppe("100,00", "89,00", "11,00", "11"),
      unter("11,00", "11"),
      r(14, "200,00") + " " + r(14, "179,00") + " 1" + std::string(15, ' ') + r(38, "21,00") + " 1",
      "2:",
      gruppe("100,00", "98,00", "2,00", "2"),
      unter("2,00", "2"),
      gruppe("100,00", "80,00", "20,00", "20"),
      r(62, "20,00") + " 20     " + r(14, "22,00") + " 2",
  };
  EXPECT_EQ(mitte, erwartet);
  EXPECT_EQ(z[z.size() - 4].text, "                  Summe Saldo :          43,00  ");
}

TEST(Gruppensummen, OhneGruppenNurKopfUndSumme) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "x");
  Buecher b(dir, "x");
  Konto k;
  k.Knr = "1";
  k.Saldo = Betrag::ausGanzen(5);
  b.kontenplan().einfuegen(k);
  const auto s = gruppensummenDruck(b.kontenplan(), "M", "P", test::festeDruckzeit());
  ASSERT_EQ(s.zeilen().size(), 8u);
  EXPECT_EQ(s.zeilen()[4].text, "                  Summe Saldo :           0,00  ");
}

}  // namespace
}  // namespace lx
