// The VAT return as FinanzOnline's upload file: the fields worked out from the posted journal,
// the XML text, and the schema of the tax office for its period. Every expected figure below
// was worked out by hand from the bookings before the code ran.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "booking/buchen_hilfen.h"
#include "data/dateien.h"
#include "data/text.h"
#include "finanzamt/schemapruefung.h"
#include "finanzamt/u30.h"
#include "hilfen/lxcli.h"

namespace lx::test {
namespace {

using Felder = std::map<std::string, Betrag>;

// The small chart plus 4,9 % accounts (3549 output, 2549 input), tax-free revenue 4100 and two
// acquisition accounts; the settlement accounts of the VAT closing.
class U30Test : public BuchenTest {
 protected:
  void SetUp() override {
    BuchenTest::SetUp();
    struct Neu {
      const char* knr;
      const char* typ;
      const char* ustKnt;
      std::optional<Steuersatz> satz;
    };
    // 4049 is revenue whose VAT goes to 3549 and 7249 an expense whose input tax goes to 2549,
    // both at 4,9 %. 4100 and the two 5100*E accounts get 0. An empty {} leaves the settlement and
    // VAT accounts with no rate at all.
    const Neu neu[] = {{"3549", "U", "", {}},          {"2549", "U", "", {}},
                       {"4049", "E", "3549", Steuersatz::ausHundertsteln(490)},
                       {"7249", "A", "2549", Steuersatz::ausHundertsteln(490)},
                       {"4100", "E", "", 0},           {"5100*E20", "A", "", 0},
                       {"5100*E49", "A", "", 0},       {"3520", "U", "", {}},
                       {"2520", "U", "", {}},          {"3600", "U", "", {}}};
    {
      // All accounts go in inside one transaction, which takes effect with bestaetige.
      Buecher::Transaktion t(*buecher);
      for (const Neu& n : neu) {
        Konto k;
        k.Knr = n.knr;
        k.Typ = n.typ;
        k.Name = std::string("Konto ") + n.knr;
        k.UstKnt = n.ustKnt;
        k.UstP = n.satz;
        k.Saldo = Betrag{};
        buecher->kontenplan().einfuegen(k);
      }
      t.bestaetige();
    }
    // The VAT accounts listed here are the ones u30Zuordnungen gives default fields to.
    setzeUstKonten(*ini, {"2500", "2510", "2549", "3500", "3510", "3549"});
    setzeZahllast(*ini, "3520");
    setzeUeberschuss(*ini, "2520");
    setzeFiamVerrechnung(*ini, "3600");
    setzeSteuernummer(*ini, "12-345/6789");
    // 4100 has no rate-based field; only this setting maps its revenue to KZ019.
    setzeU30Kennzahl(*ini, "4100", "019");
  }

  void einnahme(const char* knr, const char* brutto, const char* datum) {
    // Revenue puts the gross on bank account 1100 as the debit amount; an expense puts it on 1100
    // as the credit amount. The booking code splits net and VAT by the other account's rate.
    bucheZeile({.SollKnt = "1100", .HabenKnt = knr, .SollBetrag = eur(brutto), .Datum = tag(datum)});
  }
  void ausgabe(const char* knr, const char* brutto, const char* datum) {
    bucheZeile({.SollKnt = knr, .HabenKnt = "1100", .HabenBetrag = eur(brutto), .Datum = tag(datum)});
  }
  // June 2026: 240,00 gross at 20 % (net 200,00) and 104,90 gross at 4,9 % (net 100,00).
  // July 2026: the month of the main case. August: 120,00 gross at 20 % and a purchase of
  // 12.000,00 gross at 20 % (input tax 2.000,00): a refund.
  void bucheDreiMonate() {
    einnahme("4000", "240", "30.06.2026");
    einnahme("4049", "104,90", "30.06.2026");
    einnahme("4000", "1.200", "03.07.2026");  // net 1.000,00, VAT 200,00
    einnahme("4010", "550", "05.07.2026");    // net 500,00, VAT 50,00
    einnahme("4049", "1.049", "07.07.2026");  // net 1.000,00, VAT 49,00
    einnahme("4049", "20", "08.07.2026");     // 20 / 1,049 = 19,0657.. -> net 19,07, VAT 0,93
    einnahme("4100", "300", "09.07.2026");    // tax-free, mapped to KZ019
    ausgabe("7200", "360", "10.07.2026");     // net 300,00, input tax 60,00
    ausgabe("7249", "104,90", "11.07.2026");  // net 100,00, input tax 4,90
    ausgabe("5100*E20", "500", "12.07.2026");  // acquisition at 20 %: tax 100,00
    ausgabe("5100*E49", "200", "13.07.2026");  // acquisition at 4,9 %: tax 9,80
    // A credit note on revenue: 4000 SOLL net 100,00, VAT 20,00 back.
    bucheZeile({.SollKnt = "4000", .HabenKnt = "1100", .HabenBetrag = eur("120"), .Datum = tag("14.07.2026")});
    // August: 120,00 gross gives net 100,00 to KZ022; the 12.000,00 purchase gives input tax
    // 2.000,00 to KZ060.
    einnahme("4000", "120", "01.08.2026");
    ausgabe("7200", "12.000", "02.08.2026");
  }

