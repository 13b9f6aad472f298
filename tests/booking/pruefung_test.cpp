// The checks run when a field of the booking window is left: derived amounts, VAT, balances,
// classification, colours and the one text of the message line.
#include <tuple>

#include "booking/buchen_hilfen.h"
#include "data/text.h"

namespace lx::test {
namespace {

std::string text(const BetragFeld& b) { return formatiere(b, BetragFormat::Tausender); }

struct Fall {
  const char* name;
  Eingabe eingabe;
  const char* meldung;
  const char* soll;
  const char* haben;
  const char* ustSoll;
  const char* ustHaben;
  Farbe farbeSoll = Farbe::Aqua;
  Farbe farbeHaben = Farbe::Aqua;
};

const Datum kTag = tag("05.01.2026");

TEST_F(BuchenTest, EingabenWerdenGeprueftUndEingeordnet) {
  const Fall faelle[] = {
      {"Ausgabe 120 brutto zu 20 % von der Bank",
       {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("120"), .Datum = kTag},
       " A U S G A B E oder W E", "100,00", "120,00", "20,00", "", Farbe::Lime},
      {"Einnahme 110 brutto zu 10 % auf die Bank",
       {.SollKnt = "1100", .HabenKnt = "4010", .SollBetrag = eur("110"), .Datum = kTag},
       " E I N N A H M E", "110,00", "100,00", "", "10,00", Farbe::Aqua, Farbe::Lime},
      {"Brutto 1,10: netto gerundet wie auf dem Beleg",
       {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("1,10"), .Datum = kTag},
       " A U S G A B E oder W E", "0,92", "1,10", "0,18", "", Farbe::Lime},
      {"Netto 0,91 ergibt 1,09 brutto und wieder 0,91 netto",
       {.SollKnt = "7200", .HabenKnt = "1100", .SollBetrag = eur("0,91"), .Datum = kTag},
       " A U S G A B E oder W E", "0,91", "1,09", "0,18", "", Farbe::Lime},
      {"Negativer Betrag wird positiv",
       {.SollKnt = "1100", .HabenKnt = "4000", .SollBetrag = eur("-120"), .Datum = kTag},
       " E I N N A H M E", "120,00", "100,00", "", "20,00", Farbe::Aqua, Farbe::Lime},
      {"Umbuchung ohne Steuer",
       {.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("50"), .Datum = kTag},
       " U M B U C H U N G", "50,00", "50,00", "", "0,00"},
      {"Bank an Bank",
       {.SollKnt = "1100", .HabenKnt = "1200", .SollBetrag = eur("50"), .Datum = kTag},
       "WARNUNG: Soll- und Haben-Konto ist ein B-Konto", "50,00", "50,00", "", "0,00"},
      {"Gutschrift auf Einnahme",
       {.SollKnt = "4000", .HabenKnt = "1100", .HabenBetrag = eur("12"), .Datum = kTag},
       "W: GUTSCHRIFT auf EINNAHME (=AUSGABE)", "10,00", "12,00", "2,00", "", Farbe::Lime},
      {"Gutschrift auf Ausgabe",
       {.SollKnt = "1100", .HabenKnt = "7200", .SollBetrag = eur("12"), .Datum = kTag},
       "W: GUTSCHRIFT auf AUSGABE (=EINNAHME)", "12,00", "10,00", "", "2,00", Farbe::Aqua, Farbe::Lime},
      {"Eröffnung ohne Steuer auch auf EA-Konto",
       {.SollKnt = "7200", .HabenKnt = "9000", .SollBetrag = eur("50"), .Datum = kTag},
       " Eröffnung-/Abschlußbuchung (ohne autom. Ust Berechnung)", "50,00", "50,00", "", "0,00"},
      {"Kassa unter 0",
       {.SollKnt = "7780", .HabenKnt = "1000", .HabenBetrag = eur("0,01"), .Datum = kTag},
       "FEHLER: Saldo KASSA-KONTO kleiner 0 !", "0,01", "0,01", "", "0,00", Farbe::Lime},
      {"Geschütztes Soll-Konto geht vor",
       {.SollKnt = "9900", .HabenKnt = "1000", .SollBetrag = eur("5"), .Datum = kTag},
       "FEHLER: Soll Konto ist geschützt", "5,00", "5,00", "", "0,00"},
      {"Geschütztes Haben-Konto",
       {.SollKnt = "1000", .HabenKnt = "9900", .SollBetrag = eur("5"), .Datum = kTag},
       "FEHLER: Haben Konto ist geschützt", "5,00", "5,00", "", "0,00"},
      {"Betrag null", {.SollKnt = "1100", .HabenKnt = "4000", .SollBetrag = eur("0"), .Datum = kTag},
       "FEHLER: Betrag darf nicht negativ oder null sein", "0,00", "0,00", "", "0,00", Farbe::Aqua, Farbe::Lime},
      {"Zwei EA-Konten", {.SollKnt = "7200", .HabenKnt = "4000", .SollBetrag = eur("12"), .Datum = kTag},
       "FEHLER: Nur ein EA Konto erlaubt", "12,00", "10,00", "", "2,00", Farbe::Lime, Farbe::Lime},
      {"Gleiche Konten mit Betrag",
       {.SollKnt = "1100", .HabenKnt = "1100", .SollBetrag = eur("12"), .Datum = kTag},
       "FEHLER: Soll u. Haben Konto darf nicht gleich sein", "12,00", "12,00", "", "0,00"},
      {"Frische Zeile", {.SollKnt = "1100", .HabenKnt = "1100", .Datum = kTag},
       "F: Bitte neue Buchung eingeben", "", "", "", "0,00"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    JournalZeile& z = m->zeile();
    z.SollBetrag.reset();
    z.HabenBetrag.reset();
    gibEin(*m, f.eingabe);
    EXPECT_EQ(meldung(), f.meldung);
    EXPECT_EQ(text(z.SollBetrag), f.soll);
    EXPECT_EQ(text(z.HabenBetrag), f.haben);
    EXPECT_EQ(text(z.UstSoll), f.ustSoll);
    EXPECT_EQ(text(z.UstHaben), f.ustHaben);
    EXPECT_EQ(m->werte().farbeSollBetrag, f.farbeSoll);
    EXPECT_EQ(m->werte().farbeHabenBetrag, f.farbeHaben);
  }
}

TEST_F(BuchenTest, SteuerkontoUndSaldenNachDerBuchung) {
  Konto bank = konto("1100");
  bank.Saldo = eur("1000");
  buecher->kontenplan().aendern("1100", bank);
  Konto aufwand = konto("7200");
  aufwand.Budget = eur("300");
  buecher->kontenplan().aendern("7200", aufwand);
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("120"), .Datum = kTag});
  const JournalZeile& z = m->zeile();
  EXPECT_EQ(z.UstKnt, "2500");
  EXPECT_EQ(z.UstP, 20);
  EXPECT_EQ(text(z.SollSaldo2), "100,00");
  EXPECT_EQ(text(z.HabenSaldo2), "880,00");
  EXPECT_EQ(text(z.UstSaldo2), "20,00");
  EXPECT_EQ(m->werte().sollbudgetP, " 33");
  EXPECT_EQ(m->werte().HabenBudgetP, "");
  // The check saves the line at its start: what it computed reaches the journal by the next run.
  m->SollKntExit();
  EXPECT_EQ(journal(1).UstSoll, eur("20"));

