// Statement entries into prepared journal lines: accounts from the rules, nothing twice, the
// whole file or nothing, and lines that the booking window posts as typed ones.
#include <gtest/gtest.h>

#include <fstream>

#include "bankimport/bankimport.h"
#include "booking/buchen_hilfen.h"
#include "data/dateien.h"

namespace lx::test {
namespace {

namespace fs = std::filesystem;
using bank::Herkunft;
// Sample statements are found through QUELL_VERZEICHNIS, so the path does not depend on the
// directory the tests run in.
const fs::path kDaten = fs::path(QUELL_VERZEICHNIS) / "tests/bankimport/daten";

// Extends BuchenTest with one posted journal line and two rules, so the planner can find a counter
// account in each of three ways: a name learned from the journal, an IBAN rule and a keyword rule.
class BankimportTest : public BuchenTest {
 protected:
  void SetUp() override {
    BuchenTest::SetUp();
    // Taught by the posted journal: office supplies from this supplier go to 7210 (10 %).
    bucheZeile({.SollKnt = "7210", .HabenKnt = "1100", .HabenBetrag = eur("22,00"), .Datum = tag("10.01.2026"),
                .Buchtext = "Bürobedarf Österreicher KG Kuverts"});
    // IBAN rule: the Wiener Netze counter IBAN maps to 7200, which gives that entry Herkunft
    // RegelIban and its 20 % VAT.
    ini->schreibeText(bank::kBankregeln, "AT021100000622650000", "7200");
    // A keyword rule's value holds an account and, after the semicolon, a text; the fee entry
    // therefore comes out as 7780 with Buchtext "Bankspesen" instead of its own purpose.
    ini->schreibeText(bank::kBankregeln, "Kontoführung", "7780;Bankspesen");
  }

