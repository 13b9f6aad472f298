// The worked examples of the help file are true: run on new books with the sample chart, the
// program gives the figures that the help tells the user to expect.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "data/dateien.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"

namespace lxcli {
namespace {
namespace fs = std::filesystem;

using test::Ergebnis;
using test::lxcli;

std::string hilfetext() { return lx::leseDatei(fs::path(QUELL_VERZEICHNIS) / "lx" / "app" / "Talpo-Hilfe.html"); }

// The values of the current line ("status": name TAB value per line).
std::map<std::string, std::string> zeile(const fs::path& dir) {
  const Ergebnis e = lxcli(dir, {"status"});
  std::map<std::string, std::string> werte;
  std::istringstream ein(e.aus);
  for (std::string z; std::getline(ein, z);)
    if (const auto tab = z.find('\t'); tab != std::string::npos) werte[z.substr(0, tab)] = z.substr(tab + 1);
  return werte;
}

// The balance of each account of the chart ("zeige kontoplan": Knr first, Saldo sixth).
std::map<std::string, std::string> salden(const fs::path& dir) {
  const Ergebnis e = lxcli(dir, {"zeige", "kontoplan"});
  std::map<std::string, std::string> werte;
  std::istringstream ein(e.aus);
  for (std::string z; std::getline(ein, z);) {
    std::vector<std::string> f;
    std::istringstream teile(z);
    for (std::string t; std::getline(teile, t, '\t');) f.push_back(t);
    if (f.size() > 5) werte[f[0]] = f[5];
  }
  return werte;
}

void fuehreAus(const fs::path& dir, const std::string& skript) {
  const Ergebnis e = lxcli(dir, {"skript", "-"}, skript);
  ASSERT_EQ(e.status, 0) << e.aus << e.fehler;
}

TEST(Hilfebeispiele, AusgabeEinnahmenUstAbschlussUndJahresabschlussStimmen) {
  const std::string hilfe = hilfetext();
  const auto steht = [&hilfe](const std::string& text) {
    EXPECT_NE(hilfe.find(text), std::string::npos) << "nicht in der Hilfe: " << text;
  };
  lx::test::TempVerzeichnis basis;
  const fs::path dir = basis.pfad() / "LX2026";
  fs::create_directories(dir);
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  fuehreAus(dir, "zeile --SollKnt 2800 --HabenKnt EBK --SollBetrag 5000 --Datum 01.01.2026\ndn\n");

  // Example 1: office supplies, 120,00 gross at 20 %, paid from the bank.
  fuehreAus(dir, "zeile --SollKnt 7700 --HabenKnt 2800 --HabenBetrag 120 --Datum 03.02.2026 --Anr 1 --Beleg 1\n");
  auto w = zeile(dir);
  EXPECT_EQ(w["SollBetrag"], "100,00");
  EXPECT_EQ(w["UstKnt"], "2500");
  EXPECT_EQ(w["UstSoll"], "20,00");
  EXPECT_EQ(w["HabenSaldo2"], "4.880,00");
  EXPECT_EQ(w["meldung"], " A U S G A B E oder W E");
  steht("<b>100,00</b>");
  steht("<b>20,00</b>");
  steht("<b>4.880,00</b>");
  fuehreAus(dir, "dn\n");

  // Example 2: an invoice of 360,00 gross at 20 % paid to the bank, a cash sale of 55,00 at 10 %.
  fuehreAus(dir, "zeile --SollKnt 2800 --HabenKnt 4000 --SollBetrag 360 --Datum 10.02.2026 --Anr 2 --Beleg AR-1\n");
  w = zeile(dir);
  EXPECT_EQ(w["HabenBetrag"], "300,00");
  EXPECT_EQ(w["UstHaben"], "60,00");
  EXPECT_EQ(w["SollSaldo2"], "5.240,00");
  EXPECT_EQ(w["meldung"], " E I N N A H M E");
  EXPECT_EQ(w["Anr.Farbe"], "lime");
  steht("<b>300,00</b>");
  steht("<b>60,00</b>");
  steht("<b>5.240,00</b>");
  fuehreAus(dir, "dn\nzeile --SollKnt 2700 --HabenKnt 4010 --SollBetrag 55 --Datum 20.02.2026 --Beleg K-1\n");
  w = zeile(dir);
  EXPECT_EQ(w["HabenBetrag"], "50,00");
  EXPECT_EQ(w["UstHaben"], "5,00");
  steht("<b>50,00</b>");
  steht("<b>5,00</b>");
  fuehreAus(dir, "dn\n");

  // Example 3: the VAT closing of February (2510 has no balance and gets no closing line), then
  // the tax is paid from the bank.
  const Ergebnis ust = lxcli(dir, {"ust", "--Buchungstext", "UVA Februar 2026", "--Beleg", "U-02", "--Datum", "28.02.2026"});
  ASSERT_EQ(ust.status, 0) << ust.aus;
  const std::string meldung = lx::leseDatei(dir / "ustmeldung2.txt");
  for (const char* z : {"                Vorauszahlung(-): -45,00\r\n", "                2500 = 100    -+>    20,00\r\n",
                        "                2510 = 0    -+>    0,00\r\n", "                3500 = -300   -->    -60,00\r\n",
                        "                3510 = -50   -->    -5,00\r\n"}) {
    std::string zeile = z;
    EXPECT_NE(meldung.find(zeile), std::string::npos) << zeile;
    steht(zeile.substr(0, zeile.size() - 2));
  }
  steht("2510 hat den Saldo 0 und bekommt keine Zeile");
  fuehreAus(dir,
            "dn\ndn\ndn\ndn\n"
            "zeile --SollKnt 37FIAM --HabenKnt 2800 --HabenBetrag 45 --Datum 15.04.2026 --Anr 3 --Beleg U-02\ndn\n");
  auto s = salden(dir);
  for (const char* konto : {"2500", "3500", "3510", "35USTZALA", "37FIAM"}) EXPECT_EQ(s[konto], "0,00") << konto;
  EXPECT_EQ(s["2800"], "5.195,00");
  steht("die Bank 5.195,00");

  // Example 4: data check, income-expense statement, new year.
  EXPECT_EQ(lxcli(dir, {"pruefen"}).status, 0);
  const std::string pruefung = lx::leseDatei(dir / "prüfung.txt");
  const std::string summen = "u10=-50,00 (-5,00) u20=-300,00 (-60,00)  v10=0,00 (0,00)  v20=100,00 (20,00)";
  EXPECT_NE(pruefung.find(summen), std::string::npos) << pruefung;
  EXPECT_NE(pruefung.find("Summe Saldo (muss 0 sein!): 0"), std::string::npos);
  steht(summen);
  EXPECT_EQ(lxcli(dir, {"ear"}).status, 0);
  const std::string ear = lx::leseDatei(dir / "EAR2026H.txt");
  EXPECT_NE(ear.find("GEWINN                                                                250,00"), std::string::npos)
      << ear;
  steht("<b>250,00</b>");
  const Ergebnis neu = lxcli(dir, {"neues-jahr", "--jahr", "2027", "--datum", "01.01.2027"});
  ASSERT_EQ(neu.status, 0) << neu.aus;
  const fs::path neuesJahr = basis.pfad() / "LX2027";
  fuehreAus(neuesJahr, "dn\ndn\n");
  s = salden(neuesJahr);
  EXPECT_EQ(s["2700"], "55,00");
  EXPECT_EQ(s["2800"], "5.195,00");
  EXPECT_EQ(s["EBK"], "-5.250,00");
  EXPECT_EQ(s["7700"], "");
  steht("EBK −5.250,00");
}

}  // namespace
}  // namespace lxcli