  // Changing the expense account to a money account leaves amounts that no rate explains.
  gibEin(*m, {.SollKnt = "1000"});
  EXPECT_EQ(meldung(), "FEHLER: Beträge oder Konten falsch");
  EXPECT_TRUE(m->zeile().UstKnt.empty());
}

// The net amount taken out of a gross amount was cut to the cent: in about a third of all lines
// the booked VAT was a cent above the receipt's (20,00 at 20 % gave 16,66 + 3,34). Net from gross
// and gross from net now round half away from zero to the cent. Worked out by hand:
// gross / 1,2 or / 1,1, net * 1,2 or * 1,1, then to the cent.
TEST_F(BuchenTest, SteuerAusBruttoWeichtNichtVomBelegAb) {
  struct Brutto {
    const char* gegenKonto;  // 7200 expense at 20 %, 4010 revenue at 10 %
    const char* brutto;
    const char* netto;
    const char* steuer;
  };
  const Brutto faelle[] = {
      {"7200", "20,00", "16,67", "3,33"},     // 16,666…
      {"7200", "2.000,00", "1.666,67", "333,33"},
      {"7200", "1,10", "0,92", "0,18"},       // 0,9166…
      {"7200", "0,03", "0,03", ""},           // 0,025 exactly: half away from zero, not to even; no VAT
      {"7200", "120,00", "100,00", "20,00"},
      {"4010", "1,23", "1,12", "0,11"},       // 1,1181…
      {"4010", "0,99", "0,90", "0,09"},
      {"4010", "0,11", "0,10", "0,01"},
  };
  for (const Brutto& f : faelle) {
    SCOPED_TRACE(std::string(f.gegenKonto) + " " + f.brutto);
    JournalZeile& z = m->zeile();
    z.SollBetrag.reset();
    z.HabenBetrag.reset();
    if (std::string(f.gegenKonto) == "7200") {
      gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur(f.brutto), .Datum = kTag});
      EXPECT_EQ(text(z.SollBetrag), f.netto);
      EXPECT_EQ(text(z.UstSoll), f.steuer);
    } else {
      gibEin(*m, {.SollKnt = "1100", .HabenKnt = "4010", .SollBetrag = eur(f.brutto), .Datum = kTag});
      EXPECT_EQ(text(z.HabenBetrag), f.netto);
      EXPECT_EQ(text(z.UstHaben), f.steuer);
    }
  }
  // Net typed on the EA side: gross = net * (1 + rate), and the check that follows takes the
  // same net amount out of that gross amount again.
  struct Netto {
    const char* netto;
    const char* brutto;
  };
  const Netto netto[] = {{"0,91", "1,09"},      // 1,092
                         {"16,67", "20,00"},    // 20,004
                         {"0,15", "0,18"},      // 0,18 exactly
                         {"1,04", "1,25"}};     // 1,248
  for (const Netto& f : netto) {
    SCOPED_TRACE(f.netto);
    gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .SollBetrag = eur(f.netto), .Datum = kTag});
    EXPECT_EQ(text(m->zeile().HabenBetrag), f.brutto);
    EXPECT_EQ(text(m->zeile().SollBetrag), f.netto);
  }
  // At 10 % the half cent of 0,15 * 1,1 = 0,165 goes away from zero.
  gibEin(*m, {.SollKnt = "1100", .HabenKnt = "4010", .HabenBetrag = eur("0,15"), .Datum = kTag});
  EXPECT_EQ(text(m->zeile().SollBetrag), "0,17");
  EXPECT_EQ(text(m->zeile().HabenBetrag), "0,15");
}

