// Posting turns the current line into ledger lines and balances; reversal takes them back.
#include "booking/buchen_hilfen.h"
#include "booking/buchungsschutz.h"
#include "data/text.h"

namespace lx::test {
namespace {

std::string text(const BetragFeld& b) { return formatiere(b, BetragFormat::Tausender); }

// Everything the books hold, as text: a refused or failed operation must leave it unchanged.
std::string abbild(Buecher& b) {
  std::string s;
  b.journal().durchlaufe(1, b.journal().anzahl(), [&](int64_t, const JournalZeile& z) {
    for (const auto& f : alsText(z)) s += f + "|";
    s += "\n";
    return true;
  });
  b.kontenplan().durchlaufe([&](const Konto& k) {
    for (const auto& f : alsText(k)) s += f + "|";
    s += "\n";
    return true;
  });
  b.konten().durchlaufe([&](const KontenZeile& z) {
    for (const auto& f : alsText(z)) s += f + "|";
    s += "\n";
    return true;
  });
  return s;
}

TEST_F(BuchenTest, AusgabeErgibtDreiKontenzeilen) {
  const std::string text50 = "Büromiete Jänner 2026 für das Lager in der Hauptst";
  ASSERT_EQ(zeichenAnzahl(text50), 50u);
  bucheZeile({.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("120"), .Datum = tag("05.01.2026"),
              .Anr = KleinFeld(3), .Beleg = "17", .Buchtext = text50});
  const auto zeilen = buecher->konten().mitBnr(1);
  ASSERT_EQ(zeilen.size(), 3u);
  struct Soll {
    const char* knr;
    const char* gegen;
    const char* soll;
    const char* haben;
    const char* saldo;
  };
  const Soll erwartet[] = {{"1100", "7200", "", "120,00", "-120,00"},
                           {"2500", "7200", "20,00", "0,00", "20,00"},
                           {"7200", "1100", "100,00", "", "100,00"}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(erwartet[i].knr);
    const KontenZeile& z = zeilen[i];
    EXPECT_EQ(z.Knr, erwartet[i].knr);
    EXPECT_EQ(z.GKnt, erwartet[i].gegen);
    EXPECT_EQ(text(z.SollBetrag), erwartet[i].soll);
    EXPECT_EQ(text(z.HabenBetrag), erwartet[i].haben);
    EXPECT_EQ(text(z.Saldo), erwartet[i].saldo);
    EXPECT_EQ(z.Buchtext, schneide(text50, 45));
    EXPECT_EQ(z.Anr, 3);
    EXPECT_EQ(z.Beleg, "17");
    EXPECT_EQ(z.Datum, tag("05.01.2026"));
    EXPECT_EQ(konto(erwartet[i].knr).LastAnr, 3);
  }
  EXPECT_EQ(saldo("7200"), eur("100"));
  EXPECT_EQ(saldo("1100"), eur("-120"));
  EXPECT_EQ(saldo("2500"), eur("20"));
  const JournalZeile gebucht = journal(1);
  EXPECT_EQ(gebucht.Ok, "=");
  EXPECT_EQ(gebucht.Bnr, 1);
  EXPECT_EQ(gebucht.Buchtext, text50);

  // The appended line takes the bank account, its statement number and the posted date.
  ASSERT_EQ(buecher->journal().anzahl(), 2);
  EXPECT_EQ(m->position(), 2);
  const JournalZeile& neu = m->zeile();
  EXPECT_EQ(neu.SollKnt, "1100");
  EXPECT_EQ(neu.HabenKnt, "1100");
  EXPECT_EQ(neu.Anr, 3);
  EXPECT_EQ(neu.Datum, tag("05.01.2026"));
  EXPECT_EQ(neu.Ok, "~");
  EXPECT_FALSE(neu.Bnr);
  EXPECT_EQ(m->werte().datumVorgaenger, tag("05.01.2026"));
  EXPECT_EQ(m->werte().AnrNr, 3);
  EXPECT_TRUE(m->werte().einfuegung);
  EXPECT_EQ(meldung(), "F: Bitte neue Buchung eingeben");
  EXPECT_GE(nachbarn.hauptbuch, 1);
  EXPECT_TRUE(verletzteInvarianten(*buecher).empty());
}

TEST_F(BuchenTest, EinnahmeUndBuchungOhneSteuer) {
  bucheZeile({.SollKnt = "1100", .HabenKnt = "4000", .SollBetrag = eur("240"), .Datum = tag("05.01.2026")});
  const auto ust = buecher->konten().finde("3500", 1);
  ASSERT_TRUE(ust);
  EXPECT_EQ(ust->GKnt, "4000");
  EXPECT_EQ(ust->HabenBetrag, eur("40"));
  EXPECT_EQ(ust->SollBetrag, eur("0"));

  const Konto vorher = konto("2500");
  bucheZeile({.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("50"), .Datum = tag("05.01.2026")});
  EXPECT_EQ(buecher->konten().mitBnr(2).size(), 2u);
  EXPECT_EQ(konto("2500"), vorher);
  EXPECT_TRUE(verletzteInvarianten(*buecher).empty());
}

TEST_F(BuchenTest, StornoStelltSaldenWiederHer) {
  bucheAusgabe("120");
  bucheZeile({.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("50"), .Datum = tag("06.01.2026")});
  ASSERT_EQ(m->position(), 3);
  ASSERT_TRUE(m->JournalMinusClick());
  EXPECT_EQ(m->position(), 2);
  EXPECT_EQ(m->zeile().Ok, "~");
  EXPECT_EQ(journal(2).Ok, "~");
  EXPECT_EQ(saldo("1100"), eur("-120"));  // its line of posting 1
  EXPECT_FALSE(konto("1000").Saldo);       // its only line went
  EXPECT_FALSE(konto("1000").LastAnr);
  EXPECT_EQ(m->werte().datumVorgaenger, tag("06.01.2026"));
  EXPECT_EQ(m->zeile().SollSaldo2, eur("50"));  // the checks ran on the restored balances
  EXPECT_EQ(buecher->konten().mitBnr(2).size(), 0u);
  EXPECT_TRUE(verletzteInvarianten(*buecher).empty());

  // Posting it again in the middle of the journal makes the following line current.
  m->setzeFokus(Steuerelement::JournalPlus);
  ASSERT_TRUE(m->JournalPlusClick());
  EXPECT_EQ(m->position(), 3);
  EXPECT_EQ(buecher->journal().anzahl(), 3);
  EXPECT_EQ(m->zeile().Ok, "~");
  EXPECT_TRUE(verletzteInvarianten(*buecher).empty());
}

TEST_F(BuchenTest, StornoDerErstenZeileSetztAllesZurueck) {
  bucheAusgabe("120");
  ASSERT_TRUE(m->JournalMinusClick());
  r.protokoll.clear();
  nachbarn.saldenGeprueftZahl = 0;
  ASSERT_TRUE(m->JournalMinusClick());  // on the first line
  EXPECT_EQ(meldungen(), (std::vector<std::string>{"1.BUCHUNG: Salden, Journal und Konten werden gelöscht.",
                                                   "SALDOPRÜFUNG ABGESCHLOSSEN",
                                                   "Kontoplansalden und Hauptbuch sind gelöscht"}));
  EXPECT_EQ(buecher->konten().anzahl(), 0);
  buecher->kontenplan().durchlaufe([](const Konto& k) {
    EXPECT_FALSE(k.Saldo) << k.Knr;
    EXPECT_FALSE(k.LastAnr) << k.Knr;
    return true;
  });
  EXPECT_EQ(buecher->journal().anzahl(), 2);
  EXPECT_EQ(m->position(), 1);
  EXPECT_EQ(m->werte().BelegNR, 1);
  EXPECT_EQ(m->fokus(), Steuerelement::SollBetrag);
  EXPECT_EQ(nachbarn.saldenGeprueftZahl, 1);
}

// The first-booking reset wiped a full ledger when the journal held no posted line (a journal
// of new books copied over used ones): it must refuse and leave everything as it stands.
TEST_F(BuchenTest, ErsteBuchungLoeschtKeinHauptbuchOhneJournal) {
  const char* kAbgelehnt =
      "1.BUCHUNG: Das Hauptbuch enthält Buchungen, die im Journal nicht gebucht sind. "
      "Salden und Hauptbuch bleiben unverändert.";
  bucheAusgabe("120");
  schliesse();
  {
    Buecher b(dir.pfad(), tabellenpasswort(*ini));
    b.journal().leeren();
  }
  r.protokoll.clear();
  buecher = std::make_unique<Buecher>(dir.pfad(), tabellenpasswort(*ini));
  m = std::make_unique<Buchen>(*buecher, *ini, r, nachbarn);
  m->FormCreate();  // an empty journal gets its first line and runs the reset
  EXPECT_EQ(meldungen(), (std::vector<std::string>{kKonsistenzFehler, kAbgelehnt, kKonsistenzFehler}));
  EXPECT_EQ(buecher->konten().anzahl(), 3);
  EXPECT_EQ(saldo("1100"), eur("-120"));
  EXPECT_EQ(saldo("7200"), eur("100"));

  // "&Up" on the first line with a ledger line of a booking number no posted line carries.
  r.protokoll.clear();
  const std::string vorher = abbild(*buecher);
  ASSERT_EQ(m->position(), 1);
  EXPECT_FALSE(m->JournalMinusClick());
  EXPECT_EQ(meldungen(), (std::vector<std::string>{kKonsistenzFehler, kAbgelehnt}));
  EXPECT_EQ(abbild(*buecher), vorher);
  EXPECT_EQ(m->position(), 1);
}

TEST_F(BuchenTest, GesicherteBuchungWirdNichtZurueckgenommen) {
  bucheAusgabe("120");
  Buecher::Transaktion t(*buecher);
  JournalZeile z = journal(1);
  z.Ok = "#";
  buecher->journal().schreibe(1, z);
  t.bestaetige();
  const std::string vorher = abbild(*buecher);
  EXPECT_FALSE(m->JournalMinusClick());
  EXPECT_EQ(meldungen(), std::vector<std::string>{"Buchung ist abgeschlossen!"});
  EXPECT_EQ(m->position(), 2);
  EXPECT_EQ(abbild(*buecher), vorher);
}

TEST_F(BuchenTest, BelegnummerUndBelegtext) {
  struct Fall {
    int belegNr;
    const char* beleg;
    int nachher;
    const char* text;
  };
  const Fall faelle[] = {{16, "17", 17, "vorher"}, {20, "17", 20, "17"}, {1, "A5", 1, "A5"},
                         {1, "", 1, ""},          {1, "5b", 1, "5b"}};
  int tagNr = 5;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.beleg);
    m->werte().BelegNR = f.belegNr;
    m->werte().BelegTX = "vorher";
    const std::string datum = std::to_string(tagNr++) + ".01.2026";
    bucheZeile({.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("1"), .Datum = tag(datum.c_str()),
                .Beleg = std::string(f.beleg)});
    EXPECT_EQ(m->werte().BelegNR, f.nachher);
    EXPECT_EQ(m->werte().BelegTX, f.text);
    // In the settings file at once, not only when the window closes: a crash must not hand out
    // a number again.
    EXPECT_EQ(belegNr(*ini), f.nachher);
    EXPECT_EQ(belegTx(*ini), f.text);
    EXPECT_EQ(belegAlt(*ini), m->werte().BelegALT);
  }
}

