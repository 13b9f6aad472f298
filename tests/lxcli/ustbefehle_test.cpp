// lxcli's VAT closing and booking protection on the sample books.
#include <gtest/gtest.h>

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

// Sample books with an income of 1.200,00 gross and a rent of 360,00 gross posted in January.
void legeAn(const fs::path& dir) {
  // Every test starts from fresh sample books, so the balances below come only from the two lines
  // posted here.
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  const std::string skript =
      "zeile --SollKnt 2800 --HabenKnt 4000 --SollBetrag 1200 --Datum 10.01.2026\n"
      "dn\n"
      "zeile --SollKnt 7200 --HabenKnt 2800 --HabenBetrag 360 --Datum 20.01.2026\n"
      "dn\n";
  // The script is read from standard input ("-"); each "dn" posts the line set up by the "zeile"
  // before it.
  const Ergebnis e = lxcli(dir, {"skript", "-"}, skript);
  ASSERT_EQ(e.status, 0) << e.fehler;
}

TEST(LxcliUst, AbschlussBuchenUndDateien) {
  lx::test::TempVerzeichnis dir;
  legeAn(dir);

  // "--nein" answers the prompt with no: exit 1, and the report file is not written.
  const Ergebnis nein = lxcli(dir, {"ust", "--nein"});
  EXPECT_EQ(nein.status, 1);
  EXPECT_EQ(nein.aus, "UST Abschlußbuchungen einfügen ?\n");
  EXPECT_FALSE(fs::exists(dir.pfad() / "ustmeldung.txt"));
  // "--Datum" without a value is a wrong call (2).
  EXPECT_EQ(lxcli(dir, {"ust", "--Datum"}).status, 2);

  // The options answer the text, receipt and date prompts, which are still printed in order.
  const Ergebnis e = lxcli(dir, {"ust", "--Beleg", "U1", "--Datum", "31.01.2026"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus,
            "UST Abschlußbuchungen einfügen ?\n"
            "Ust Abschluß: Buchungstext\n"
            "Ust Abschluß: Belegnummer\n"
            "Ust Abschluß: Datum\n"
            "Beleg für UST-Voranmeldung auch in der Datei \"UstMeldung1.txt\" gespeichert\n"
            "Keine Datei für FinanzOnline geschrieben: Es ist keine Steuernummer eingestellt ([Mandant] "
            "Steuernummer).\n");
  // Without a tax number no XML file is written, only the text report.
  EXPECT_FALSE(fs::exists(dir.pfad() / "ustmeldung1.xml"));
  const std::string datei = lx::leseDatei(dir.pfad() / "ustmeldung1.txt");
  // The numbered report and the plain one hold the same text.
  EXPECT_EQ(datei, lx::leseDatei(dir.pfad() / "ustmeldung.txt"));
  // The income of 1.200 gross gives 1.000 net on 3500 and 200 VAT; the rent of 360 gives 300 net
  // on 2500 and 60 input VAT. The payment is 60 − 200 = −140,00.
  EXPECT_NE(datei.find("                Vorauszahlung(-): -140,00\r\n\r\n"
                       "                2500 = 300    -+>    60,00\r\n"
                       "                2505 = 0    -+>    0,00\r\n"
                       "                2510 = 0    -+>    0,00\r\n"
                       "                3500 = -1000   -->    -200,00\r\n"
                       "                3505 = 0    -+>    0,00\r\n"
                       "                3510 = 0    -+>    0,00\r\n"),
            std::string::npos)
      << datei;

  // The three prepared lines are posted with "dn"; the VAT accounts end at 0. The accounts at
  // 10 % were never booked: their balance 0 gets no closing line.
  const Ergebnis buchen = lxcli(dir, {"skript", "-", "--weiter"}, "dn\ndn\ndn\nzeige kontoplan\n");
  // Each line of the chart is checked against three account prefixes that end in a tab, so that
  // "2500" cannot match "25000".
  std::istringstream plan(buchen.aus);
  int geprueft = 0;
  for (std::string z; std::getline(plan, z);) {
    for (const char* knr : {"2500\t", "3500\t", "35USTZALA\t"})
      if (z.rfind(knr, 0) == 0) {
        EXPECT_NE(z.find("\t0,00\t"), std::string::npos) << z;
        ++geprueft;
      }
    if (z.rfind("37FIAM\t", 0) == 0) {
      EXPECT_NE(z.find("\t-140,00\t"), std::string::npos) << z;
    }
  }
  // Each of the three VAT accounts must be found exactly once with a balance of 0,00.
  EXPECT_EQ(geprueft, 3) << buchen.aus << buchen.fehler;
  // The books still pass the consistency check after the closing lines are posted.
  EXPECT_EQ(lxcli(dir, {"pruefe-ok"}).status, 0);
}

TEST(LxcliUst, SperrenFreigebenPruefen) {
  lx::test::TempVerzeichnis dir;
  legeAn(dir);
  // The current line carries the date of the last posting: refused.
  const Ergebnis zuFrueh = lxcli(dir, {"sperren"});
  EXPECT_EQ(zuFrueh.status, 1);
  EXPECT_EQ(zuFrueh.aus, "Bitte zuerst Datum aktueller Buchung auf nächsten Tag stellen\n");
  // Moving the current line to the next day allows locking up to the day before, 31.01.2026.
  ASSERT_EQ(lxcli(dir, {"zeile", "--Datum", "01.02.2026"}).status, 0);
  EXPECT_EQ(lxcli(dir, {"sperren", "--nein"}).status, 1);
  const Ergebnis s = lxcli(dir, {"sperren"});
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.aus,
            "Sind alle Buchungen (auch UST-Abschluß) bis zum 31.01.2026 gebucht und sollen für jede weitere "
            "Manipulation geschützt werden?\n");
  // The lock date is kept in the setting "Datum Geschuetzt".
  EXPECT_EQ(lxcli(dir, {"einstellung", "Datum", "Geschuetzt"}).aus, "31.01.2026\n");
  // After locking, going back with "up" only reports that booking is closed.
  EXPECT_EQ(lxcli(dir, {"up"}).aus, "Buchung ist abgeschlossen!\n");

  // A wrong answer to the password prompt gives exit 1 and leaves the lock date unchanged.
  const Ergebnis falsch = lxcli(dir, {"freigeben"}, "wolkenbau\n");
  EXPECT_EQ(falsch.status, 1);
  EXPECT_EQ(falsch.aus, "Buchungsschutz aufheben: Passwort \"Buchungsschutz aufheben\"\n");
  EXPECT_EQ(lxcli(dir, {"einstellung", "Datum", "Geschuetzt"}).aus, "31.01.2026\n");
  // The answer is compared case-sensitively: the lowercase answer above fails, while this one is
  // accepted even with a trailing CR.
  EXPECT_EQ(lxcli(dir, {"freigeben"}, "WOLKENBAU\r\n").status, 0);
  // Releasing resets the lock date to 31.12.1899, and "up" works again.
  EXPECT_EQ(lxcli(dir, {"einstellung", "Datum", "Geschuetzt"}).aus, "31.12.1899\n");
  EXPECT_EQ(lxcli(dir, {"up"}).status, 0);

  EXPECT_EQ(lxcli(dir, {"pruefe-ok"}).status, 0);
  // "pruefe-ok" takes no arguments, so an extra one is a wrong call.
  EXPECT_EQ(lxcli(dir, {"pruefe-ok", "x"}).status, 2);
}

}  // namespace
}  // namespace lxcli