// An EA account with a rate but no VAT account used to pass: posting then wrote no VAT line,
// the bank took the gross amount, the revenue only the net amount.
TEST_F(BuchenTest, SatzOhneSteuerkontoWirdNichtGebucht) {
  {
    Buecher::Transaktion t(*buecher);
    for (auto [knr, typ, satz] : {std::tuple{"4900", "E", 20}, {"7900", "A", 10}, {"7910", "A", 0}}) {
      Konto k;
      k.Knr = knr;
      k.Typ = typ;
      k.UstP = static_cast<int16_t>(satz);
      buecher->kontenplan().einfuegen(k);
    }
    t.bestaetige();
  }
  gibEin(*m, {.SollKnt = "1100", .HabenKnt = "4900", .SollBetrag = eur("1200"), .Datum = kTag});
  EXPECT_EQ(meldung(), "FEHLER: EA-Konto 4900 hat UST 20%, aber kein UST-Konto");
  EXPECT_EQ(meldungsFarben(meldung()).hintergrund, Farbe::Rot);
  m->setzeFokus(Steuerelement::JournalPlus);
  EXPECT_FALSE(m->JournalPlusClick());
  EXPECT_EQ(meldungen().back(), "Bitte zuerst ROTE Fehlermeldungen beseitigen!");
  EXPECT_EQ(buecher->konten().anzahl(), 0);

  gibEin(*m, {.SollKnt = "7900", .HabenKnt = "1100", .HabenBetrag = eur("110")});
  EXPECT_EQ(meldung(), "FEHLER: EA-Konto 7900 hat UST 10%, aber kein UST-Konto");
  // Without a rate there is no VAT to lose; an opening booking takes no VAT either.
  gibEin(*m, {.SollKnt = "7910"});
  EXPECT_EQ(meldung(), " A U S G A B E oder W E");
  gibEin(*m, {.SollKnt = "4900", .HabenKnt = "9000", .SollBetrag = eur("50")});
  EXPECT_EQ(meldung(), " Eröffnung-/Abschlußbuchung (ohne autom. Ust Berechnung)");
}

