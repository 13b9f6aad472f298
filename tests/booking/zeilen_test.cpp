// Inserting a prepared line before the current one and deleting the current line.
#include "booking/buchen_hilfen.h"

namespace lx::test {
namespace {

// Expected message after every successful insert; it points to deleting the line if the insert was
// a mistake.
const std::string kEingefuegt =
    "Neue Buchungszeile wurde eingefügt. Wie gewohnt buchen.\n"
    "Wurde EINFÜGEN versehentlich geklickt, dann verwende BUCHUNGSZEILE-LÖSCHEN.";

// Inserting is refused while the current line is the last one. After stepping back to a posted
// line, the insert goes in before it, takes its position and gets `Bnr` -1.
TEST_F(BuchenTest, EinfuegenNurVorEinerSchonGebuchtenZeile) {
  bucheAusgabe("120");
  EXPECT_FALSE(m->JournalEinfuegenClick(true));
  EXPECT_EQ(meldungen(), std::vector<std::string>{"Letzte Buchungszeile"});
  // The refused insert leaves both lines in place.
  EXPECT_EQ(buecher->journal().anzahl(), 2);

  ASSERT_TRUE(m->JournalMinusClick());  // line 1 again, with its number and amount
  r.protokoll.clear();
  ASSERT_TRUE(m->JournalEinfuegenClick(true));
  EXPECT_EQ(meldungen(), std::vector<std::string>{kEingefuegt});
  ASSERT_EQ(buecher->journal().anzahl(), 3);
  EXPECT_EQ(m->position(), 1);
  const JournalZeile neu = journal(1);
  // `Bnr` -1 marks the inserted line as not yet posted.
  EXPECT_EQ(neu.Bnr, -1);
  EXPECT_EQ(neu.Ok, "~");
  EXPECT_EQ(neu.SollKnt, "1100");  // the HABEN bank account of the line it stands before
  EXPECT_EQ(neu.HabenKnt, "1100");
  EXPECT_EQ(neu.Datum, tag("05.01.2026"));  // the reference date
  EXPECT_EQ(meldung(), "F: Bitte neue Buchung eingeben");
  // The former current line moves to position 2 with its data and `Ok` unchanged.
  EXPECT_EQ(journal(2).SollKnt, "7200");  // the line that was current follows unchanged
  EXPECT_EQ(journal(2).Ok, "~");
  EXPECT_EQ(nachbarn.gezeigt.back(), 0);

  // A fresh inserted line has no amount: no second insert before it.
  r.protokoll.clear();
  // The inserted line has no amount yet, so a second insert before it is refused.
  EXPECT_FALSE(m->JournalEinfuegenClick(true));
  EXPECT_EQ(meldungen(),
            std::vector<std::string>{"Bitte zuerst aktuelle Buchung eintragen oder Buchungszeile löschen (-)!"});
  EXPECT_EQ(buecher->journal().anzahl(), 3);
  // The refusal leaves the window in insert mode.
  EXPECT_TRUE(m->werte().einfuegung);
}

// Each case sets the current line's accounts and expects the inserted line's `SollKnt` to be the
// case's `konto`. The statement number `Anr` is filled only when that account is 1100.
TEST_F(BuchenTest, EingefuegteZeileNimmtKontoUndAuszugsnummer) {
  struct Fall {
    const char* soll;
    const char* haben;
    const char* konto;
  };
  const Fall faelle[] = {
      {"7200", "1100", "1100"}, {"1000", "9000", "9000"}, {"9000", "1100", "9000"}, {"1000", "4000", "1000"},
      {"7200", "2500", "2500"}, {"2500", "3500", "3500"}, {"4000", "2500", "2500"},
  };
  Konto bank = konto("1100");
  // With `LastAnr` 7 on 1100, an inserted line on that account must get `Anr` 7, and all other
  // accounts leave it empty.
  bank.LastAnr = 7;
  buecher->kontenplan().aendern("1100", bank);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.soll) + "/" + f.haben);
    m->zeile().Bnr = 1;
    m->zeile().SollKnt = f.soll;
    m->zeile().HabenKnt = f.haben;
    m->zeile().SollBetrag = eur("1");
    ASSERT_TRUE(m->JournalEinfuegenClick(true));
    EXPECT_EQ(m->zeile().SollKnt, f.konto);
    EXPECT_EQ(m->zeile().Anr, std::string(f.konto) == "1100" ? KleinFeld(7) : KleinFeld());
  }
}