  // Computes the return of period z from the posted journal, the chart, the field mappings built
  // from the settings, and igProzent.
  U30Erklaerung rechne(const U30Zeitraum& z) {
    const auto plan = buecher->kontenplan().alle();
    return berechneU30(buecher->journal(), plan, u30Zuordnungen(plan, ustKonten(*ini), u30Kennzahlen(*ini)),
                       igProzent(*ini), z);
  }
  // Zero fields are dropped, except KZ000, which is always kept, so the expected maps list only
  // the figures that matter.
  static Felder ohneNull(const Felder& f) {
    Felder g;
    for (const auto& [kz, b] : f)
      if (!b.istNull() || kz == "000") g[kz] = b;
    return g;
  }
};

// A fixed creation time of 14.12.2026 10:30:05, so the XML text is the same on every run.
const U30Erstellung kWann{*Datum::aus(2026, 12, 14), 10, 30, 5};

TEST_F(U30Test, ZuordnungAusSatzUndSeite) {
  const auto plan = buecher->kontenplan().alle();
  // The defaults come from each VAT account's side and rate: input tax to 060, 20 % to 022, 10 %
  // to 029 and 4,9 % to 124. 4100 gets 019 only from the user setting, so its default is empty.
  std::map<std::string, std::pair<std::string, std::string>> z;  // knr -> (kennzahl, vorgabe)
  for (const U30Zuordnung& e : u30Zuordnungen(plan, ustKonten(*ini), u30Kennzahlen(*ini)))
    z[e.knr] = {e.kennzahl, e.vorgabe};
  const std::map<std::string, std::pair<std::string, std::string>> erwartet = {
      {"2500", {"060", "060"}}, {"2510", {"060", "060"}}, {"2549", {"060", "060"}}, {"3500", {"022", "022"}},
      {"3510", {"029", "029"}}, {"3549", {"124", "124"}}, {"4100", {"019", ""}}};
  EXPECT_EQ(z, erwartet);
  // The user's choice wins; a text that is no field leaves the account without one.
  setzeU30Kennzahl(*ini, "3510", "KZ006");
  setzeU30Kennzahl(*ini, "2549", "999");
  for (const U30Zuordnung& e : u30Zuordnungen(plan, ustKonten(*ini), u30Kennzahlen(*ini))) {
    if (e.knr == "3510") {
      EXPECT_EQ(e.kennzahl, "006");
    }
    if (e.knr == "2549") {
      EXPECT_EQ(e.kennzahl, "");
    }
  }
}

TEST_F(U30Test, FelderEinesMonatsUndEinesQuartals) {
  bucheDreiMonate();
  struct Fall {
    const char* name;
    U30Zeitraum zeitraum;
    Felder felder;
    std::vector<std::string> hinweise;
  };
  // July by hand: KZ000 = 1.000 + 500 + 1.000 + 19,07 + 300 − 100 = 2.719,07. KZ022 = 1.000 − 100
  // credit note = 900. KZ124 = 1.000 + 19,07. KZ060 = 60 + 4,90. KZ070 = 500 + 200, split 500 at
  // 20 % (072) and 200 at 4,9 % (125). KZ065 = 100 + 9,80. The quarter adds August's 100 to KZ000
  // and KZ022 and its 2.000 to KZ060.
  const Fall faelle[] = {
      {"Juli: 20, 10, 4,9 %, steuerfrei, Gutschrift, Erwerbe; Zahllast",
       {2026, 7, 7},
       {{"000", eur("2.719,07")}, {"019", eur("300")}, {"022", eur("900")}, {"029", eur("500")},
        {"124", eur("1.019,07")}, {"060", eur("64,90")}, {"070", eur("700")}, {"072", eur("500")},
        {"125", eur("200")}, {"065", eur("109,80")}},
       {}},
      {"August: Überschuss", {2026, 8, 8}, {{"000", eur("100")}, {"022", eur("100")}, {"060", eur("2.000")}}, {}},
      {"drittes Quartal", {2026, 7, 9},
       {{"000", eur("2.819,07")}, {"019", eur("300")}, {"022", eur("1.000")}, {"029", eur("500")},
        {"124", eur("1.019,07")}, {"060", eur("2.064,90")}, {"070", eur("700")}, {"072", eur("500")},
        {"125", eur("200")}, {"065", eur("109,80")}},
       {}},
      {"zweites Quartal", {2026, 4, 6}, {{"000", eur("300")}, {"022", eur("200")}, {"124", eur("100")}}, {}},
  };
  // Each case compares all non-zero fields and the notes, so any extra field or note fails it.
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const U30Erklaerung e = rechne(f.zeitraum);
    EXPECT_EQ(ohneNull(e.felder), f.felder);
    EXPECT_EQ(e.hinweise, f.hinweise);
  }
}

// The whole file of July, written down by hand.
TEST_F(U30Test, DateiDesMonatsJuli) {
  bucheDreiMonate();
  // One return, for July, with the tax number given directly instead of from the settings.
  std::vector<U30Erklaerung> e = {rechne({2026, 7, 7})};
  const std::string xml = u30Xml("123456789", e, kWann);
  EXPECT_EQ(xml,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            "<ERKLAERUNGS_UEBERMITTLUNG>\n"
            "  <INFO_DATEN>\n"
            "    <ART_IDENTIFIKATIONSBEGRIFF>FASTNR</ART_IDENTIFIKATIONSBEGRIFF>\n"
            "    <IDENTIFIKATIONSBEGRIFF>123456789</IDENTIFIKATIONSBEGRIFF>\n"
            "    <PAKET_NR>348103005</PAKET_NR>\n"
            "    <DATUM_ERSTELLUNG type=\"datum\">2026-12-14</DATUM_ERSTELLUNG>\n"
            "    <UHRZEIT_ERSTELLUNG type=\"uhrzeit\">10:30:05</UHRZEIT_ERSTELLUNG>\n"
            "    <ANZAHL_ERKLAERUNGEN>1</ANZAHL_ERKLAERUNGEN>\n"
            "  </INFO_DATEN>\n"
            "  <ERKLAERUNG art=\"U30\">\n"
            "    <SATZNR>1</SATZNR>\n"
            "    <ALLGEMEINE_DATEN>\n"
            "      <ANBRINGEN>U30</ANBRINGEN>\n"
            "      <ZRVON type=\"jahrmonat\">2026-07</ZRVON>\n"
            "      <ZRBIS type=\"jahrmonat\">2026-07</ZRBIS>\n"
            "      <FASTNR>123456789</FASTNR>\n"
            "    </ALLGEMEINE_DATEN>\n"
            "    <LIEFERUNGEN_LEISTUNGEN_EIGENVERBRAUCH>\n"
            "      <KZ000 type=\"kz\">2719.07</KZ000>\n"
            "      <STEUERFREI>\n"
            "        <KZ019 type=\"kz\">300.00</KZ019>\n"
            "      </STEUERFREI>\n"
            "      <VERSTEUERT>\n"
            "        <KZ022 type=\"kz\">900.00</KZ022>\n"
            "        <KZ124 type=\"kz\">1019.07</KZ124>\n"
            "        <KZ029 type=\"kz\">500.00</KZ029>\n"
            "      </VERSTEUERT>\n"
            "    </LIEFERUNGEN_LEISTUNGEN_EIGENVERBRAUCH>\n"
            "    <INNERGEMEINSCHAFTLICHE_ERWERBE>\n"
            "      <KZ070 type=\"kz\">700.00</KZ070>\n"
            "      <VERSTEUERT_IGE>\n"
            "        <KZ072 type=\"kz\">500.00</KZ072>\n"
            "        <KZ125 type=\"kz\">200.00</KZ125>\n"
            "      </VERSTEUERT_IGE>\n"
            "    </INNERGEMEINSCHAFTLICHE_ERWERBE>\n"
            "    <VORSTEUER>\n"
            "      <KZ060 type=\"kz\">64.90</KZ060>\n"
            "      <KZ065 type=\"kz\">109.80</KZ065>\n"
            "    </VORSTEUER>\n"
            "  </ERKLAERUNG>\n"
            "</ERKLAERUNGS_UEBERMITTLUNG>\n");
  // Only the schema from 07/2026 accepts the file.
  EXPECT_EQ(schemaFehler(xml, u30Schema(true)), "");
  // The schema before 07/2026 does not know KZ124 and KZ125: it refuses this file.
  EXPECT_NE(schemaFehler(xml, u30Schema(false)), "");
}

// Every file validates against the schema of its period: months and quarters, before and
// after 07/2026, with and without 4,9 %, payable and refund, several periods in one file.
TEST_F(U30Test, JedeDateiPasstZumSchemaIhresZeitraums) {
  bucheDreiMonate();
  struct Fall {
    const char* name;
    std::vector<U30Zeitraum> zeitraeume;
    bool neu;
    std::vector<std::string> hinweise;
  };
  // June and the second quarter hold the 100,00 at 4,9 %, which the old schema cannot carry, so it
  // is dropped with a note. May has no bookings and still yields a valid file without notes.
  const Fall faelle[] = {
      {"Juni vor 07/2026 mit 4,9 %", {{2026, 6, 6}}, false,
       {"KZ124 gibt es erst ab 07/2026: 100,00 fehlen in der Datei."}},
      {"zweites Quartal", {{2026, 4, 6}}, false, {"KZ124 gibt es erst ab 07/2026: 100,00 fehlen in der Datei."}},
      {"Mai ohne Buchungen", {{2026, 5, 5}}, false, {}},
      {"Juli mit 4,9 %, Zahllast", {{2026, 7, 7}}, true, {}},
      {"August ohne 4,9 %, Überschuss", {{2026, 8, 8}}, true, {}},
      {"drittes Quartal", {{2026, 7, 9}}, true, {}},
      {"Juli bis September in einer Datei", {{2026, 7, 7}, {2026, 8, 8}, {2026, 9, 9}}, true, {}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    std::vector<U30Erklaerung> e;
    for (const U30Zeitraum& z : f.zeitraeume) e.push_back(rechne(z));
    const std::string xml = u30Xml("123456789", e, kWann);
    EXPECT_EQ(schemaFehler(xml, u30Schema(f.neu)), "") << xml;
    std::vector<std::string> hinweise;
    for (const U30Erklaerung& x : e) hinweise.insert(hinweise.end(), x.hinweise.begin(), x.hinweise.end());
    EXPECT_EQ(hinweise, f.hinweise);
    // ANZAHL_ERKLAERUNGEN equals the number of periods, and records are numbered from 1, so the
    // last SATZNR equals that count too.
    EXPECT_NE(xml.find("<ANZAHL_ERKLAERUNGEN>" + std::to_string(f.zeitraeume.size()) + "<"), std::string::npos);
    EXPECT_NE(xml.find("<SATZNR>" + std::to_string(f.zeitraeume.size()) + "</SATZNR>"), std::string::npos);
  }
}

TEST_F(U30Test, WasKeinFeldHatWirdGenannt) {
  bucheDreiMonate();
  // Clearing both mappings: 4100's 300,00 still counts in KZ000, which stays 2.719,07, while
  // 2549's 4,90 is lost, leaving KZ060 at 60,00.
  setzeU30Kennzahl(*ini, "4100", "");
  setzeU30Kennzahl(*ini, "2549", "");
  const U30Erklaerung e = rechne({2026, 7, 7});
  EXPECT_EQ(e.hinweise,
            (std::vector<std::string>{
                "Konto 4100 (Umsätze 300,00) ist keiner Kennzahl für Umsätze zugeordnet: der Betrag steht nur in KZ000.",
                "UST-Konto 2549 (Vorsteuer 4,90) ist keiner Kennzahl für Vorsteuer zugeordnet: der Betrag fehlt in der "
                "Datei."}));
  EXPECT_EQ(e.felder.at("000"), eur("2.719,07"));
  EXPECT_EQ(e.felder.at("060"), eur("60"));
  // More credit notes than revenue: a field that takes no negative amount is left out and named.
  bucheZeile({.SollKnt = "4010", .HabenKnt = "1100", .HabenBetrag = eur("1.100"), .Datum = tag("20.07.2026")});
  // A 1.100,00 gross credit note on the 10 % account takes 1.000,00 net. KZ029 becomes 500 − 1.000
  // = −500,00, so it is left out with a note and the file still validates.
  std::vector<U30Erklaerung> x = {rechne({2026, 7, 7})};
  const std::string xml = u30Xml("123456789", x, kWann);
  EXPECT_EQ(schemaFehler(xml, u30Schema(true)), "");
  EXPECT_EQ(xml.find("KZ029"), std::string::npos);
  EXPECT_NE(std::find(x[0].hinweise.begin(), x[0].hinweise.end(),
                      "KZ029: -500,00 kann nicht gemeldet werden (nur Beträge ab 0,01): der Betrag fehlt in der Datei."),
            x[0].hinweise.end());
}

// The closing writes the upload file of its period beside its text files, from the lines posted
// in the period (its own closing lines are not posted yet).
TEST_F(U30Test, AbschlussSchreibtDieDateiSeinesZeitraums) {
  bucheDreiMonate();
  struct Fall {
    const char* name;
    bool monatlich;
    const char* datum;
    const char* datei;
    std::vector<const char*> teile;
  };
  const Fall faelle[] = {
      {"Monat Juli", true, "31.07.2026", "ustmeldung7.xml",
       {"<ZRVON type=\"jahrmonat\">2026-07</ZRVON>", "<ZRBIS type=\"jahrmonat\">2026-07</ZRBIS>",
        "<KZ000 type=\"kz\">2719.07</KZ000>", "<KZ124 type=\"kz\">1019.07</KZ124>", "<KZ060 type=\"kz\">64.90</KZ060>"}},
      {"Quartal Juli bis September", false, "30.09.2026", "ustmeldung9.xml",
       {"<ZRVON type=\"jahrmonat\">2026-07</ZRVON>", "<ZRBIS type=\"jahrmonat\">2026-09</ZRBIS>",
        "<KZ000 type=\"kz\">2819.07</KZ000>", "<KZ060 type=\"kz\">2064.90</KZ060>"}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    setzeMonatsberechnung(*ini, f.monatlich);
    r.protokoll.clear();
    // Scripted answers in the order the closing asks for them, the last being the closing date.
    r.eingaben = {std::string("UVA"), std::string("U1"), std::string(f.datum)};
    ASSERT_TRUE(m->B_ustClick());
    // The month comes from the date without a leading zero: "31.07.2026" gives "7" and
    // "30.09.2026" gives "9", matching UstMeldung7.txt and ustmeldung9.xml.
    const std::string monat = std::string(f.datum).substr(3, 2)[0] == '0' ? std::string(f.datum).substr(4, 1)
                                                                         : std::string(f.datum).substr(3, 2);
    EXPECT_EQ(meldungen(), (std::vector<std::string>{"Beleg für UST-Voranmeldung auch in der Datei \"UstMeldung" + monat +
                                                         ".txt\" gespeichert",
                                                     "Die Datei für FinanzOnline ist \"" + std::string(f.datei) + "\"."}));
    const std::string xml = leseDatei(dir.pfad() / f.datei);
    EXPECT_EQ(schemaFehler(xml, u30Schema(true)), "");
    for (const char* teil : f.teile) EXPECT_NE(xml.find(teil), std::string::npos) << teil << "\n" << xml;
    // The closing lines go again, so that the next closing may run.
    while (buecher->journal().findeBnr(-2)) {
      // Each pass posts with JournalPlus; a failed click ends the test with its message.
      m->setzeFokus(Steuerelement::JournalPlus);
      ASSERT_TRUE(m->JournalPlusClick()) << meldung();
    }
  }
}

// A 4,9 % sale and purchase through booking, reversal and the closing: gross 1.049,00 gives net
// 1.000,00 and VAT 49,00; net 100,00 gives VAT 4,90; the base of a 4,9 % account in the return is
// its balance / 0,049.
TEST_F(U30Test, VierKommaNeunDurchBuchungStornoUndAbschluss) {
  // 1.049,00 gross at 4,9 % gives 1.049 / 1,049 = 1.000,00 net and 49,00 VAT, and the line keeps
  // the 4,9 % rate.
  gibEin(*m, {.SollKnt = "1100", .HabenKnt = "4049", .SollBetrag = eur("1.049"), .Datum = tag("03.07.2026")});
  EXPECT_EQ(meldung(), " E I N N A H M E");
  EXPECT_EQ(m->zeile().HabenBetrag, eur("1.000"));
  EXPECT_EQ(m->zeile().UstHaben, eur("49"));
  EXPECT_EQ(m->zeile().UstP, Steuersatz::ausHundertsteln(490));
  m->setzeFokus(Steuerelement::JournalPlus);
  ASSERT_TRUE(m->JournalPlusClick()) << meldung();
  // Entered as net 100,00 on the expense side, so the credit side shows the gross 104,90 and the
  // input tax 4,90.
  gibEin(*m, {.SollKnt = "7249", .HabenKnt = "1100", .SollBetrag = eur("100"), .Datum = tag("04.07.2026")});
  EXPECT_EQ(m->zeile().HabenBetrag, eur("104,90"));
  EXPECT_EQ(m->zeile().UstSoll, eur("4,90"));
  m->setzeFokus(Steuerelement::JournalPlus);
  ASSERT_TRUE(m->JournalPlusClick()) << meldung();
  // The bank holds 1.049,00 − 104,90 = 944,10. The output tax shows as −49,00 on the credit side.
  EXPECT_EQ(saldo("3549"), eur("-49"));
  EXPECT_EQ(saldo("2549"), eur("4,90"));
  EXPECT_EQ(saldo("1100"), eur("944,10"));
  EXPECT_EQ(journal(2).UstP, Steuersatz::ausHundertsteln(490));

  // Reversing the last posting, the purchase, clears 2549 and 7249 and restores the bank to
  // 1.049,00. Posting it again brings 4,90 back.
  ASSERT_TRUE(m->JournalMinusClick());
  EXPECT_EQ(saldo("2549"), Betrag{});
  EXPECT_EQ(saldo("7249"), Betrag{});
  EXPECT_EQ(saldo("1100"), eur("1.049"));
  m->setzeFokus(Steuerelement::JournalPlus);
  ASSERT_TRUE(m->JournalPlusClick()) << meldung();
  EXPECT_EQ(saldo("2549"), eur("4,90"));
  // After posting, reversal and posting again, the books break none of their invariants.
  EXPECT_EQ(verletzteInvarianten(*buecher), std::vector<std::string>{});

  r.eingaben = {std::string("UVA Juli"), std::string("U7"), std::string("31.07.2026")};
  ASSERT_TRUE(m->B_ustClick());
  const std::string text = m->druUst().text();
  // The payment is −49,00 + 4,90 = −44,10. The printed base of each 4,9 % account is its balance /
  // 0,049: 4,90 gives 100 and −49,00 gives −1000.
  EXPECT_NE(text.find("                Vorauszahlung(-): -44,10\n"), std::string::npos) << text;
  EXPECT_NE(text.find("                2549 = 100    -+>    4,90\n"), std::string::npos) << text;
  EXPECT_NE(text.find("                3549 = -1000   -->    -49,00"), std::string::npos) << text;
  // No mismatch is reported for the 4,9 % accounts.
  for (const std::string& t : meldungen()) EXPECT_EQ(t.find("FEHLER bei UST%"), std::string::npos) << t;
  // JournalPlus runs again while the journal still finds a line with Bnr −2. After that the VAT
  // accounts are empty and 3600 holds the −44,10.
  while (buecher->journal().findeBnr(-2)) {
    m->setzeFokus(Steuerelement::JournalPlus);
    ASSERT_TRUE(m->JournalPlusClick()) << meldung();
  }
  EXPECT_EQ(saldo("3549"), Betrag{});
  EXPECT_EQ(saldo("2549"), Betrag{});
  EXPECT_EQ(saldo("3600"), eur("-44,10"));
}

TEST(U30, Steuernummer) {
  std::string grund;
  // Spaces, the dash and the slash are dropped, leaving 9 digits. The reason text is filled only
  // through the optional pointer.
  EXPECT_EQ(u30Steuernummer("12-345/6789"), "123456789");
  EXPECT_EQ(u30Steuernummer(" 123456789 "), "123456789");
  EXPECT_FALSE(u30Steuernummer("", &grund));
  EXPECT_EQ(grund, "Es ist keine Steuernummer eingestellt ([Mandant] Steuernummer).");
  EXPECT_FALSE(u30Steuernummer("12345678", &grund));
  EXPECT_EQ(grund, "Die Steuernummer \"12345678\" hat nicht 9 Ziffern (2 für das Finanzamt, 7 für die Nummer).");
  EXPECT_FALSE(u30Steuernummer("12345678x", &grund));
  // Nine digits are not enough: "990000000" and "000000001" are refused as invalid numbers.
  EXPECT_FALSE(u30Steuernummer("990000000", &grund));
  EXPECT_EQ(grund, "Die Steuernummer \"990000000\" ist keine gültige Steuernummer.");
  EXPECT_FALSE(u30Steuernummer("000000001"));
}

TEST(U30, ZeitraumDesAbschlusses) {
  // Monthly keeps the closing month; quarterly widens to its quarter, so 9 gives 7..9, 1 gives
  // 1..3 and 12 gives 10..12.
  EXPECT_EQ(u30Zeitraum(2026, 7, true), (U30Zeitraum{2026, 7, 7}));
  EXPECT_EQ(u30Zeitraum(2026, 9, false), (U30Zeitraum{2026, 7, 9}));
  EXPECT_EQ(u30Zeitraum(2026, 1, false), (U30Zeitraum{2026, 1, 3}));
  EXPECT_EQ(u30Zeitraum(2026, 12, false), (U30Zeitraum{2026, 10, 12}));
  // Periods up to June 2026 are false; the third quarter of 2026 and January 2027 are true.
  EXPECT_FALSE(u30Ab072026({2026, 6, 6}));
  EXPECT_FALSE(u30Ab072026({2026, 4, 6}));
  EXPECT_TRUE(u30Ab072026({2026, 7, 9}));
  EXPECT_TRUE(u30Ab072026({2027, 1, 1}));
}

// "lxcli u30" writes the file of any period again from the posted journal, also several periods
// in one file. Figures by hand: 1.200,00 gross at 20 % (net 1.000,00), a purchase of 360,00 gross
// at 20 % (input tax 60,00), both in January.
TEST(U30Lxcli, DateiFuerJedenZeitraum) {
  TempVerzeichnis dir;
  ASSERT_EQ(lxcli::test::lxcli(dir, {"anlegen", "--muster"}).status, 0);
  // skript with "-" reads its commands from the given input text: two lines, each followed by
  // "dn".
  const auto buchen = lxcli::test::lxcli(dir, {"skript", "-"},
                                         "zeile --SollKnt 2800 --HabenKnt 4000 --SollBetrag 1200 --Datum 10.01.2026\n"
                                         "dn\n"
                                         "zeile --SollKnt 7200 --HabenKnt 2800 --HabenBetrag 360 --Datum 20.01.2026\n"
                                         "dn\n");
  ASSERT_EQ(buchen.status, 0) << buchen.fehler;
  auto e = lxcli::test::lxcli(dir, {"u30", "--monat", "01.2026"});
  // Without a tax number the command writes no file and ends with status 1.
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.fehler,
            "Keine Datei für FinanzOnline geschrieben: Es ist keine Steuernummer eingestellt ([Mandant] Steuernummer).\n");
  ASSERT_EQ(lxcli::test::lxcli(dir, {"einstellung", "Mandant", "Steuernummer", "12-345/6789"}).status, 0);

  e = lxcli::test::lxcli(dir, {"u30", "--monat", "01.2026"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  // January alone gets the default name ustmeldung1.xml, and as a period before 07/2026 it is
  // checked against the older schema.
  EXPECT_EQ(e.aus, "Die Datei für FinanzOnline ist \"" + (dir.pfad() / "ustmeldung1.xml").string() + "\".\n");
  std::string xml = leseDatei(dir.pfad() / "ustmeldung1.xml");
  EXPECT_EQ(schemaFehler(xml, u30Schema(false)), "");
  for (const char* teil : {"<IDENTIFIKATIONSBEGRIFF>123456789</IDENTIFIKATIONSBEGRIFF>", "<KZ000 type=\"kz\">1000.00</KZ000>",
                           "<KZ022 type=\"kz\">1000.00</KZ022>", "<KZ060 type=\"kz\">60.00</KZ060>",
                           "<ZRBIS type=\"jahrmonat\">2026-01</ZRBIS>"})
    EXPECT_NE(xml.find(teil), std::string::npos) << teil;

  // Quarter 1 through quarter 3 gives three returns in q.xml; the third runs from 2026-04 to
  // 2026-09 per the expected tags.
  e = lxcli::test::lxcli(dir, {"u30", "--quartal", "1.2026", "--bis", "3.2026", "--datei", "q.xml"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  xml = leseDatei(dir.pfad() / "q.xml");
  EXPECT_EQ(schemaFehler(xml, u30Schema(true)), "");
  for (const char* teil : {"<ANZAHL_ERKLAERUNGEN>3</ANZAHL_ERKLAERUNGEN>", "<SATZNR>3</SATZNR>",
                           "<ZRVON type=\"jahrmonat\">2026-04</ZRVON>", "<ZRBIS type=\"jahrmonat\">2026-09</ZRBIS>"})
    EXPECT_NE(xml.find(teil), std::string::npos) << teil;

  struct Falsch {
    std::vector<std::string> argumente;
    int status;
    const char* fehler;
  };
  // A missing period is a usage error with status 2. A bad month, a quarter out of 1..4 and an end
  // before its start give status 1. For the table name as target only the status is checked.
  const Falsch falsch[] = {
      {{"u30"}, 2, "Falscher Aufruf. Richtig: lxcli u30 --monat MM.JJJJ | --quartal Q.JJJJ [--bis MM.JJJJ|Q.JJJJ] "
                   "[--datei DATEI]\n"},
      {{"u30", "--monat", "13.2026"}, 1, "\"13.2026\" ist kein Zeitraum der Form MM.JJJJ.\n"},
      {{"u30", "--quartal", "5.2026"}, 1, "\"5.2026\" ist kein Zeitraum der Form Q.JJJJ (Quartal 1 bis 4).\n"},
      {{"u30", "--monat", "03.2026", "--bis", "02.2026"}, 1, "Der Zeitraum bis \"02.2026\" endet vor seinem Beginn.\n"},
      {{"u30", "--monat", "01.2026", "--datei", "konten.DB"}, 1, nullptr},
  };
  const std::string tabelle = leseDatei(dir.pfad() / "konten.DB");
  for (const Falsch& f : falsch) {
    e = lxcli::test::lxcli(dir, f.argumente);
    EXPECT_EQ(e.status, f.status);
    if (f.fehler) {
      EXPECT_EQ(e.fehler, f.fehler);
    }
  }
  // konten.DB is compared byte for byte with its earlier copy.
  EXPECT_EQ(leseDatei(dir.pfad() / "konten.DB"), tabelle);  // no report in the place of a table
}

// A 4,9 % sale and purchase on the sample chart through the E/A statement, the data check and
// the new year. By hand: sale 1.049,00 gross -> 4005 net -1.000,00, 3505 -49,00; purchase 104,90
// gross -> 5005 net 100,00, 2505 4,90; VAT total -49,00 + 4,90 = -44,10.
TEST(U30Lxcli, VierKommaNeunInEaRechnungPruefungUndNeuemJahr) {
  TempVerzeichnis basis;
  // The books sit in LX2026 under basis, so the new year can appear beside them as LX2027.
  const std::filesystem::path dir = basis.pfad() / "LX2026";
  std::filesystem::create_directories(dir);
  ASSERT_EQ(lxcli::test::lxcli(dir, {"anlegen", "--muster"}).status, 0);
  const auto buchen = lxcli::test::lxcli(dir, {"skript", "-"},
                                         "zeile --SollKnt 2800 --HabenKnt 4005 --SollBetrag 1049 --Datum 10.07.2026\n"
                                         "dn\n"
                                         "zeile --SollKnt 5005 --HabenKnt 2800 --HabenBetrag 104,90 --Datum 11.07.2026\n"
                                         "dn\n");
  ASSERT_EQ(buchen.status, 0) << buchen.fehler;
  ASSERT_EQ(lxcli::test::lxcli(dir, {"ear"}).status, 0);
  // textAusDatei turns the file into text; the expected lines end in \r\n as the report writes
  // them.
  const std::string summen = textAusDatei(leseDatei(dir / "EAR-FIAMsummen.txt"));
  for (const char* zeile : {"    MWST4,9 :       -1.000,00         -49,00      -1.049,00\r\n",
                            "    VORST4,9:          100,00           4,90         104,90\r\n",
                            "    MWST 4,9 :       -1.000,00         -49,00      -1.049,00\r\n",
                            "    VORST4,9 :          100,00           4,90         104,90\r\n",
                            "    Gesamt   :                         -44,10\r\n"})
    EXPECT_NE(summen.find(zeile), std::string::npos) << zeile << summen;
  // Only the report file is checked here, not the command's status.
  lxcli::test::lxcli(dir, {"pruefen"});
  const std::string pruefung = textAusDatei(leseDatei(dir / "prüfung.txt"));
  EXPECT_NE(pruefung.find("  u4,9=-1.000,00 (-49,00)  v4,9=100,00 (4,90)"), std::string::npos) << pruefung;
  const auto jahr = lxcli::test::lxcli(dir, {"neues-jahr", "--jahr", "2027", "--datum", "01.01.2027"});
  ASSERT_EQ(jahr.status, 0) << jahr.aus << jahr.fehler;
  // The new year's chart keeps 4005 and 5005 with their VAT accounts 3505 and 2505 and the rate
  // 4,9.
  const std::string plan = lxcli::test::lxcli(basis.pfad() / "LX2027", {"zeige", "kontoplan"}).aus;
  EXPECT_NE(plan.find("4005\tE\t9040: Erlöse 4,9 %\t3505\t4,9\t"), std::string::npos) << plan;
  EXPECT_NE(plan.find("5005\tA\t9100: Wareneinkauf 4,9 %\t2505\t4,9\t"), std::string::npos) << plan;
}

// The copies of the schemas are the tax office's files, byte for byte.
TEST(U30Schema, KopienSindUnveraendert) {
  const std::string readme = leseDatei(std::filesystem::path(QUELL_VERZEICHNIS) / "tests/finanzamt/schema/README.md");
  // Each schema copy is hashed with sha256sum through a shell pipe; the first 64 characters of its
  // output are the hex digest.
  for (bool neu : {false, true}) {
    const std::filesystem::path xsd = u30Schema(neu);
    const std::string befehl = "sha256sum '" + xsd.string() + "'";
    FILE* p = popen(befehl.c_str(), "r");
    ASSERT_NE(p, nullptr);
    // 65 zeroed bytes, so the 64 characters read stay terminated for the string compares.
    char summe[65] = {};
    ASSERT_EQ(fread(summe, 1, 64, p), 64u);
    pclose(p);
    // The README must list each file with its period label and its digest. The digest must also
    // equal the value fixed here.
    EXPECT_NE(readme.find(xsd.filename().string() + " | " + (neu ? "from 07/2026" : "01/2022")), std::string::npos);
    EXPECT_NE(readme.find(std::string(summe)), std::string::npos) << xsd;
    EXPECT_EQ(std::string(summe), neu ? "e51a69c99568f2d9fbccf9271d6243d9880588561a30746303ad6c23d646f757"
                                      : "484bdff6e41ab80a18abe7331cc2720494dbf09d0438eaedd0a8db6be5124551");
  }
}

}  // namespace
}  // namespace lx::test