TEST_F(BuchenTest, KassaDarfGenauAufNullGehen) {
  bucheZeile({.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("10"), .Datum = kTag});
  gibEin(*m, {.SollKnt = "7780", .HabenKnt = "1000", .HabenBetrag = eur("10"), .Datum = kTag});
  EXPECT_EQ(meldung(), " A U S G A B E oder W E");
  gibEin(*m, {.HabenBetrag = eur("10,01")});
  EXPECT_EQ(meldung(), "FEHLER: Saldo KASSA-KONTO kleiner 0 !");
}

TEST_F(BuchenTest, GesichertesDatumUndBuchungsperiode) {
  m->werte().datumGesichert = tag("05.01.2026");
  gibEin(*m, {.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("10"), .Datum = tag("05.01.2026")});
  EXPECT_EQ(meldung(), "FEHLER: Datum gesicherter Buchungen 05.01.2026");
  gibEin(*m, {.Datum = tag("06.01.2026")});
  EXPECT_EQ(meldung(), " U M B U C H U N G");

  // Strict date: the first line may have any month; later lines not go back a month.
  setzeStrengesDatum(*ini, true);
  gibEin(*m, {.Datum = tag("10.02.2026")});
  m->werte().datumVorgaenger = tag("20.03.2026");
  m->SollKntExit();
  EXPECT_EQ(meldung(), " U M B U C H U N G");
  m->setzeFokus(Steuerelement::JournalPlus);
  ASSERT_TRUE(m->JournalPlusClick());
  gibEin(*m, {.SollKnt = "1100", .HabenKnt = "1000", .SollBetrag = eur("1"), .Datum = tag("31.01.2026")});
  EXPECT_EQ(meldung(), "FEHLER: Datum liegt nicht in Buchungsperiode");
  EXPECT_EQ(m->werte().farbeDatum, Farbe::Gelb);
  gibEin(*m, {.Datum = tag("01.02.2026")});
  EXPECT_EQ(meldung(), " U M B U C H U N G");
  EXPECT_EQ(m->werte().farbeDatum, Farbe::Gelb);  // still before the last posted date
  gibEin(*m, {.Datum = tag("10.02.2026")});
  EXPECT_EQ(m->werte().farbeDatum, Farbe::Aqua);
}

// A date outside the business year (the year of the journal's first line) passed the strict
// check, which compares months only: 15.01.2027 and 15.06.2025 in the 2026 books. It is refused
// under the strict check and warned about (yellow) without it; the first line may have any year.
TEST_F(BuchenTest, DatumAusserhalbDesBuchungsjahres) {
  gibEin(*m, {.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("10"), .Datum = tag("15.06.2031")});
  EXPECT_EQ(meldung(), " U M B U C H U N G");  // the first line sets the year
  gibEin(*m, {.Datum = tag("05.01.2026")});
  m->setzeFokus(Steuerelement::JournalPlus);
  ASSERT_TRUE(m->JournalPlusClick());

  struct Fall {
    const char* datum;
    bool streng;
    const char* meldung;
    Farbe farbe;
  };
  const Fall faelle[] = {
      {"15.01.2027", true, "FEHLER: Datum liegt nicht in Buchungsperiode", Farbe::Gelb},
      {"15.06.2025", true, "FEHLER: Datum liegt nicht in Buchungsperiode", Farbe::Gelb},
      {"31.12.2026", true, " U M B U C H U N G", Farbe::Aqua},
      {"15.01.2027", false, "W: Datum liegt nicht im Buchungsjahr 2026", Farbe::Gelb},
      {"15.06.2025", false, "W: Datum liegt nicht im Buchungsjahr 2026", Farbe::Gelb},
      {"05.01.2026", false, " U M B U C H U N G", Farbe::Aqua},
  };
  gibEin(*m, {.SollKnt = "1100", .HabenKnt = "1000", .SollBetrag = eur("1")});
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.datum) + (f.streng ? " streng" : ""));
    setzeStrengesDatum(*ini, f.streng);
    gibEin(*m, {.Datum = tag(f.datum)});
    EXPECT_EQ(meldung(), f.meldung);
    EXPECT_EQ(m->werte().farbeDatum, f.farbe);
  }
  // An error still wins over the warning; the warning does not stop posting.
  gibEin(*m, {.Datum = tag("15.01.2027"), .Anr = KleinFeld(1)});
  gibEin(*m, {.SollBetrag = eur("0")});
  EXPECT_EQ(meldung(), "FEHLER: Betrag darf nicht negativ oder null sein");
  gibEin(*m, {.SollBetrag = eur("1")});
  m->setzeFokus(Steuerelement::JournalPlus);
  EXPECT_TRUE(m->JournalPlusClick());
}