TEST_F(BuchenTest, LoeschenFragtUndNimmtDieZeileHeraus) {
  bucheAusgabe("120");
  bucheZeile({.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("50"), .Datum = tag("06.01.2026")});
  ASSERT_TRUE(m->JournalMinusClick());  // line 2 is current again
  gibEin(*m, {.Beleg = "B9", .Buchtext = "falsch"});
  ASSERT_TRUE(m->JournalEinfuegenClick(true));  // line 2 inserted (Bnr -1), the old one follows
  // Two posted lines, the inserted one and the line after it.
  ASSERT_EQ(buecher->journal().anzahl(), 4);

  // Deleting the inserted line makes the line after it current.
  r.antworten = {Antwort::Ja};
  r.protokoll.clear();
  ASSERT_TRUE(m->JournalLoeschenClick());
  EXPECT_EQ(r.texte(SkriptRueckfrage::Eintrag::Art::Frage),
            std::vector<std::string>{"Soll Buchungszeile wirklich GELÖSCHT ?"});
  EXPECT_EQ(buecher->journal().anzahl(), 3);
  // After deleting the inserted line, the line behind it, which holds the typed text, becomes
  // current at position 2.
  EXPECT_EQ(m->position(), 2);
  EXPECT_EQ(m->zeile().Buchtext, "falsch");
  EXPECT_TRUE(verletzteInvarianten(*buecher).empty());

  // No: the line stays with empty amounts, text, statement number and reference.
  r.antworten = {Antwort::Nein};
  ASSERT_TRUE(m->JournalLoeschenClick());
  EXPECT_EQ(buecher->journal().anzahl(), 3);
  const JournalZeile z = journal(2);
  EXPECT_FALSE(z.SollBetrag);
  EXPECT_FALSE(z.HabenBetrag);
  EXPECT_EQ(z.Buchtext, "");
  EXPECT_EQ(z.Beleg, "");
  EXPECT_FALSE(z.Anr);
  EXPECT_EQ(z.SollKnt, "1000");
  EXPECT_EQ(meldung(), "F: Bitte neue Buchung eingeben");
  EXPECT_TRUE(verletzteInvarianten(*buecher).empty());
}

TEST_F(BuchenTest, LoeschenVerweigert) {
  bucheAusgabe("120");
  // A lone last line can never be deleted.
  EXPECT_FALSE(m->JournalLoeschenClick());
  EXPECT_EQ(meldungen(), std::vector<std::string>{"Letzte Buchungszeile kann nicht gelöscht werden!"});

  bucheZeile({.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("50"), .Datum = tag("06.01.2026")});
  ASSERT_TRUE(m->JournalMinusClick());
  JournalZeile eins = journal(1);
  eins.Ok = "#";
  buecher->journal().schreibe(1, eins);
  r.protokoll.clear();
  EXPECT_FALSE(m->JournalLoeschenClick());
  EXPECT_EQ(meldungen(), (std::vector<std::string>{
                             "Buchung ist abgeschlossen!",
                             "Buchung 2 kann nicht gelöscht werden, möglicherweise ist vorletzte Buchung "
                             "geschützt! (Buchungsschutz aufheben!)"}));
  // Both refusals leave the journal and the position unchanged.
  EXPECT_EQ(buecher->journal().anzahl(), 3);
  EXPECT_EQ(m->position(), 2);
}

}  // namespace
}  // namespace lx::test
