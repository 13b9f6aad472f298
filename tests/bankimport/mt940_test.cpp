// Reading MT940 statements, and the same statement in camt.053 and MT940.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bankimport/camt.h"
#include "bankimport/mt940.h"
#include "data/dateien.h"

namespace lx::bank {
namespace {

// Test files are found below the source directory that the build passes in as QUELL_VERZEICHNIS,
// so the tests do not depend on the working directory.
const std::filesystem::path kDaten = std::filesystem::path(QUELL_VERZEICHNIS) / "tests/bankimport/daten";

// Parses the text under the name "k.sta" and returns the message of the Fehler it throws, or
// "(kein Fehler)" when parsing succeeds, so a missing refusal shows up as a readable failed match;
// other exception types pass through.
std::string fehlerVon(const std::string& inhalt) {
  try {
    liesMt940("k.sta", inhalt);
  } catch (const Fehler& f) {
    return f.what();
  }
  return "(kein Fehler)";
}

// Windows-1252 text, a structured :86: that runs over lines (cut in the middle of the IBAN at
// the full line width, continued with a sub-field on the next line), a name in ?32 and ?33.
TEST(Mt940, DerAuszugInCamtUndMt940GibtDieselbenEintraege) {
  const auto mt = liesMt940(kDaten / "auszug5.mt940.sta", leseDatei(kDaten / "auszug5.mt940.sta"));
  const auto camt = liesCamt(kDaten / "auszug5.camt053.001.08.xml", leseDatei(kDaten / "auszug5.camt053.001.08.xml"));
  // Only one statement is expected; camt[0] is then read without its own size check.
  ASSERT_EQ(mt.size(), 1u);
  EXPECT_EQ(mt[0].kontoIban, camt[0].kontoIban);
  EXPECT_EQ(mt[0].auszugNr, camt[0].auszugNr);
  EXPECT_EQ(mt[0].anfangssaldo, camt[0].anfangssaldo);
  EXPECT_EQ(mt[0].endsaldo, camt[0].endsaldo);
  ASSERT_EQ(mt[0].eintraege.size(), camt[0].eintraege.size());
  // Entries are compared by position, so both readers must yield them in the same order.
  for (size_t i = 0; i < mt[0].eintraege.size(); ++i) {
    SCOPED_TRACE(i);
    const Eintrag &m = mt[0].eintraege[i], &c = camt[0].eintraege[i];
    EXPECT_EQ(m.buchungstag, c.buchungstag);
    EXPECT_EQ(m.valuta, c.valuta);
    EXPECT_EQ(m.betrag, c.betrag);
    EXPECT_EQ(m.waehrung, c.waehrung);
    EXPECT_EQ(m.gegenName, c.gegenName);
    EXPECT_EQ(m.gegenIban, c.gegenIban);
    EXPECT_EQ(m.zweck, c.zweck);
    EXPECT_EQ(m.referenz, c.referenz);
    EXPECT_EQ(m.eintragsId, c.eintragsId);
  }
  // The IBAN cut across two lines of :86: must come back joined.
  EXPECT_EQ(mt[0].eintraege[0].gegenIban, "AT483200000012345864");
  EXPECT_EQ(mt[0].eintraege[2].gegenName, "Bürobedarf Österreicher KG");
  // MT940 entries carry the source line they were read from in stelle.
  EXPECT_EQ(mt[0].eintraege[0].stelle, "Zeile 6");
}

TEST(Mt940, FreitextSepaSchluesselStornoUndJahreswechsel) {
  const std::string datei =
      ":20:X\r\n:25:12000/00123456789\r\n:28C:7/1\r\n:60F:D261230EUR10,00\r\n"
      // Booked on 2 January for a value date of 30 December: the booking belongs to the new year.
      ":61:2612300102C5,00NTRFNONREF\r\n"
      ":86:Einzahlung Kassa\r\nFiliale Mitte\r\n"
      ":61:2612311231RD1,50NCHGKUNDE1\r\n"
      ":86:166?00GUTSCHRIFT?20EREF+E2E-77 SVWZ+Miete Jänn\r\n?21er 2027?32Maier\r\n"
      ":62F:D270102EUR6,50\r\n";
  const auto a = liesMt940("k.sta", datei);
  ASSERT_EQ(a[0].eintraege.size(), 2u);
  const Eintrag& e = a[0].eintraege[0];
  // Value date 261230 with booking month and day 0102: the booking month is earlier than the value
  // month, so the year moves on to 2027.
  EXPECT_EQ(formatiere(e.buchungstag), "02.01.2027");
  EXPECT_EQ(formatiere(e.valuta), "30.12.2026");
  // Unstructured :86: lines are joined with one space.
  EXPECT_EQ(e.zweck, "Einzahlung Kassa Filiale Mitte");
  EXPECT_EQ(e.eintragsId, "");
  EXPECT_EQ(a[0].kontoIban, "12000/00123456789");
  EXPECT_EQ(a[0].auszugNr, "7");
  // D before the opening balance makes it negative: D 10,00 gives -1000 cents.
  EXPECT_EQ(a[0].anfangssaldo, -Betrag::ausCent(1000));
  // RD: the reversal of a debit brings money back.
  const Eintrag& storno = a[0].eintraege[1];
  // RD 1,50 gives +150 cents, not -150.
  EXPECT_EQ(storno.betrag, Betrag::ausCent(150));
  // Sub-fields ?20 and ?21 are joined without a space, so "Jänn" and "er 2027" give "Jänner 2027".
  EXPECT_EQ(storno.zweck, "Miete Jänner 2027");
  // The reference comes from the :61: line after the booking type NCHG.
  EXPECT_EQ(storno.referenz, "KUNDE1");
  EXPECT_EQ(storno.gegenName, "Maier");
}

TEST(Mt940, SchlechteDateienWerdenMitZeileAbgelehnt) {
  const std::string gut = leseDatei(kDaten / "auszug5.mt940.sta");
  // Cut just before :62F:, so the statement has no closing balance.
  const std::string abgeschnitten = gut.substr(0, gut.find(":62F:"));
  std::string falscherBetrag = gut;
  // The letter O instead of a zero leaves the amount unreadable, and parsing then stops at the
  // booking type.
  falscherBetrag.replace(falscherBetrag.find("C1200,00"), 8, "C12O0,00");
  std::string zuGross = gut;
  zuGross.replace(zuGross.find("C1200,00"), 8, "C10000000000000,00");
  std::string falschesDatum = gut;
  // Month 13 cannot form a date.
  falschesDatum.replace(falschesDatum.find(":61:260613"), 10, ":61:261313");
  struct Fall {
    std::string inhalt, erwartet;
  } faelle[] = {
      {abgeschnitten, "(Zeile 2): Der Auszug endet ohne Schlusssaldo (:62F:); die Datei ist unvollständig."},
      {falscherBetrag, "(Zeile 6): Die Buchungsart (N, F oder S und drei Zeichen) fehlt in \"2606130613C12O0,00NTRF"},
      {zuGross, "(Zeile 6): \"10000000000000,00\" ist kein Betrag oder größer als 9.999.999.999.999,99."},
      {falschesDatum, "(Zeile 6): \"261313\" ist kein Datum (JJMMTT)."},
      {":61:2606130613C1,00NTRF\r\n", "(Zeile 1): Das Feld :61: steht vor dem Beginn eines Auszugs (:20:)."},
      {std::string("\xff\xfe:\0", 4), "Die Datei ist keine Textdatei"},
  };
  // Each message must hold the shared lead naming the file as well as the text of its own case.
  for (const Fall& f : faelle) {
    const std::string m = fehlerVon(f.inhalt);
    EXPECT_NE(m.find("Die Datei \"k.sta\" kann nicht als Kontoauszug gelesen werden"), std::string::npos) << m;
    EXPECT_NE(m.find(f.erwartet), std::string::npos) << m;
  }
}

}  // namespace
}  // namespace lx::bank
