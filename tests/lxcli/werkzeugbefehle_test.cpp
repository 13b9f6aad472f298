/*
 * Runs lxcli's tool verbs for templates, debit/credit swap, currency conversion and account search
 * in-process on sample books in a temporary directory. The local helper hands fuehreAus the
 * argument list together with string streams for input, output and errors, so the tests can read
 * exit status and text directly. Fields of the current line are checked through the tab-separated
 * "status" output that wert reads. Each test creates its own books, so the tests are independent
 * of each other.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "befehle.h"
#include "hilfen/tempverzeichnis.h"
#include "views/musterbuecher.h"

namespace lxcli {
namespace {
namespace fs = std::filesystem;

// Exit code (0 success, 1 refused or failed, 2 wrong call, going by the tests below) and the
// captured standard output and error.
struct Ergebnis {
  int status;
  std::string aus, fehler;
};

// The streams live only for this call; their text is copied into the result before they go out of
// scope.
Ergebnis lxcli(const fs::path& dir, std::vector<std::string> argumente, const std::string& eingabe = "") {
  std::istringstream ein(eingabe);
  std::ostringstream aus, fehler;
  Umgebung u{dir, ein, aus, fehler};
  const int status = fuehreAus(argumente, u);
  return {status, aus.str(), fehler.str()};
}

// Returns the rest of the first line that starts with the name and a tab, or "?" when there is
// none, so a missing field shows up in the failure message.
std::string wert(const std::string& status, const std::string& name) {
  std::istringstream s(status);
  for (std::string z; std::getline(s, z);)
    if (z.rfind(name + "\t", 0) == 0) return z.substr(name.size() + 1);
  return "?";
}

// Binary mode keeps CR LF and single non-ASCII bytes, so the file's exact bytes are compared.
std::string datei(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST(LxcliWerkzeuge, VorlagenOhneDoppelteInAndererSchreibung) {
  lx::test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  ASSERT_EQ(lxcli(dir, {"vorlage", "speichern", "Miete Büro"}).status, 0);
  ASSERT_EQ(lxcli(dir, {"vorlage", "speichern", "Bankspesen"}).status, 0);
  // The templates are stored sorted, with CR LF line ends and one byte for the umlaut.
  EXPECT_EQ(datei(dir.pfad() / "vorlagen.txt"), "Bankspesen\r\nMiete B\xFCro\r\n");

  // The duplicate check ignores case, umlauts included; the refusal leaves the file unchanged.
  const Ergebnis doppelt = lxcli(dir, {"vorlage", "speichern", "MIETE büro"});
  EXPECT_EQ(doppelt.status, 1);
  EXPECT_NE(doppelt.aus.find("Die Vorlage \"Miete Büro\" gibt es schon."), std::string::npos) << doppelt.aus;
  EXPECT_EQ(datei(dir.pfad() / "vorlagen.txt"), "Bankspesen\r\nMiete B\xFCro\r\n");

  // Without a text the booking text of the current line is taken, as by the window's button.
  const Ergebnis s = lxcli(dir, {"skript", "-"},
                           "zeile --SollKnt 7780 --HabenKnt 2800 --Buchtext Kontoführung\n"
                           "vorlage speichern\n"
                           "vorlage loeschen 'miete BÜRO'\n");
  // The script saved "Kontoführung" from the current line and deleted the template using a
  // differently cased name.
  ASSERT_EQ(s.status, 0) << s.fehler;
  EXPECT_EQ(datei(dir.pfad() / "vorlagen.txt"), "Bankspesen\r\nKontof\xFChrung\r\n");
  const Ergebnis weg = lxcli(dir, {"vorlage", "loeschen", "Miete Büro"});
  EXPECT_EQ(weg.status, 1);
  EXPECT_NE(weg.aus.find("Die Vorlage \"Miete Büro\" gibt es nicht."), std::string::npos) << weg.aus;
  // An unknown subcommand of "vorlage" is a wrong call.
  EXPECT_EQ(lxcli(dir, {"vorlage", "kopieren", "x"}).status, 2);
}

TEST(LxcliWerkzeuge, TauschUndEuroUmrechnungMitRueckweg) {
  lx::test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  // An expense with VAT: 100,00 net against 120,00 from the bank, then swapped.
  ASSERT_EQ(lxcli(dir, {"zeile", "--SollKnt", "7200", "--HabenKnt", "2800", "--HabenBetrag", "120", "--Datum",
                        "15.01.2026"})
                .status,
            0);
  // Swapping turns the expense into a credit: 120,00 moves to the debit side, and the net 100,00
  // plus 20,00 VAT go to credit.
  const Ergebnis t = lxcli(dir, {"tausch"});
  ASSERT_EQ(t.status, 0);
  EXPECT_EQ(t.aus, "W: GUTSCHRIFT auf AUSGABE (=EINNAHME)\n");
  const Ergebnis s = lxcli(dir, {"status"});
  EXPECT_EQ(wert(s.aus, "SollKnt"), "2800");
  EXPECT_EQ(wert(s.aus, "HabenKnt"), "7200");
  EXPECT_EQ(wert(s.aus, "SollBetrag"), "120,00");
  EXPECT_EQ(wert(s.aus, "HabenBetrag"), "100,00");
  EXPECT_EQ(wert(s.aus, "UstHaben"), "20,00");

  ASSERT_EQ(lxcli(dir, {"zeile", "--SollKnt", "7780", "--HabenKnt", "2800", "--HabenBetrag", "12,50", "--Buchtext",
                        "Spesen"})
                .status,
            0);
  // 12,50 × 2 gives 25,00; the next conversion starts again from 12,50, so × 3 gives 37,50 and not
  // 75,00; "zurueck" restores 12,50. The booking text is prefixed with the original amount only
  // once.
  const Ergebnis e = lxcli(dir, {"skript", "-"},
                           "euro mal --kurs 2\n"
                           "status\n"
                           "euro mal --kurs 3\n"
                           "status\n"
                           "euro zurueck\n"
                           "status\n");
  ASSERT_EQ(e.status, 0) << e.fehler;
  std::istringstream zeilen(e.aus);
  std::vector<std::string> haben, text;
  for (std::string z; std::getline(zeilen, z);) {
    if (z.rfind("HabenBetrag\t", 0) == 0) haben.push_back(z.substr(12));
    if (z.rfind("Buchtext\t", 0) == 0) text.push_back(z.substr(9));
  }
  // A repeated conversion starts from the amount before the first; "=" goes back to it.
  EXPECT_EQ(haben, (std::vector<std::string>{"25,00", "37,50", "12,50"}));
  EXPECT_EQ(text, (std::vector<std::string>{"[12,50] Spesen", "[12,50] Spesen", "[12,50] Spesen"}));

  const Ergebnis null = lxcli(dir, {"euro", "durch", "--kurs", "0"});
  EXPECT_EQ(null.status, 1);
  EXPECT_EQ(null.fehler, "Gleitkommadivision durch Null\n");
  EXPECT_EQ(lxcli(dir, {"euro", "mal", "--kurs", "zwei"}).fehler, "\"zwei\" ist kein gültiger Gleitkommawert\n");
  // "zurueck" accepts no rate.
  EXPECT_EQ(lxcli(dir, {"euro", "zurueck", "--kurs", "2"}).status, 2);
  // A rate that would make the amount too large is named: the rate is what was mistyped.
  ASSERT_EQ(lxcli(dir, {"zeile", "--HabenBetrag", "999999999"}).status, 0);
  // 999.999.999 ÷ 0,00001 is about 99.999.999.900.000, which is above the largest allowed amount,
  // so the amount is refused and left unchanged.
  const Ergebnis winzig = lxcli(dir, {"euro", "durch", "--kurs", "0,00001"});
  EXPECT_EQ(winzig.status, 1);
  EXPECT_EQ(winzig.fehler, "Mit dem Kurs \"0,00001\" wäre der umgerechnete Betrag größer als 9.999.999.999.999,99; "
                           "bitte den Kurs prüfen. Die Umrechnung unterbleibt.\n");
}

TEST(LxcliWerkzeuge, KontosucheRueckwaertsBisDateiende) {
  lx::test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  // "--weiter" keeps the script running after a failing line; the bare "kontosuche" lines continue
  // the search with the earlier term.
  const Ergebnis e = lxcli(dir, {"skript", "-", "--weiter"},
                           "kontosuche bank\n"
                           "kontosuche --HabenKnt\n"
                           "kontosuche\n"
                           "kontosuche\n");
  // The failed third search makes the whole run exit with 1.
  EXPECT_EQ(e.status, 1);
  // Backwards in account-number order: Bankspesen, then Bank (taken into HabenKnt, whose exit
  // runs), then nothing before it; the next search wraps to the end.
  EXPECT_EQ(e.aus.substr(e.aus.find("7780")),
            "7780\t9230: Bankspesen\n"
            "2800\tBank\n"
            "FEHLER: Betrag darf nicht negativ oder null sein\n"
            "\"BANK\" im Kontoplan nicht gefunden. Suche an JOURNAL übergeben.\n"
            "Keine Journalzeile enthält \"BANK\".\n"
            "Dateiende\n"
            "7780\t9230: Bankspesen\n");
  EXPECT_NE(e.fehler.find("Skriptzeile 3: kontosuche"), std::string::npos) << e.fehler;
  // As a call of its own, a bare "kontosuche" has no earlier term and is a wrong call.
  EXPECT_EQ(lxcli(dir, {"kontosuche"}).status, 2);
  // The lowercase umlaut term matches "Erlöse", and "--SollKnt" puts the account found into the
  // debit field.
  const Ergebnis erloese = lxcli(dir, {"kontosuche", "erlöse", "--SollKnt"});
  EXPECT_EQ(erloese.aus.substr(0, erloese.aus.find('\n')), "4100\t9040: Erlöse steuerfrei");
  EXPECT_EQ(wert(lxcli(dir, {"status"}).aus, "SollKnt"), "4100");
}

// The term missing from the chart was said to go on to the journal, yet nothing was searched.
TEST(LxcliWerkzeuge, KontosucheOhneKontoSuchtImJournal) {
  lx::test::TempVerzeichnis dir;
  // These sample books hold journal lines, unlike the books made by "anlegen --muster".
  lx::test::legeMusterbuecherAn(dir);
  const Ergebnis e = lxcli(dir, {"kontosuche", "müller"});
  EXPECT_EQ(e.status, 1);  // no account
  // The output starts with the fallback message and then the journal's header row.
  EXPECT_EQ(e.aus.rfind("\"MÜLLER\" im Kontoplan nicht gefunden. Suche an JOURNAL übergeben.\nBnr\tSollKnt\t", 0), 0u)
      << e.aus;
  // The journal search also ignores case and finds the line with "Müller".
  EXPECT_NE(e.aus.find("\n4\t2000\t4000\t3500\t20\t1.200,00\t1.000,00\t0,00\t200,00\tHonorar Müller GmbH"), std::string::npos)
      << e.aus;
}

}  // namespace
}  // namespace lxcli