TEST_F(BuchenTest, FehlerzeileWirdNichtGebucht) {
  m->werte().datumGesichert = tag("03.01.2026");
  const Eingabe faelle[] = {
      {.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("5"), .Datum = tag("03.01.2026")},
      {.SollKnt = "9900", .HabenKnt = "1100", .SollBetrag = eur("5"), .Datum = tag("05.01.2026")},
      {.SollKnt = "1100", .HabenKnt = "4000", .SollBetrag = eur("0"), .Datum = tag("05.01.2026")},
      {.SollKnt = "7200", .HabenKnt = "1000", .SollBetrag = eur("5"), .Datum = tag("05.01.2026")},
  };
  for (const Eingabe& e : faelle) {
    SCOPED_TRACE(*e.SollKnt);
    gibEin(*m, e);
    m->sichereZeile();
    const std::string vorher = abbild(*buecher);
    r.protokoll.clear();
    m->setzeFokus(Steuerelement::JournalPlus);
    EXPECT_FALSE(m->JournalPlusClick());
    EXPECT_EQ(meldungen(), std::vector<std::string>{"Bitte zuerst ROTE Fehlermeldungen beseitigen!"});
    EXPECT_EQ(abbild(*buecher), vorher);
    EXPECT_EQ(m->position(), 1);
  }
}

