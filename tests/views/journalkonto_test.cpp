// The journal's searches and go-to, its click that selects accounts, and the ledger view.
#include <gtest/gtest.h>

#include "app/rueckfrage.h"
#include "hilfen/tempverzeichnis.h"
#include "views/ansichten.h"
#include "views/musterbuecher.h"

namespace lx {
namespace {

// Fixture with sample books in a temporary directory and the views over them. Members are built in
// SetUp in order: the files are laid out, then the books are opened, then the views are built over
// the books and the script answerer r. Because b and a are declared after dir and r, they are
// destroyed first, so the views never outlive the books or the files.
class Ansicht : public ::testing::Test {
 protected:
  void SetUp() override {
    test::legeMusterbuecherAn(dir);
    b.emplace(dir.pfad(), "tomek");
    a.emplace(*b, dir.pfad(), r);
  }
  // Shorthand for the journal view held by the views.
  JournalAnsicht& j() { return a->journal(); }
  test::TempVerzeichnis dir;
  SkriptRueckfrage r;
  // Kept in optionals so they can be built in SetUp, after the directory holds the sample books.
  std::optional<Buecher> b;
  std::optional<Ansichten> a;
};

// Only a decimal comma counts, so "1.200,00" is plain text. Amounts are kept in ten-thousandths:
// "1,23450" gives 12345, while "1,234567" still reads as an amount but yields no value. " -12,5 "
// is trimmed and gives -1250 cents.
TEST(Suchbetrag, NurDezimalkommaOhneTausenderpunkt) {
  struct Fall {
    const char* text;
    bool istBetrag;
    std::optional<Betrag> betrag;
  };
  const Fall faelle[] = {
      {"200,00", true, test::eur(20000)}, {" -12,5 ", true, test::eur(-1250)}, {"7", true, test::eur(700)},
      {",5", true, test::eur(50)},        {"1.200,00", false, std::nullopt},  {"HONORAR", false, std::nullopt},
      {"", false, std::nullopt},          {"1,234567", true, std::nullopt},   {"1,23450", true, Betrag::ausZehntausendstel(12345)},
  };
  // Each text is read on its own; no state passes between cases.
  for (const Fall& f : faelle) {
    const Suchbetrag s = leseSuchbetrag(f.text);
    EXPECT_EQ(s.istBetrag, f.istBetrag) << f.text;
    EXPECT_EQ(s.betrag, f.betrag) << f.text;
  }
}

TEST_F(Ansicht, SucheRueckwaertsNachBetragUndText) {
  struct Fall {
    const char* text;
    bool vomNeuesten;
    bool gefunden;
    int64_t position;
  };
  // The cases run in order and share the journal's position, so each search starts where the one
  // before it stopped.
  const Fall faelle[] = {
      {"200,00", true, true, 4},     // UstHaben of line 4
      {"1.200,00", true, false, 1},  // with a thousands point: a text no Buchtext contains
      {"honorar", true, true, 4},    // lower case finds any case
      {"eröffnung", true, true, 2},
      {"eröffnung", false, true, 1},  // on from line 2: the line searched from is not tested
      {"eröffnung", false, false, 1},
      {"500", true, true, 5},
      {"11,00", true, false, 1},  // only on the prepared last line, where the search starts
  };
  for (const Fall& f : faelle) {
    j().setzeSucheText(f.text);
    // Either from the newest line, or on towards older lines from the current position.
    EXPECT_EQ(f.vomNeuesten ? a->journalSucheNeueste() : a->journalSucheWeiter(), f.gefunden) << f.text;
    EXPECT_EQ(j().position(), f.position) << f.text;
    // The booking number box is set to the position that was found.
    EXPECT_EQ(j().sucheBnr(), std::to_string(f.position)) << f.text;
  }
}

// The found line's debit account (5000 here) is selected in the chart and the ledger. It is the
// credit account (2000) instead while the credit box reports focus.
TEST_F(Ansicht, SucheWaehltDasKontoImKontoplan) {
  bool haben = false;
  a->ereignisse.habenKontoHatFokus = [&] { return haben; };
  j().setzeSucheText("Papier");
  a->journalSucheNeueste();
  EXPECT_EQ(a->kontoplan().aktuell()->Knr, "5000");
  EXPECT_EQ(a->konto().konto()->Knr, "5000");
  // Same search again with the credit box focused: only the chosen side changes.
  haben = true;
  a->journalSucheNeueste();
  EXPECT_EQ(a->kontoplan().aktuell()->Knr, "2000");
}

// Enter searches from the newest line while the journal is at its start, and otherwise goes on
// from the current line. A search that finds nothing puts the journal back at its start.
TEST_F(Ansicht, EnterSuchtVomNeuestenNurAmAnfang) {
  j().setzeSucheText("ERÖFFNUNG");
  EXPECT_TRUE(j().amAnfang());  // just opened
  EXPECT_TRUE(a->journalSucheEnter());
  EXPECT_EQ(j().position(), 2);
  EXPECT_TRUE(a->journalSucheEnter());
  EXPECT_EQ(j().position(), 1);
  EXPECT_FALSE(a->journalSucheEnter());  // runs past the first line
  EXPECT_TRUE(j().amAnfang());
  EXPECT_TRUE(a->journalSucheEnter());  // so the next Enter starts from the newest line again
  EXPECT_EQ(j().position(), 2);
}

TEST_F(Ansicht, GeheZuBuchungsnummer) {
  const std::pair<const char*, int64_t> faelle[] = {{"3", 3}, {"", 7}, {"99", 1}, {"03", 1}, {"6", 6}, {"x", 1}};
  for (const auto& [text, position] : faelle) {
    a->journalSucheBnr(text);
    EXPECT_EQ(j().position(), position) << text;
  }
}

// Each click on booking 3 swaps between its debit account 5000 and its credit account 2000. It
// also releases the frozen choice, marks booking 3's row in the ledger and calls kontoplanZeigen
// once.
TEST_F(Ansicht, KlickWechseltZwischenSollUndHaben) {
  int zeigen = 0;
  a->ereignisse.kontoplanZeigen = [&] { ++zeigen; };
  a->setzeFixeKontowahl(true);
  a->kontoplan().setzeSuchwort("9000");
  // Frozen: moving the chart to 9000 leaves the ledger where it was.
  EXPECT_EQ(a->konto().konto()->Knr, "2000");  // frozen on the first account

  a->journalKlick(3);
  EXPECT_EQ(a->kontoplan().aktuell()->Knr, "5000");
  EXPECT_FALSE(a->konto().fixeKontowahl());
  EXPECT_EQ(a->konto().konto()->Knr, "5000");
  EXPECT_EQ(a->konto().zeile(*a->konto().markierteZeile()).Bnr, 3);
  a->journalKlick(3);
  EXPECT_EQ(a->kontoplan().aktuell()->Knr, "2000");
  EXPECT_EQ(a->konto().zeile(*a->konto().markierteZeile()).Bnr, 3);
  a->journalKlick(3);
  EXPECT_EQ(a->kontoplan().aktuell()->Knr, "5000");
  EXPECT_EQ(zeigen, 3);

  a->journalKlick(7);  // the prepared line: nothing happens
  EXPECT_EQ(a->kontoplan().aktuell()->Knr, "5000");
  EXPECT_EQ(a->kontoplan().suchwort(), "5000");
  EXPECT_EQ(zeigen, 3);
}

// Without a frozen choice the ledger follows the chart's cursor. Once frozen, only the ledger's
// own list or its prefix box changes it: an empty choice keeps the account, and "25" picks 2500.
TEST_F(Ansicht, HauptbuchFolgtDemKontoplanOderBleibtStehen) {
  KontoAnsicht& k = a->konto();
  EXPECT_EQ(k.kontoWahl(), "KONTOWAHL");
  a->kontoplan().setzeSuchwort("2700");
  EXPECT_EQ(k.konto()->Knr, "2700");
  ASSERT_EQ(k.zeilenAnzahl(), 2);
  EXPECT_EQ(k.zeile(0).Bnr, 6);  // newest first
  EXPECT_EQ(k.zeile(1).Bnr, 2);

  a->setzeFixeKontowahl(true);
  a->kontoplan().setzeSuchwort("4000");
  EXPECT_EQ(k.konto()->Knr, "2700");
  k.waehleAusListe("");
  EXPECT_EQ(k.konto()->Knr, "2700");
  k.waehleAusListe("3500");
  EXPECT_EQ(k.konto()->Knr, "3500");
  k.setzeKontoWahl("99");  // no account begins with it: the shown one stays
  EXPECT_EQ(k.konto()->Knr, "3500");
  EXPECT_EQ(k.kontoWahl(), "99");
  k.setzeKontoWahl("25");
  EXPECT_EQ(k.konto()->Knr, "2500");

  // An account without ledger lines has no marked row, and marking booking 1 fails.
  k.setzeKontoWahl("7000");
  EXPECT_EQ(k.zeilenAnzahl(), 0);
  EXPECT_FALSE(k.markierteZeile());
  EXPECT_FALSE(k.markiereBnr(1));

  // Dragging a ledger row moves the journal to its booking.
  k.setzeKontoWahl("2000");
  // Row 2 of 2000's ledger, newest first, is booking 3.
  a->kontoZeileGezogen(2);
  EXPECT_EQ(j().sucheBnr(), "3");
  EXPECT_EQ(j().position(), 3);
}

// Rereading picks up both the changed balance and the new row 8, giving three rows. The mark goes
// back from row 1 to row 0.
TEST_F(Ansicht, NeuLesenZeigtDenNeuenSaldo) {
  a->kontoplan().setzeSuchwort("9000");
  Konto k = *b->kontenplan().finde("9000");
  k.Saldo = test::eur(-999);
  b->kontenplan().aendern("9000", k);
  KontenZeile z;
  z.Knr = "9000";
  z.Bnr = 8;
  z.Saldo = k.Saldo;
  b->konten().einfuegen(z);
  a->konto().markiereZeile(1);
  a->konto().neuLesen();
  EXPECT_EQ(a->konto().konto()->Saldo, test::eur(-999));
  EXPECT_EQ(a->konto().zeilenAnzahl(), 3);
  EXPECT_EQ(a->konto().markierteZeile(), 0);
}

// After a posting the ledger view looks up only the booking numbers the ledger changed; its rows
// must still be exactly those a view opened afresh on the account shows.
TEST_F(Ansicht, NeuLesenNachAenderungenWieFrischGelesen) {
  KontoAnsicht& k = a->konto();
  a->kontoplan().setzeSuchwort("2700");
  const auto bnrs = [](const KontoAnsicht& v) {
    std::vector<int32_t> aus;
    for (int64_t i = 0; i < v.zeilenAnzahl(); ++i) aus.push_back(v.zeile(i).Bnr);
    return aus;
  };
  // Rereads the watched view, by neuLesen or by following the chart, then compares it row by row
  // with a view opened afresh on 2700.
  const auto wieFrisch = [&](const char* schritt, bool ausDemKontoplan = false) {
    if (ausDemKontoplan)
      k.folgeKontoplan("2700");  // the chart's cursor comes back to the shown account
    else
      k.neuLesen();
    KontoAnsicht frisch(*b);
    frisch.setzeKontoWahl("2700");
    EXPECT_EQ(bnrs(k), bnrs(frisch)) << schritt;
  };
  const auto zeile = [](const char* knr, int32_t bnr) {
    KontenZeile z;
    z.Knr = knr;
    z.Bnr = bnr;
    return z;
  };
  // 2700 starts with bookings 6 and 2.
  ASSERT_EQ(bnrs(k), (std::vector<int32_t>{6, 2}));
  b->konten().einfuegen(zeile("2700", 9));
  b->konten().einfuegen(zeile("2700", 4));
  b->konten().einfuegen(zeile("3500", 10));
  wieFrisch("neue Zeilen oben, in der Mitte und auf einem anderen Konto");
  EXPECT_EQ(bnrs(k), (std::vector<int32_t>{9, 6, 4, 2}));
  // loescheBnr removes booking 6 on every account; loeschen removes only 2700's line of booking 2.
  b->konten().loescheBnr(6);
  b->konten().loeschen("2700", 2);
  wieFrisch("gelöschte Zeilen");
  b->konten().einfuegen(zeile("2700", 3));
  wieFrisch("Kontoplan wieder auf dem Konto", true);
  b->konten().loeschen("2700", 3);
  wieFrisch("wieder gelöscht");
  {
    Buecher::Transaktion t(*b);  // rolled back: the lines come back
    b->konten().loescheBnr(9);
    b->konten().einfuegen(zeile("2700", 11));
  }
  wieFrisch("zurückgerollt");
  EXPECT_EQ(bnrs(k), (std::vector<int32_t>{9, 4}));
  // 1100 inserts; the 550 odd numbers from 101 to 1199 land on 2700, and with 9 and 4 that makes
  // 552 rows.
  for (int32_t bnr = 100; bnr < 1200; ++bnr) b->konten().einfuegen(zeile(bnr % 2 ? "2700" : "3500", bnr));
  wieFrisch("mehr Änderungen als gemerkt");
  EXPECT_EQ(k.zeilenAnzahl(), 552);
  // After the table is emptied and one line is added, only booking 1 is shown, marked as row 0.
  b->konten().leeren();
  b->konten().einfuegen(zeile("2700", 1));
  wieFrisch("geleert");
  EXPECT_EQ(bnrs(k), (std::vector<int32_t>{1}));
  EXPECT_EQ(k.markierteZeile(), 0);
}

TEST_F(Ansicht, ErstesBuchungsdatumInDieEinstellungen) {
  IniDatei ini(dir.pfad());
  // The sample journal's first booking date is written into the settings and read back by
  // buchung1.
  merkeErstesBuchungsdatum(b->journal(), ini);
  EXPECT_EQ(buchung1(ini), *Datum::aus(2026, 1, 2));
}

}  // namespace
}  // namespace lx