TEST_F(BuchenTest, FarbenVonAuszugsnummerUndBuchtext) {
  Konto bank = konto("1100");
  bank.LastAnr = 4;
  buecher->kontenplan().aendern("1100", bank);
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("12"), .Datum = kTag});
  const std::pair<int16_t, Farbe> anr[] = {{5, Farbe::Lime}, {4, Farbe::Aqua}, {3, Farbe::Gelb}, {7, Farbe::Gelb}};
  for (const auto& [nummer, farbe] : anr) {
    gibEin(*m, {.Anr = KleinFeld(nummer)});
    EXPECT_EQ(m->werte().farbeAnr, farbe) << nummer;
  }
  gibEin(*m, {.Buchtext = std::string(45, 'x')});
  EXPECT_EQ(m->werte().farbeBuchtext, Farbe::Aqua);
  gibEin(*m, {.Buchtext = std::string(46, 'x')});
  EXPECT_EQ(m->werte().farbeBuchtext, Farbe::Gelb);
}

TEST_F(BuchenTest, FrischeZeileHoltDenFokusVonDn) {
  m->setzeFokus(Steuerelement::JournalPlus);
  m->SollKntExit();
  EXPECT_EQ(meldung(), "F: Bitte neue Buchung eingeben");
  EXPECT_EQ(meldungsFarben(meldung()).hintergrund, Farbe::Rot);
  EXPECT_EQ(m->fokus(), Steuerelement::SollKnt);
  EXPECT_EQ(nachbarn.fokusse.back(), Steuerelement::SollKnt);
  EXPECT_EQ(meldungsFarben("W: x").hintergrund, Farbe::Gelb);
  EXPECT_EQ(meldungsFarben(" E I N N A H M E").schrift, Farbe::Gruen);
}

TEST_F(BuchenTest, KontoOhneArtWirdErsetzt) {
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("12"), .Datum = kTag});
  Konto k = konto("7200");
  k.Typ.clear();
  buecher->kontenplan().aendern("7200", k);
  m->SollKntExit();
  EXPECT_EQ(m->zeile().SollKnt, "1000");  // the chart window's current account
  EXPECT_EQ(meldungen(), std::vector<std::string>{"Vorbereitetes SOLL-Konto wurde gelöscht. KONTO PRÜFEN"});

  // An account missing from the chart stops every check.
  m->zeile().HabenKnt = "5555";
  m->zeile().SollBetrag = eur("99");
  m->SollKntExit();
  EXPECT_EQ(m->zeile().SollBetrag, eur("99"));
  EXPECT_FALSE(m->JournalPlusClick());
  EXPECT_EQ(m->fokus(), Steuerelement::SollKnt);
  EXPECT_EQ(buecher->konten().anzahl(), 0);
}