// The chart window showed the old balances after "&Dn" (only "&Up" told it): every operation
// that writes the chart tells it once it is over, one that writes nothing does not.
TEST_F(BuchenTest, KontoplanfensterErfaehrtJedeSaldenaenderung) {
  const auto gesagt = [&](const std::function<void()>& schritt) {
    nachbarn.kontoplan = 0;
    schritt();
    return nachbarn.kontoplan;
  };
  EXPECT_EQ(gesagt([&] { bucheAusgabe("12"); }), 1);
  EXPECT_EQ(gesagt([&] { bucheAusgabe("24", "06.01.2026"); }), 1);
  EXPECT_EQ(gesagt([&] { ASSERT_TRUE(m->JournalMinusClick()); }), 1);
  EXPECT_EQ(gesagt([&] { ASSERT_TRUE(m->JournalEinfuegenClick(true)); }), 0);
  // Refused: nothing written, nothing to re-read.
  EXPECT_EQ(gesagt([&] {
              gibEin(*m, {.SollKnt = "9900", .HabenKnt = "1100", .SollBetrag = eur("5"), .Datum = tag("07.01.2026")});
              m->setzeFokus(Steuerelement::JournalPlus);
              EXPECT_FALSE(m->JournalPlusClick());
            }),
            0);
}