  // No format is given, so the planner must recognise it from the file; 1100 is the bank account
  // the expected lines of the camt sample are built on.
  bank::Plan plane(const fs::path& datei, const std::string& konto = "1100") {
    return bank::plane(*buecher, *ini, datei, {.format = std::nullopt, .konto = konto});
  }
  // As the window does it: the current line saved, the lines in, the booking window told.
  int64_t importiere(const fs::path& datei, const std::string& konto = "1100") {
    m->sichereZeile();
    const bank::Plan p = plane(datei, konto);
    // uebernimm returns the journal number of the first inserted line, or 0 when nothing was new;
    // only a positive result moves on, so a repeated import leaves the position where it was.
    const int64_t erste = bank::uebernimm(*buecher, *ini, p);
    if (erste > 0) m->zeilenEingefuegt(erste);
    return erste;
  }
  // Reads every journal line by its 1-based number up to anzahl(), giving a snapshot that tests
  // compare whole to show that nothing changed.
  std::vector<JournalZeile> alle() {
    std::vector<JournalZeile> z;
    for (int64_t i = 1; i <= buecher->journal().anzahl(); ++i) z.push_back(buecher->journal().lese(i));
    return z;
  }
  // Returns the message of the Fehler thrown while planning, or a marker that never matches an
  // expected text; konto defaults to "" here, so the account must come from the file or from what
  // was remembered.
  std::string fehlerVon(const fs::path& datei, const std::string& konto = "") {
    try {
      plane(datei, konto);
    } catch (const Fehler& f) {
      return f.what();
    }
    return "(kein Fehler)";
  }
  // Written in binary so the altered statement keeps its bytes exactly; the returned path goes
  // straight into plane().
  fs::path schreibe(const std::string& name, const std::string& inhalt) {
    std::ofstream(dir.pfad() / name, std::ios::binary) << inhalt;
    return dir.pfad() / name;
  }
};

// The camt sample: the expected lines derived by hand. Counter accounts: Huber by no rule (empty),
// Wiener Netze by the IBAN rule (7200, 20 %: 200,00 gross = 166,66 net + 33,34), the office
// supplier as learned from the journal (7210, 10 %: 150,00 = 136,36 + 13,64), the fee by the
// keyword rule with its own text (7780, no VAT).
TEST_F(BankimportTest, VorgeschlageneZeilenUndZweimalEinlesenFuegtNichtsHinzu) {
  const int64_t vorher = buecher->journal().anzahl();
  m->sichereZeile();
  const JournalZeile letzte = journal(vorher);
  const int64_t erste = importiere(kDaten / "auszug5.camt053.001.02.xml");
  EXPECT_EQ(erste, vorher);
  const auto z = alle();
  ASSERT_EQ(z.size(), static_cast<size_t>(vorher + 4));
  // The never-posted last line stays last and unchanged.
  EXPECT_EQ(z.back(), letzte);

  // ustP -1 stands for an empty UstP field, which differs from the 0 % on the fee line; amounts
  // are compared as strings in Tausender format.
  struct Erwartet {
    const char *soll, *haben, *sollBetrag, *habenBetrag, *ustKnt;
    int ustP;
    const char *ustSoll, *ustHaben, *datum, *beleg, *text;
  } erwartet[] = {
      {"1100", "", "1.200,00", "1.200,00", "", -1, "", "0,00", "13.06.2026", "6130001A",
       "Huber Bau GmbH: Rechnung 2026-117 Danke"},
      {"7200", "1100", "166,66", "200,00", "2500", 20, "33,34", "", "14.06.2026", "40002B01",
       "Wiener Netze GmbH: Strom Juni"},
      {"7210", "1100", "136,36", "150,00", "2510", 10, "13,64", "", "14.06.2026", "40002B02",
       "Bürobedarf Österreicher KG: Papier und Toner"},
      {"7780", "1100", "74,50", "74,50", "", 0, "", "0,00", "14.06.2026", "6140003C", "Bankspesen"},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // z is 0-based while journal numbers start at 1, hence erste - 1 + i.
    const JournalZeile& j = z[erste - 1 + i];
    const Erwartet& e = erwartet[i];
    EXPECT_EQ(j.SollKnt, e.soll);
    EXPECT_EQ(j.HabenKnt, e.haben);
    EXPECT_EQ(formatiere(j.SollBetrag, BetragFormat::Tausender), e.sollBetrag);
    EXPECT_EQ(formatiere(j.HabenBetrag, BetragFormat::Tausender), e.habenBetrag);
    EXPECT_EQ(j.UstKnt, e.ustKnt);
    EXPECT_EQ(j.UstP, e.ustP < 0 ? KleinFeld() : KleinFeld(static_cast<int16_t>(e.ustP)));
    EXPECT_EQ(formatiere(j.UstSoll, BetragFormat::Tausender), e.ustSoll);
    EXPECT_EQ(formatiere(j.UstHaben, BetragFormat::Tausender), e.ustHaben);
    EXPECT_EQ(formatiere(j.Datum), e.datum);
    EXPECT_EQ(j.Beleg, e.beleg);
    EXPECT_EQ(j.Buchtext, e.text);
    // Each line carries Anr 5, the statement number the camt reader reports for this file, is
    // marked prepared, and has no Bnr (-1).
    EXPECT_EQ(j.Anr, KleinFeld(5));
    EXPECT_EQ(j.Ok, kOkVorbereitet);
    EXPECT_EQ(j.Bnr, ZahlFeld(-1));
  }
  // The booking window now stands on the first new line.
  EXPECT_EQ(m->position(), erste);
  EXPECT_EQ(m->zeile().Buchtext, "Huber Bau GmbH: Rechnung 2026-117 Danke");

  // Once more, and after a restart: nothing new.
  EXPECT_EQ(importiere(kDaten / "auszug5.camt053.001.02.xml"), 0);
  // The books are closed and opened again, so the duplicate check below has only stored data to go
  // on.
  schliesse();
  oeffne();
  // A different camt version of the same statement: all 4 entries count as doppelt, so recognising
  // an entry does not depend on the file version.
  const bank::Plan p = plane(kDaten / "auszug5.camt053.001.08.xml");
  EXPECT_EQ(p.neu(), 0);
  EXPECT_EQ(p.doppelt(), 4);
  EXPECT_TRUE(p.warnungen.empty());
  // With nothing new, uebernimm returns 0 and the journal equals the earlier snapshot line for
  // line.
  EXPECT_EQ(bank::uebernimm(*buecher, *ini, p), 0);
  EXPECT_EQ(alle(), z);
  EXPECT_TRUE(verletzteInvarianten(*buecher).empty());
}

// The books are copied before the camt plan, and the MT940 plan runs on the copy, so both plans
// start from the same stored state.
TEST_F(BankimportTest, DerselbeAuszugInCamtUndMt940GibtDieselbenZeilen) {
  const std::string kopie = (dir.pfad() / "kopie").string();
  fs::create_directories(kopie);
  // Closed first so the files copied are those of closed books.
  schliesse();
  for (const auto& e : fs::directory_iterator(dir.pfad()))
    if (e.is_regular_file()) fs::copy_file(e.path(), fs::path(kopie) / e.path().filename());
  oeffne();
  const bank::Plan camt = plane(kDaten / "auszug5.camt053.001.04.xml");
  ini = std::make_unique<IniDatei>(kopie);
  schliesse();
  // The books on the copy are opened with the password from the copy's own ini.
  buecher = std::make_unique<Buecher>(kopie, tabellenpasswort(*ini));
  const bank::Plan mt = plane(kDaten / "auszug5.mt940.sta");
  ASSERT_EQ(camt.vorschlaege.size(), mt.vorschlaege.size());
  for (size_t i = 0; i < mt.vorschlaege.size(); ++i) {
    // Both the prepared line and the way its account was found must agree between the two formats.
    EXPECT_EQ(camt.vorschlaege[i].zeile, mt.vorschlaege[i].zeile) << i;
    EXPECT_EQ(camt.vorschlaege[i].herkunft, mt.vorschlaege[i].herkunft) << i;
  }
  buecher.reset();
}

// A line without counter account is completed and posted as a typed one; the next statement
// with the same IBAN (another name) learns the account from that posting.
TEST_F(BankimportTest, ImportierteZeileWirdGebuchtUndDieIbanGelernt) {
  importiere(kDaten / "auszug5.camt053.001.02.xml");
  EXPECT_EQ(m->zeile().HabenKnt, "");
  // The Huber credit has no counter account; entering 4000 completes it and the line is announced
  // as income.
  gibEin(*m, {.HabenKnt = "4000"});
  EXPECT_EQ(meldung(), " E I N N A H M E");
  m->setzeFokus(Steuerelement::JournalPlus);
  ASSERT_TRUE(m->JournalPlusClick()) << meldung();
  // Posting moves the window on by one, so the posted line is at position() - 1. Its VAT comes
  // from the 1.200,00 gross: 1.000,00 net + 200,00.
  EXPECT_EQ(formatiere(journal(m->position() - 1).UstHaben, BetragFormat::Tausender), "200,00");

  std::string datei = leseDatei(kDaten / "auszug5.camt053.001.02.xml");
  // Statement 6 is built from 5. The name is changed so that only the IBAN learned from the
  // posting can match the credit.
  datei.replace(datei.find("<ElctrncSeqNb>5<"), 16, "<ElctrncSeqNb>6<");
  datei.replace(datei.find("Huber Bau GmbH"), 14, "HUBER BAU");
  // The closing balance becomes 2551.00 = 1775.50 + 775.50 (1200 - 200 - 150 - 74.50), and the
  // opening balance becomes statement 5's closing balance. The closing balance is replaced first;
  // the other order would find the new 1775.50 and overwrite it.
  datei.replace(datei.find("1775.50"), 7, "2551.00");
  datei.replace(datei.find("1000.00"), 7, "1775.50");
  // References and ids change so the entries are not taken as duplicates, and the dates on the
  // 13th and 14th of June move to the 3rd and 4th of July.
  for (size_t p; (p = datei.find("202606")) != std::string::npos;) datei.replace(p, 6, "X02607");
  for (size_t p; (p = datei.find("2026-06-1")) != std::string::npos;) datei.replace(p, 9, "2026-07-0");
  const bank::Plan p = plane(schreibe("auszug6.xml", datei));
  ASSERT_EQ(p.neu(), 4);
  // The four ways are all used: the IBAN learned from the posting (4000), the IBAN rule, the name
  // learned in SetUp, and the keyword rule.
  EXPECT_EQ(p.vorschlaege[0].gegenKnr, "4000");
  EXPECT_EQ(p.vorschlaege[0].herkunft, Herkunft::GelerntIban);
  EXPECT_EQ(p.vorschlaege[1].herkunft, Herkunft::RegelIban);
  EXPECT_EQ(p.vorschlaege[2].herkunft, Herkunft::GelerntName);
  EXPECT_EQ(p.vorschlaege[3].herkunft, Herkunft::RegelBegriff);
  // Statement 6 opens with the balance statement 5 closed with.
  EXPECT_TRUE(p.warnungen.empty()) << p.warnungen[0];
  // Every entry found an account, so none is counted without a rule.
  EXPECT_EQ(p.ohneRegel(), 0);
  EXPECT_TRUE(verletzteInvarianten(*buecher).empty());
}

TEST_F(BankimportTest, SaldenDieNichtAnschliessenGebenEineWarnung) {
  // Statement 5 is imported first, so its closing balance of 1.775,50 is the one statement 6 is
  // checked against.
  importiere(kDaten / "auszug5.camt053.001.02.xml");
  std::string datei = leseDatei(kDaten / "auszug5.camt053.001.02.xml");
  datei.replace(datei.find("<ElctrncSeqNb>5<"), 16, "<ElctrncSeqNb>6<");
  // Only the opening balance changes, to 1700.00; the entries and the closing balance of 1775.50
  // stay.
  datei.replace(datei.find("<Amt Ccy=\"EUR\">1000.00</Amt>"), 28, "<Amt Ccy=\"EUR\">1700.00</Amt>");
  for (size_t p; (p = datei.find("202606")) != std::string::npos;) datei.replace(p, 6, "X02607");
  const bank::Plan p = plane(schreibe("auszug6.xml", datei));
  // Two checks fail: 1.700,00 is not 5's closing 1.775,50, and 1.700,00 + 775,50 = 2.475,50 is not
  // the stated closing balance.
  ASSERT_EQ(p.warnungen.size(), 2u);
  EXPECT_EQ(p.warnungen[0],
            "Auszug 6 (Konto 1100): Der Anfangssaldo 1.700,00 schließt nicht an den Endsaldo 1.775,50 des zuletzt "
            "eingelesenen Auszugs 5 an.");
  EXPECT_EQ(p.warnungen[1], "Auszug 6 (Konto 1100): Anfangssaldo und Buchungen ergeben 2.475,50, der Endsaldo ist 1.775,50.");
  EXPECT_EQ(p.neu(), 4);  // a warning, not a refusal
}

// Refused before anything is written: the journal stays as it was.
TEST_F(BankimportTest, AbgelehnteDateienAendernNichts) {
  // The snapshot is taken before any case runs; each refusal must leave it intact.
  const auto vorher = alle();
  std::string anderesJahr = leseDatei(kDaten / "auszug5.camt053.001.02.xml");
  // One booking date moves into 2027, outside the booking year 2026, while the rest of the file
  // stays valid.
  anderesJahr.replace(anderesJahr.find("<BookgDt><Dt>2026-06-14"), 23, "<BookgDt><Dt>2027-01-02");
  struct Fall {
    fs::path datei;
    std::string konto, erwartet;
  } faelle[] = {
      {kDaten / "auszug5.camt053.001.02.xml", "",
       "Die Datei \"auszug5.camt053.001.02.xml\" (Element Stmt, Zeile 8): Die IBAN AT611904300234573201 gehört zu keinem "
       "Bankkonto. Bitte das Bankkonto einmal angeben (lxcli: --konto KNR); es wird gemerkt. Es wurde nichts übernommen."},
      {kDaten / "elba.csv", "", "Die Datei nennt kein Konto, und für das Format csv-elba ist noch kein Bankkonto gemerkt."},
      {kDaten / "auszug5.mt940.sta", "7200", "Das Konto \"7200\" ist kein Bankkonto (Typ B)."},
      {kDaten / "auszug5.mt940.sta", "1999", "Das Konto \"1999\" gibt es im Kontoplan nicht."},
      {schreibe("jahr.xml", anderesJahr), "1100",
       "Die Datei \"jahr.xml\" (Element TxDtls, Zeile 57): Das Buchungsdatum 02.01.2027 liegt nicht im Buchungsjahr 2026. "
       "Es wurde nichts übernommen."},
  };
  // Only the expected part must appear in the message; fehlerVon is called again to show the whole
  // message when it does not.
  for (const Fall& f : faelle) EXPECT_NE(fehlerVon(f.datei, f.konto).find(f.erwartet), std::string::npos) << fehlerVon(f.datei, f.konto);
  EXPECT_EQ(alle(), vorher);
}

// The account given once is remembered for the IBAN (and for a file format without IBAN).
TEST_F(BankimportTest, DasBankkontoWirdFuerDieIbanGemerkt) {
  // Importing with an explicit account stores it under the file's IBAN in the Bankkonten section
  // of the ini.
  importiere(kDaten / "auszug5.mt940.sta", "1200");
  EXPECT_EQ(ini->liesText(bank::kBankkonten, "AT611904300234573201"), "1200");
  // The camt file with the same IBAN then plans against 1200 with no account given.
  EXPECT_EQ(plane(kDaten / "auszug5.camt053.001.02.xml", "").vorschlaege[0].bankKnr, "1200");
  importiere(kDaten / "elba.csv", "1100");
  // ELBA files name no IBAN; the account given at import is remembered for the format, so without
  // one both entries are found again and counted as doppelt.
  EXPECT_EQ(plane(kDaten / "elba.csv", "").doppelt(), 2);
}

// Two equal entries without reference and id in one file are two bookings the first time, and
// nothing the second.
TEST_F(BankimportTest, GleicheEintraegeOhneReferenzZaehlenEinzeln) {
  // A CSV profile set up in the ini: ";" separator, no header row, and columns counted from 1
  // (date 1, amount 2, purpose 3).
  ini->schreibeText("CSV-bar", "Trennzeichen", ";");
  ini->schreibeText("CSV-bar", "Kopfzeile", "0");
  ini->schreibeText("CSV-bar", "Buchungsdatum", "1");
  ini->schreibeText("CSV-bar", "Betrag", "2");
  ini->schreibeText("CSV-bar", "Zweck", "3");
  const fs::path f = schreibe("bar.csv", "03.06.2026;-2,00;Parkschein\n03.06.2026;-2,00;Parkschein\n");
  const auto mitFormat = [&] {
    return bank::plane(*buecher, *ini, f, {.format = bank::formatAusName("csv-bar"), .konto = "1100"});
  };
  bank::Plan p = mitFormat();
  EXPECT_EQ(p.neu(), 2);
  bank::uebernimm(*buecher, *ini, p);
  // After both identical entries are taken, planning the same file finds nothing new.
  EXPECT_EQ(mitFormat().neu(), 0);
  schreibe("bar.csv", "03.06.2026;-2,00;Parkschein\n03.06.2026;-2,00;Parkschein\n03.06.2026;-2,00;Parkschein\n");
  // Identical entries are counted: with three copies in the file and two taken, only the third is
  // new.
  EXPECT_EQ(mitFormat().neu(), 1);
}

TEST(Bankimport, NumerischeBankreferenzWirdKeineBelegnummer) {
  // The Beleg of a line comes from the end of the bank's reference; a number would become the
  // highest document number when posted.
  TempVerzeichnis dir;
  // Fresh books without the fixture; the format is recognised from the CSV header.
  legeKleineBuecherAn(dir);
  IniDatei ini(dir.pfad());
  Buecher b(dir.pfad(), tabellenpasswort(ini));
  std::ofstream(dir.pfad() / "a.csv") << "Buchungsdatum;Partnername;Betrag;Buchungsreferenz\n"
                                         "01.06.2026;A;1,00;20260601000123\n01.06.2026;B;2,00;R-17\n";
  const bank::Plan p = bank::plane(b, ini, dir.pfad() / "a.csv", {.format = std::nullopt, .konto = "1100"});
  // In these two cases the Beleg is the reference's last eight characters, or all of it when
  // shorter (R-17); the all-digit reference gets a B in front of its last seven digits.
  EXPECT_EQ(p.vorschlaege[0].zeile.Beleg, "B1000123");
  EXPECT_EQ(p.vorschlaege[1].zeile.Beleg, "R-17");
}

}  // namespace
}  // namespace lx::test

