// Securing posted lines, releasing them with the protection password, and the check of journal
// against ledger that the click on Ok runs.
#include "booking/buchen_hilfen.h"
#include "booking/buchungsschutz.h"
#include "data/dateien.h"

namespace lx::test {
namespace {

using Art = SkriptRueckfrage::Eintrag::Art;

class BuchungsschutzTest : public BuchenTest {
 protected:
  std::string oks() const {
    std::string s;
    buecher->journal().durchlaufe(1, buecher->journal().anzahl(), [&](int64_t, const JournalZeile& z) {
      s += z.Ok.empty() ? "_" : z.Ok;
      return true;
    });
    return s;
  }
  void setzeOk(int64_t pos, const char* ok) {
    Buecher::Transaktion t(*buecher);
    JournalZeile z = journal(pos);
    z.Ok = ok;
    buecher->journal().schreibe(pos, z);
    t.bestaetige();
  }
  // Two lines posted on 05.01. and 14.01., the current line dated 15.01., secured.
  void sichereBis14() {
    bucheAusgabe("120", "05.01.2026");
    bucheAusgabe("60", "14.01.2026");
    gibEin(*m, {.Datum = tag("15.01.2026")});
    r.protokoll.clear();
    ASSERT_TRUE(m->BuchenVerbotenClick());
  }
  bool freigabe(std::optional<std::string> passwort) {
    r.protokoll.clear();
    r.eingaben = {std::move(passwort)};
    return m->OkClick();
  }
};

TEST_F(BuchungsschutzTest, SichernBisVortagDerAktuellenZeile) {
  sichereBis14();
  EXPECT_EQ(r.texte(Art::Frage),
            std::vector<std::string>{"Sind alle Buchungen (auch UST-Abschluß) bis zum 14.01.2026 gebucht und sollen "
                                     "für jede weitere Manipulation geschützt werden?"});
  EXPECT_EQ(oks(), "##~");
  EXPECT_EQ(m->werte().datumGesichert, tag("14.01.2026"));
  EXPECT_EQ(geschuetzt(*ini), tag("14.01.2026"));
  EXPECT_EQ(m->position(), 3);

  // "&Up" stops at the secured line.
  r.protokoll.clear();
  EXPECT_FALSE(m->JournalMinusClick());
  EXPECT_EQ(meldungen(), std::vector<std::string>{"Buchung ist abgeschlossen!"});
  EXPECT_EQ(m->position(), 3);

  // A line dated on the secured date does not pass the checks; the next day does.
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("12"), .Datum = tag("14.01.2026")});
  EXPECT_EQ(meldung(), "FEHLER: Datum gesicherter Buchungen 14.01.2026");
  m->setzeFokus(Steuerelement::JournalPlus);
  EXPECT_FALSE(m->JournalPlusClick());
  bucheZeile({.Datum = tag("15.01.2026")});

  // Securing again marks the lines posted since and stops at the first secured line: line 1,
  // put back to "=" behind the program's back, stays as it is.
  setzeOk(1, "=");
  gibEin(*m, {.Datum = tag("20.01.2026")});
  ASSERT_TRUE(m->BuchenVerbotenClick());
  EXPECT_EQ(oks(), "=##~");
  EXPECT_EQ(geschuetzt(*ini), tag("19.01.2026"));
  EXPECT_EQ(verletzteInvarianten(*buecher), std::vector<std::string>{});
}

TEST_F(BuchungsschutzTest, SichernAbgelehnt) {
  bucheAusgabe("120", "05.01.2026");
  // The appended line carries the posted date: not after the line before.
  EXPECT_FALSE(m->BuchenVerbotenClick());
  EXPECT_EQ(meldungen(), std::vector<std::string>{"Bitte zuerst Datum aktueller Buchung auf nächsten Tag stellen"});
  EXPECT_TRUE(r.texte(Art::Frage).empty());
  // Answered No.
  gibEin(*m, {.Datum = tag("06.01.2026")});
  r.antworten = {Antwort::Nein};
  EXPECT_FALSE(m->BuchenVerbotenClick());
  EXPECT_EQ(oks(), "=~");
  EXPECT_EQ(m->werte().datumGesichert, Datum::ausTagnummer(1));
  EXPECT_EQ(ini->lies("Datum", "Geschuetzt"), std::nullopt);
}