// "9999" typed into an account field left the message line as it was, and "&Dn" then did
// nothing without a word.
TEST_F(BuchenTest, KontoNichtImKontenplanStehtRotInDerMeldungszeile) {
  const struct {
    Eingabe eingabe;
    const char* text;
  } faelle[] = {
      {{.SollKnt = "9999", .HabenKnt = "1100"}, "FEHLER: SOLL-Konto 9999 fehlt im Kontenplan"},
      {{.SollKnt = "7200", .HabenKnt = "9998"}, "FEHLER: HABEN-Konto 9998 fehlt im Kontenplan"},
      {{.SollKnt = "9999", .HabenKnt = "9998"}, "FEHLER: SOLL-Konto 9999 fehlt im Kontenplan"},
      {{.SollKnt = "", .HabenKnt = "1100"}, "FEHLER: SOLL-Konto fehlt"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.text);
    gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("12"), .Datum = kTag});
    ASSERT_EQ(meldung(), " A U S G A B E oder W E");
    gibEin(*m, f.eingabe);
    EXPECT_EQ(meldung(), f.text);
    EXPECT_EQ(meldungsFarben(meldung()).hintergrund, Farbe::Rot);
    // Leaving an amount field says the same.
    gibEin(*m, {.HabenBetrag = eur("13")});
    EXPECT_EQ(meldung(), f.text);
    m->setzeFokus(Steuerelement::JournalPlus);
    EXPECT_FALSE(m->JournalPlusClick());
    EXPECT_EQ(meldung(), f.text);
    EXPECT_EQ(m->fokus(), Steuerelement::SollKnt);
  }
  EXPECT_EQ(buecher->konten().anzahl(), 0);
}

// "B1 " was stored with its blank and the document was then looked for as "belege/B1 .jpg".
TEST_F(BuchenTest, BlankAmEndeVonBuchtextUndBelegWirdNichtGespeichert) {
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("12"), .Beleg = "B1 ", .Buchtext = "  Miete  "});
  const int64_t pos = m->position();
  EXPECT_EQ(m->zeile().Beleg, "B1");
  EXPECT_EQ(m->zeile().Buchtext, "  Miete");  // blanks in front are the user's layout
  EXPECT_EQ(journal(pos).Beleg, "B1");
  EXPECT_EQ(journal(pos).Buchtext, "  Miete");
  // A text cut to its field length loses the blank the cut left at its end.
  gibEin(*m, {.Beleg = "R-4711  XY", .Buchtext = std::string(49, 'x') + " y"});
  EXPECT_EQ(journal(pos).Beleg, "R-4711");
  EXPECT_EQ(journal(pos).Buchtext, std::string(49, 'x'));
  // Only blanks: nothing.
  gibEin(*m, {.Beleg = "   "});
  EXPECT_EQ(journal(pos).Beleg, "");
  ASSERT_TRUE(m->JournalPlusClick()) << meldung();
  EXPECT_EQ(journal(pos).Beleg, "");
  EXPECT_EQ(journal(pos).Buchtext, std::string(49, 'x'));
}

// NUL, tabs and line breaks typed into a text field were stored raw in the journal and broke
// the text reports, the CSV files and lxcli's tab-separated lines.
TEST_F(BuchenTest, SteuerzeichenInTextfeldernKommenNichtInsJournal) {
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("12"), .Beleg = "R1", .Buchtext = "Miete"});
  const int64_t pos = m->position();
  const std::pair<Eingabe, const char*> faelle[] = {
      {{.Buchtext = "Miete\tJänner"}, "Buchtext"},
      {{.Buchtext = "Miete\r\nJänner"}, "Buchtext"},
      {{.Buchtext = std::string("Mie\0te", 6)}, "Buchtext"},
      {{.Beleg = "R\x1B" "2"}, "Beleg"},
      {{.Beleg = "R\x7F"}, "Beleg"},
  };
  for (const auto& [eingabe, feld] : faelle) {
    SCOPED_TRACE(eingabe.Buchtext.value_or(eingabe.Beleg.value_or("")));
    r.protokoll.clear();
    gibEin(*m, eingabe);
    EXPECT_EQ(meldungen(), std::vector<std::string>{steuerzeichenMeldung(feld)});
    EXPECT_EQ(journal(pos).Buchtext, "Miete");
    EXPECT_EQ(journal(pos).Beleg, "R1");
    EXPECT_EQ(m->zeile().Buchtext, "Miete");  // the field shows the stored text again
    EXPECT_EQ(m->zeile().Beleg, "R1");
  }

  // A line that holds such a character from elsewhere can still be changed in its other fields.
  JournalZeile alt = journal(pos);
  alt.Buchtext = "alt\tText";
  buecher->journal().schreibe(pos, alt);
  schliesse();
  oeffne();
  r.protokoll.clear();
  gibEin(*m, {.Beleg = "R2"});
  EXPECT_TRUE(meldungen().empty());
  EXPECT_EQ(journal(pos).Beleg, "R2");
  EXPECT_EQ(journal(pos).Buchtext, "alt\tText");
}

}  // namespace
}  // namespace lx::test