TEST_F(BuchenTest, AlteKontenzeilenDerNummerWerdenErsetzt) {
  KontenZeile alt;
  alt.Knr = "4000";
  alt.Bnr = 1;
  alt.SollBetrag = eur("999");
  alt.Saldo = eur("999");
  buecher->konten().einfuegen(alt);
  bucheAusgabe("12");
  EXPECT_EQ(meldungen(), std::vector<std::string>{"Interner Fehler:  AlteBuchung 1"});
  EXPECT_FALSE(buecher->konten().finde("4000", 1));
  EXPECT_EQ(buecher->konten().mitBnr(1).size(), 3u);
}

// A line whose HABEN account is its own VAT account would need two ledger lines of one account
// and booking: it is refused and nothing is written. The field check says so in the message
// line (it was only a box at posting).
TEST_F(BuchenTest, SteuerkontoAlsGegenkontoWirdAbgelehnt) {
  bucheAusgabe("12");
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "2500", .HabenBetrag = eur("24"), .Datum = tag("06.01.2026")});
  ASSERT_EQ(m->zeile().UstKnt, "2500");
  EXPECT_EQ(meldung(), "FEHLER: Steuerkonto 2500 ist zugleich Soll- oder Haben-Konto");
  EXPECT_EQ(meldungsFarben(meldung()).hintergrund, Farbe::Rot);
  m->sichereZeile();
  const std::string vorher = abbild(*buecher);
  r.protokoll.clear();
  m->setzeFokus(Steuerelement::JournalPlus);
  EXPECT_FALSE(m->JournalPlusClick());
  EXPECT_EQ(meldungen(), std::vector<std::string>{"Bitte zuerst ROTE Fehlermeldungen beseitigen!"});
  EXPECT_EQ(meldung(), "FEHLER: Steuerkonto 2500 ist zugleich Soll- oder Haben-Konto");
  EXPECT_EQ(abbild(*buecher), vorher);
  EXPECT_EQ(m->position(), 2);
}

