/*
 * Drives the posting verbs of lxcli on books created with "anlegen --muster" in a temporary
 * directory. Every lxcli call is a separate run, so a line prepared with "zeile" is stored and can
 * be posted by a later "dn". The tests read that stored state back from the tab-separated lines of
 * "status", which wert picks apart. They cover entering and posting one line, a script read from
 * standard input that stops at the first refused command unless --weiter is given, and a posting
 * whose settings file cannot be replaced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "befehle.h"
#include "data/dateien.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"

namespace lxcli {
namespace {
namespace fs = std::filesystem;

using test::Ergebnis;
using test::lxcli;

// Returns the rest of the first line that starts with name and a tab, e.g. "SollBetrag\t100,00"
// gives "100,00". The tab keeps "meldung" from matching "meldung.Farbe", and "?" tells a missing
// field from an empty one.
std::string wert(const std::string& status, const std::string& name) {
  std::istringstream s(status);
  for (std::string z; std::getline(s, z);)
    if (z.rfind(name + "\t", 0) == 0) return z.substr(name.size() + 1);
  return "?";
}

TEST(LxcliBuchen, AusgabeEingebenUndBuchen) {
  lx::test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  const Ergebnis erstes = lxcli(dir, {"status"});
  // Only the part before the first "Bnr" field is compared: the messages of a new set of books.
  EXPECT_EQ(erstes.aus.substr(0, erstes.aus.find("Bnr")),
            "1.BUCHUNG: Salden, Journal und Konten werden gelöscht.\nSALDOPRÜFUNG ABGESCHLOSSEN\n"
            "Kontoplansalden und Hauptbuch sind gelöscht\nNeue Buchhaltung angelegt\n");
  EXPECT_EQ(wert(erstes.aus, "meldung"), "F: Bitte neue Buchung eingeben");
  EXPECT_EQ(wert(erstes.aus, "meldung.Farbe"), "rot");

  // A gross 120,00 on the credit side with expense account 7200 is split into 100,00 net and 20,00
  // tax on the debit side.
  const Ergebnis z = lxcli(dir, {"zeile", "--HabenBetrag", "120,00", "--SollKnt", "7200", "--HabenKnt", "2800",
                                 "--Datum", "15.01.2026", "--Anr", "1", "--Buchtext", "Miete Jänner"});
  ASSERT_EQ(z.status, 0) << z.fehler;
  EXPECT_EQ(z.aus, " A U S G A B E oder W E\n");
  const Ergebnis s = lxcli(dir, {"status"});
  EXPECT_EQ(wert(s.aus, "SollBetrag"), "100,00");
  EXPECT_EQ(wert(s.aus, "UstSoll"), "20,00");
  EXPECT_EQ(wert(s.aus, "UstHaben"), "");
  EXPECT_EQ(wert(s.aus, "SollBetrag.Farbe"), "lime");
  EXPECT_EQ(wert(s.aus, "Anr.Farbe"), "lime");

  ASSERT_EQ(lxcli(dir, {"dn"}).status, 0);
  // After posting, 2500 carries the 20,00 tax, 2800 the gross -120,00 and 7200 the net 100,00, all
  // with posting number 1.
  EXPECT_EQ(lxcli(dir, {"zeige", "konten"}).aus,
            "Knr\tBnr\tSollBetrag\tHabenBetrag\tGKnt\tBuchtext\tAnr\tBeleg\tDatum\tSaldo\tKz\n"
            "2500\t1\t20,00\t0,00\t7200\tMiete Jänner\t1\t\t15.01.2026\t20,00\t\n"
            "2800\t1\t\t120,00\t7200\tMiete Jänner\t1\t\t15.01.2026\t-120,00\t\n"
            "7200\t1\t100,00\t\t2800\tMiete Jänner\t1\t\t15.01.2026\t100,00\t\n");

  // A refused posting: status 1, the message box on standard output.
  const Ergebnis rot = lxcli(dir, {"dn"});
  // The fresh empty line still shows its red message, so dn is refused.
  EXPECT_EQ(rot.status, 1);
  EXPECT_EQ(rot.aus, "Bitte zuerst ROTE Fehlermeldungen beseitigen!\n");
  EXPECT_EQ(lxcli(dir, {"zeile", "--SollKnt", "GIBTSNICHT"}).status, 1);
  const std::string vorher = lxcli(dir, {"status"}).aus;
  const Ergebnis fehlt = lxcli(dir, {"zeile", "--SollKnt", "9999"});
  EXPECT_EQ(fehlt.status, 1);
  EXPECT_EQ(fehlt.aus, "FEHLER: SOLL-Konto 9999 fehlt im Kontenplan\n");
  // A refused field leaves the stored line exactly as before.
  EXPECT_EQ(lxcli(dir, {"status"}).aus, vorher);  // nothing was stored
  EXPECT_EQ(lxcli(dir, {"zeile", "--Datum", "31.02.2026"}).status, 1);
  // An unknown option is a usage error, status 2, not a refused value.
  EXPECT_EQ(lxcli(dir, {"zeile", "--Farbe", "rot"}).status, 2);
}

TEST(LxcliBuchen, SkriptBehaeltDieWerteDesFensters) {
  lx::test::TempVerzeichnis dir;
  const std::string skript =
      "anlegen --muster\n"
      "# Einnahme bar und eine Ausgabe; dann eine Zeile vor der zurückgenommenen einfügen und löschen\n"
      "zeile --SollKnt 2700 --HabenKnt 4000 --SollBetrag 240 --Datum 02.01.2026 --Beleg 7 --Buchtext 'Verkauf \"bar\"'\n"
      "dn\n"
      "zeile --SollKnt 7200 --HabenKnt 2700 --HabenBetrag 12 --Datum 03.01.2026 --Beleg 8\n"
      "dn\n"
      "up\n"
      "einfuegen\n"
      "status\n"
      "loeschen --ja\n"
      "belegplus\n"
      "zeige journal\n"
      "zeile --HabenBetrag 0\n"
      "dn\n"
      "status\n";
  // "-" reads the script from the given standard input.
  const Ergebnis e = lxcli(dir, {"skript", "-"}, skript);
  EXPECT_EQ(e.status, 1);
  // Comment lines count, so the fourteenth line is the second dn, refused after "zeile
  // --HabenBetrag 0".
  EXPECT_NE(e.fehler.find("Skriptzeile 14: dn"), std::string::npos) << e.fehler;
  EXPECT_NE(e.aus.find("einfuegung\t1\n"), std::string::npos);
  EXPECT_NE(e.aus.find("Soll Buchungszeile wirklich GELÖSCHT ?\n"), std::string::npos);
  EXPECT_NE(e.aus.find("\tVerkauf \"bar\"\t"), std::string::npos);
  EXPECT_NE(e.aus.find("\n2\t7200\t2700\t2500\t20\t10,00\t12,00\t2,00\t\t\t\t9\t03.01.2026\t"), std::string::npos)
      << e.aus;
  // Stopped at the refused command: the last status did not run.
  EXPECT_EQ(e.aus.find("BelegNR"), e.aus.rfind("BelegNR"));

  // With --weiter the refused dn still makes the exit status 1, but belegplus and status run after
  // it.
  const Ergebnis weiter = lxcli(dir, {"skript", "-", "--weiter"}, "dn\nbelegplus\nstatus\n");
  EXPECT_EQ(weiter.status, 1);
  EXPECT_EQ(wert(weiter.aus, "Beleg"), "9");
  EXPECT_EQ(wert(weiter.aus, "BelegNR"), "8");
  EXPECT_EQ(wert(weiter.aus, "Bnr"), "2");
}

// With a settings file that could not be written, "dn" committed the posting and exited 1, so a
// retrying script posted twice.
TEST(LxcliBuchen, GebuchtTrotzNichtSchreibbarerEinstellungen) {
  lx::test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  // A text reference hands out no document number: the posting goes through with a warning (a new
  // highest number would be refused, see Dateischutz).
  ASSERT_EQ(lxcli(dir, {"zeile", "--SollKnt", "7200", "--HabenKnt", "2800", "--HabenBetrag", "120", "--Datum",
                        "15.01.2026", "--Beleg", "R17"})
                .status,
            0);
  // Kept to prove later that the failed write left the settings untouched.
  const std::string einstellungen = lx::leseDatei(dir.pfad() / "Talpo.Ini");
  // Talpo.Ini is replaced through a temporary file: a directory of that name blocks every write.
  fs::create_directory(dir.pfad() / "Talpo.Ini.neu");
  const Ergebnis dn = lxcli(dir, {"dn"});
  // The posting is committed, so dn exits 0 and only warns; the warning must start the output.
  EXPECT_EQ(dn.status, 0) << dn.fehler;
  EXPECT_EQ(dn.aus.rfind("WARNUNG: Die Buchungsdaten sind gespeichert, aber die Einstellungsdatei kann nicht "
                         "geschrieben werden;",
                         0),
            0u)
      << dn.aus;
  EXPECT_EQ(dn.aus.find("WARNUNG"), dn.aus.rfind("WARNUNG"));  // once per run
  EXPECT_EQ(lx::leseDatei(dir.pfad() / "Talpo.Ini"), einstellungen);
  const std::string konten = lxcli(dir, {"zeige", "konten"}).aus;
  // Exactly one posting went through: the heading and its three account lines.
  EXPECT_EQ(std::count(konten.begin(), konten.end(), '\n'), 4) << konten;  // heading and three lines

  // With the block gone, the next posting writes its settings normally, so dn prints nothing.
  fs::remove(dir.pfad() / "Talpo.Ini.neu");
  ASSERT_EQ(
      lxcli(dir, {"zeile", "--SollKnt", "7200", "--HabenKnt", "2800", "--HabenBetrag", "12", "--Beleg", "18"}).status,
      0);
  const Ergebnis zweite = lxcli(dir, {"dn"});
  EXPECT_EQ(zweite.status, 0);
  EXPECT_EQ(zweite.aus, "");
  // The new highest document number 18 has been stored.
  EXPECT_EQ(lxcli(dir, {"einstellung", "DATEN", "BelegNR"}).aus, "18\n");
  EXPECT_EQ(lxcli(dir, {"pruefe-ok"}).status, 0);
}

}  // namespace
}  // namespace lxcli