TEST_F(BuchungsschutzTest, FreigabeNurMitRichtigemPasswort) {
  sichereBis14();
  const std::string iniVorher = leseDatei(ini->pfad());
  for (const std::optional<std::string>& falsch :
       {std::optional<std::string>("wolkenbau"), std::optional<std::string>(""),
        std::optional<std::string>("WOLKENBAU "), std::optional<std::string>()}) {
    SCOPED_TRACE(falsch.value_or("(abgebrochen)"));
    EXPECT_FALSE(freigabe(falsch));
    // Only the password box was shown: no message at all.
    ASSERT_EQ(r.protokoll.size(), 1u);
    EXPECT_EQ(r.protokoll[0].art, Art::Passwort);
    EXPECT_EQ(r.protokoll[0].text, "Buchungsschutz aufheben | Passwort \"Buchungsschutz aufheben\"");
    EXPECT_EQ(oks(), "##~");
    EXPECT_EQ(m->werte().datumGesichert, tag("14.01.2026"));
    EXPECT_EQ(leseDatei(ini->pfad()), iniVorher);
  }

  EXPECT_TRUE(freigabe("WOLKENBAU"));
  EXPECT_EQ(r.protokoll.size(), 1u);
  EXPECT_EQ(oks(), "==~");
  EXPECT_EQ(m->werte().datumGesichert, Datum::ausTagnummer(1));
  EXPECT_EQ(geschuetzt(*ini), Datum::ausTagnummer(1));
  EXPECT_EQ(ini->liesText("Datum", "Geschuetzt"), "31.12.1899");
  EXPECT_EQ(leseDatei(ini->pfad()).find("WOLKENBAU"), std::string::npos);
  // The released line can be taken back again.
  EXPECT_TRUE(m->JournalMinusClick());
  EXPECT_EQ(m->position(), 2);
}

TEST_F(BuchungsschutzTest, AbstimmungJournalGegenHauptbuch) {
  bucheAusgabe("120", "05.01.2026");
  EXPECT_FALSE(freigabe(std::nullopt));
  EXPECT_TRUE(meldungen().empty());

  // A ledger line removed behind the program's back: the message, then the password box all
  // the same.
  buecher->konten().loeschen("2500", 1);
  EXPECT_FALSE(stimmeAb(*buecher).stimmt());
  EXPECT_FALSE(freigabe(std::nullopt));
  EXPECT_EQ(meldungen(), std::vector<std::string>{"FEHLER: SOLL/HABEN ungleich oder JOURNAL ungleich KONTO !!"});
  EXPECT_EQ(r.texte(Art::Passwort).size(), 1u);

  // Opening the window runs the check once and asks no password.
  schliesse();
  r.protokoll.clear();
  buecher = std::make_unique<Buecher>(dir.pfad(), tabellenpasswort(*ini));
  m = std::make_unique<Buchen>(*buecher, *ini, r, nachbarn);
  m->FormCreate();
  EXPECT_EQ(meldungen(), std::vector<std::string>{"FEHLER: SOLL/HABEN ungleich oder JOURNAL ungleich KONTO !!"});
  EXPECT_TRUE(r.texte(Art::Passwort).empty());
}

TEST_F(BuchungsschutzTest, AbstimmungZaehltNurDieGebuchtenZeilenAmAnfang) {
  bucheAusgabe("120", "05.01.2026");
  bucheAusgabe("60", "06.01.2026");
  // Secured and posted lines count up to the first line in another state.
  setzeOk(1, "#");
  Abstimmung a = stimmeAb(*buecher);
  EXPECT_EQ(a.journalSoll, eur("180"));
  EXPECT_EQ(a.journalHaben, eur("180"));
  EXPECT_EQ(a.hauptbuchSoll, eur("180"));
  EXPECT_TRUE(a.stimmt());
  setzeOk(1, "~");
  a = stimmeAb(*buecher);
  EXPECT_EQ(a.journalSoll, Betrag{});
  EXPECT_FALSE(a.stimmt());
}

TEST_F(BuchungsschutzTest, OkImJournalfensterAbweichendBuchtZuerst) {
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("120"), .Datum = tag("05.01.2026")});
  r.eingaben = {std::nullopt};
  EXPECT_FALSE(m->OkClick(std::string("=")));
  EXPECT_EQ(m->position(), 2);
  EXPECT_EQ(journal(1).Ok, "=");
  EXPECT_TRUE(meldungen().empty());
}

}  // namespace
}  // namespace lx::test