// Amounts wrapped around: twelve postings of 99.999.999.999.999,99 left a large negative bank
// balance. Amounts and balances beyond the largest amount are refused and nothing is written.
TEST_F(BuchenTest, BetragUndSaldoUeberDemGroesstenBetragWerdenNichtGebucht) {
  Konto bank = konto("1100");
  bank.Saldo = kGroessterBetrag - eur("10");
  buecher->kontenplan().aendern("1100", bank);
  Konto ust = konto("3500");
  ust.Saldo = -kGroessterBetrag + eur("1");
  buecher->kontenplan().aendern("3500", ust);
  struct Fall {
    Eingabe eingabe;
    const char* meldung;
  };
  const Fall faelle[] = {
      {{.SollKnt = "1200", .HabenKnt = "1000", .SollBetrag = eur("99.999.999.999.999,99")},
       "FEHLER: Betrag über 9.999.999.999.999,99"},
      {{.SollKnt = "1200", .HabenKnt = "1000", .SollBetrag = eur("10.000.000.000.000")},
       "FEHLER: Betrag über 9.999.999.999.999,99"},
      {{.SollKnt = "1100", .HabenKnt = "1200", .SollBetrag = eur("10,01")}, "FEHLER: Saldo über 9.999.999.999.999,99"},
      {{.SollKnt = "1000", .HabenKnt = "4000", .SollBetrag = eur("12")},  // 2,00 output VAT
       "FEHLER: Saldo über 9.999.999.999.999,99"},
  };
  for (const Fall& f : faelle) {
    gibEin(*m, f.eingabe);
    gibEin(*m, {.Datum = tag("05.01.2026")});
    EXPECT_EQ(meldung(), f.meldung);
    r.protokoll.clear();
    m->setzeFokus(Steuerelement::JournalPlus);
    EXPECT_FALSE(m->JournalPlusClick());
    EXPECT_EQ(meldungen(), std::vector<std::string>{"Bitte zuerst ROTE Fehlermeldungen beseitigen!"});
    EXPECT_EQ(buecher->konten().anzahl(), 0);
  }
  // Exactly up to the largest balance is fine.
  bucheZeile({.SollKnt = "1100", .HabenKnt = "1200", .SollBetrag = eur("10")});
  EXPECT_EQ(saldo("1100"), kGroessterBetrag);
}

// A posting that fails half-way leaves the books and the window as they were.
TEST_F(BuchenTest, AbgebrocheneBuchungHinterlaesstNichts) {
  bucheAusgabe("12");
  gibEin(*m, {.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("5"), .Datum = tag("06.01.2026")});
  m->sichereZeile();
  // The engine refuses the HABEN line after the SOLL line and its balance have been written.
  buecher->verbindung().fuehreAus(
      "CREATE TRIGGER konten.stoerung BEFORE INSERT ON konten WHEN NEW.Knr = '1100' "
      "BEGIN SELECT RAISE(ABORT, 'Störung'); END");
  const std::string vorher = abbild(*buecher);
  const JournalZeile zeileVorher = m->zeile();
  m->setzeFokus(Steuerelement::JournalPlus);
  EXPECT_THROW(m->JournalPlusClick(), Fehler);
  EXPECT_EQ(abbild(*buecher), vorher);
  EXPECT_EQ(m->position(), 2);
  EXPECT_EQ(m->zeile(), zeileVorher);
  EXPECT_EQ(m->werte().datumVorgaenger, tag("05.01.2026"));
  buecher->verbindung().fuehreAus("DROP TRIGGER konten.stoerung");
  m->setzeFokus(Steuerelement::JournalPlus);
  EXPECT_TRUE(m->JournalPlusClick());
  EXPECT_TRUE(verletzteInvarianten(*buecher).empty());
}

}  // namespace
}  // namespace lx::test
