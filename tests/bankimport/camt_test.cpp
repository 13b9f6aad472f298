// Reading camt.053 statements of the three versions banks send.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bankimport/camt.h"
#include "data/dateien.h"

namespace lx::bank {
namespace {

// Sample files are found through QUELL_VERZEICHNIS, independent of the working directory.
const std::filesystem::path kDaten = std::filesystem::path(QUELL_VERZEICHNIS) / "tests/bankimport/daten";

// Returns the message of the Fehler thrown by liesCamt, or a marker that no expected text matches.
std::string fehlerVon(const std::string& name, const std::string& inhalt) {
  try {
    liesCamt(name, inhalt);
  } catch (const Fehler& f) {
    return f.what();
  }
  return "(kein Fehler)";
}

// The same statement in 001.02, 001.04 and 001.08: a single credit, a batch debit of two
// transactions, a fee without details and a pending entry that is no booking yet.
TEST(Camt, DieDreiVersionenGebenDieselbenEintraege) {
  // Each version is parsed the same way and must yield identical values.
  for (const char* datei : {"auszug5.camt053.001.02.xml", "auszug5.camt053.001.04.xml", "auszug5.camt053.001.08.xml"}) {
    SCOPED_TRACE(datei);
    const auto auszuege = liesCamt(kDaten / datei, leseDatei(kDaten / datei));
    ASSERT_EQ(auszuege.size(), 1u);
    const Auszug& a = auszuege[0];
    EXPECT_EQ(a.kontoIban, "AT611904300234573201");
    EXPECT_EQ(a.auszugNr, "5");
    // Balances are in cents: 1.000,00 + 1.200,00 - 200,00 - 150,00 - 74,50 = 1.775,50, the closing
    // balance.
    EXPECT_EQ(a.anfangssaldo, Betrag::ausCent(100000));
    EXPECT_EQ(a.endsaldo, Betrag::ausCent(177550));
    // Four entries come from the three booked items because the batch gives two, and the pending
    // entry is left out.
    ASSERT_EQ(a.eintraege.size(), 4u);

    const Eintrag& gutschrift = a.eintraege[0];
    EXPECT_EQ(gutschrift.betrag, Betrag::ausCent(120000));
    EXPECT_EQ(formatiere(gutschrift.buchungstag), "13.06.2026");
    EXPECT_EQ(gutschrift.gegenName, "Huber Bau GmbH");
    EXPECT_EQ(gutschrift.gegenIban, "AT483200000012345864");
    EXPECT_EQ(gutschrift.zweck, "Rechnung 2026-117 Danke");
    // For this credit, reference and entry id carry the same value.
    EXPECT_EQ(gutschrift.referenz, "202606130001A");
    EXPECT_EQ(gutschrift.eintragsId, "202606130001A");
    EXPECT_EQ(gutschrift.waehrung, "EUR");

    // The batch: each transaction with its own amount, counterparty and id.
    const Eintrag& strom = a.eintraege[1];
    const Eintrag& papier = a.eintraege[2];
    EXPECT_EQ(strom.betrag, -Betrag::ausCent(20000));
    EXPECT_EQ(strom.gegenName, "Wiener Netze GmbH");
    EXPECT_EQ(strom.gegenIban, "AT021100000622650000");
    EXPECT_EQ(strom.eintragsId, "202606140002B01");
    EXPECT_EQ(papier.betrag, -Betrag::ausCent(15000));
    EXPECT_EQ(papier.gegenName, "Bürobedarf Österreicher KG");
    EXPECT_EQ(papier.zweck, "Papier und Toner");
    EXPECT_EQ(papier.eintragsId, "202606140002B02");

    const Eintrag& gebuehr = a.eintraege[3];
    EXPECT_EQ(gebuehr.betrag, -Betrag::ausCent(7450));
    EXPECT_EQ(gebuehr.zweck, "Kontoführung 2. Quartal");
    // The fee has no counterparty, so gegenName stays empty.
    EXPECT_EQ(gebuehr.gegenName, "");
  }
}

TEST(Camt, SchlechteDateienWerdenMitDateiUndStelleAbgelehnt) {
  const std::string gut = leseDatei(kDaten / "auszug5.camt053.001.02.xml");
  std::string falscherBetrag = gut;
  // The first "1200.00" is the credit's amount, which the errors below place in Element Amt, Zeile
  // 29.
  falscherBetrag.replace(falscherBetrag.find("1200.00"), 7, "12,00.0");
  std::string zuGross = gut;
  // 10^13 is above the largest amount accepted, 9.999.999.999.999,99.
  zuGross.replace(zuGross.find("1200.00"), 7, "10000000000000.00");
  std::string ohneDatum = gut;
  ohneDatum.replace(ohneDatum.find("<BookgDt><Dt>2026-06-13</Dt></BookgDt>"), 38, "");
  std::string andereNachricht = gut;
  // The namespace turns it into a camt.052 message, which is refused by name; the next case is a
  // camt.053 version the reader does not handle.
  andereNachricht.replace(andereNachricht.find("camt.053.001.02"), 15, "camt.052.001.02");
  std::string andereVersion = gut;
  andereVersion.replace(andereVersion.find("camt.053.001.02"), 15, "camt.053.001.05");

  struct Fall {
    std::string inhalt, erwartet;
  } faelle[] = {
      {gut.substr(0, gut.size() / 2),
       "Die Datei \"a.xml\" kann nicht als Kontoauszug gelesen werden (Zeile "},
      {falscherBetrag, "(Element Amt, Zeile 29): \"12,00.0\" ist kein Betrag oder größer als 9.999.999.999.999,99."},
      {zuGross, "(Element Amt, Zeile 29): \"10000000000000.00\" ist kein Betrag"},
      {ohneDatum, "(Element Ntry, Zeile 28): Das Datum BookgDt fehlt."},
      {andereNachricht, "Das ist kein camt.053-Kontoauszug (Namensraum \"urn:iso:std:iso:20022:tech:xsd:camt.052.001.02\")."},
      {andereVersion, "Die Version camt.053.001.05 wird nicht gelesen"},
      {"Buchungsdatum;Betrag\n", "kein vollständiges XML-Dokument"},
  };
  for (const Fall& f : faelle) {
    const std::string m = fehlerVon("a.xml", f.inhalt);
    EXPECT_NE(m.find(f.erwartet), std::string::npos) << m;
    // Every refusal also states that nothing was taken over.
    EXPECT_NE(m.find("Es wurde nichts übernommen."), std::string::npos) << m;
  }
}

// An XML file may name outside files as entities; a statement reader must never fetch or
// expand them.
TEST(Camt, ExterneEntitaetenWerdenNichtGelesen) {
  const std::filesystem::path geheim = std::filesystem::temp_directory_path() / "lx-camt-geheim.txt";
  { std::FILE* f = std::fopen(geheim.c_str(), "w"); std::fputs("GEHEIM", f); std::fclose(f); }
  std::string gut = leseDatei(kDaten / "auszug5.camt053.001.02.xml");
  // A DOCTYPE declaring an entity that points at the local file goes in before the root element,
  // and the batch's purpose is replaced by a reference to it.
  gut.replace(gut.find("<Document"), 0, "<!DOCTYPE Document [<!ENTITY x SYSTEM \"file://" + geheim.string() + "\">]>\n");
  gut.replace(gut.find("Strom Juni"), 10, "&x;");
  const auto a = liesCamt("a.xml", gut);
  // The file must still parse, since liesCamt is not expected to throw, yet the purpose must not
  // contain the file's content.
  EXPECT_EQ(a[0].eintraege[1].zweck.find("GEHEIM"), std::string::npos);
  std::filesystem::remove(geheim);
}

}  // namespace
}  // namespace lx::bank