namespace lx::test {
namespace {

TEST_F(BankimportTest, RegeltabelleWirdGeprueftUndGespeichert) {
  // Each refused table must leave the stored rules exactly as they were, so nothing is written
  // until every rule passes.
  const std::vector<bank::Regel> vorher = bank::liesRegeln(*ini);
  struct Fall {
    std::vector<bank::Regel> regeln;
    std::string erwartet;
  } faelle[] = {
      {{{"Miete", "7999", ""}}, "Das Konto \"7999\" der Regel \"Miete\" gibt es im Kontoplan nicht."},
      {{{"a=b", "7200", ""}}, "Das Stichwort \"a=b\" darf kein \"=\" enthalten."},
      {{{"Miete", "7200", ""}, {"MIETE ", "7210", ""}}, "Das Stichwort \"MIETE\" steht zweimal in den Regeln."},
  };
  for (const Fall& f : faelle) {
    try {
      bank::speichereRegeln(*buecher, *ini, f.regeln);
      ADD_FAILURE() << f.erwartet;
    } catch (const Fehler& e) {
      EXPECT_EQ(e.what(), f.erwartet);
    }
    EXPECT_EQ(bank::liesRegeln(*ini), vorher);
  }
  // Keyword and text are trimmed and the tab becomes a space; a rule with no keyword is dropped,
  // while one with no account is kept.
  bank::speichereRegeln(*buecher, *ini, {{" Miete ", "7200", " Büro\tmiete "}, {"", "7210", "leer"}, {"Zinsen", "", ""}});
  EXPECT_EQ(bank::liesRegeln(*ini), (std::vector<bank::Regel>{{"Miete", "7200", "Büro miete"}, {"Zinsen", "", ""}}));
}

}  // namespace
}  // namespace lx::test

namespace lx::test {
namespace {

TEST_F(BankimportTest, FremdwaehrungGibtEineWarnung) {
  std::string datei = leseDatei(kDaten / "auszug5.camt053.001.02.xml");
  // Only the fee's currency changes to USD; the result is one warning naming the currency and the
  // place, not a refusal.
  datei.replace(datei.find("<Amt Ccy=\"EUR\">74.50</Amt>"), 26, "<Amt Ccy=\"USD\">74.50</Amt>");
  const bank::Plan p = plane(schreibe("usd.xml", datei));
  ASSERT_EQ(p.warnungen.size(), 1u);
  EXPECT_EQ(p.warnungen[0],
            "Auszug 5 (Konto 1100): Buchungen in USD (Element Ntry, Zeile 77) werden mit ihrem Betrag unverändert übernommen.");
}

}  // namespace
}  // namespace lx::test
