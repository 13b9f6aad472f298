#include "maintenance/vorjahre.h"

#include <gtest/gtest.h>

#include "app/rueckfrage.h"
#include "hilfen/jahresbuecher.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using test::legeJahresbuecherAn;

Betrag eur(int64_t cent) { return Betrag::ausCent(cent); }

// LX2026 is the working directory (bank balance 1.200,00); 2024 and 2025 lie beside it.
// Balances without X bookings of the bank: 2024 100,00 − 50,00; 2025 300,00 − 80,00.
struct Vorjahrbuecher {
  test::TempVerzeichnis wurzel;
  fs::path arbeit = wurzel.pfad() / "LX2026";
  std::unique_ptr<Buecher> b;

  Vorjahrbuecher() {
    legeJahresbuecherAn(wurzel.pfad() / "LX2024", {{"2800", "EBK", eur(50000), "02.01.2024", "Eröffnung"},
                                                   {"2800", "4000", eur(10000), "10.02.2024", "Erlös Tee"},
                                                   {"7200", "2800", eur(5000), "01.03.2024", "Miete"}});
    legeJahresbuecherAn(wurzel.pfad() / "LX2025", {{"2800", "4000", eur(30000), "05.05.2025", "Erlös Kaffee"},
                                                   {"9600", "2800", eur(8000), "06.06.2025", "Privat"}});
    legeJahresbuecherAn(arbeit, {}, {{"2800", eur(120000)}});
    SkriptRueckfrage r;
    erzeugeMehrjahrestabellen(arbeit, "tomek", 2026, r);
    b = std::make_unique<Buecher>(arbeit, "tomek");
  }
  Vorjahre vorjahre(bool oeffnen = true) {
    Vorjahre v([this](std::string_view t) { return b->kontenplan().findeAnfang(t, true); }, arbeit,
               *Datum::aus(2026, 3, 15));
    if (oeffnen) v.oeffne("tomek");
    return v;
  }
};

// Made once: the view only reads.
Vorjahrbuecher& buecher() {
  static Vorjahrbuecher f;
  return f;
}

std::vector<std::pair<int, std::string>> reihen(const Vorjahre& v) {
  std::vector<std::pair<int, std::string>> aus;
  for (const Jahreszeile& j : v.jahre()) aus.emplace_back(j.jahr, j.wert);
  return aus;
}

TEST(Vorjahre, JahreswerteHochrechnungUndBalken) {
  Vorjahrbuecher& f = buecher();
  Vorjahre v = f.vorjahre();
  ASSERT_TRUE(v.offen());
  v.setzeKonto("2800");
  // Base year: the year of the account's newest line (2025); the current balance stands below it.
  const std::vector<std::pair<int, std::string>> erwartet = {
      {2026, "1.200,00"}, {2025, "220,00"}, {2024, "50,00"}, {2023, "."}, {2022, "."}, {2021, "."},
      {2020, "."},        {2019, "."}};
  EXPECT_EQ(reihen(v), erwartet);
  EXPECT_EQ(v.hochrechnung(), "  4.800,00");  // 1.200,00 ÷ 3 × 12, ten characters
  EXPECT_EQ(v.jahre()[0].balken, 1200.0);
  EXPECT_EQ(v.jahre()[1].balken, 220.0);
  EXPECT_EQ(v.jahre()[3].balken, 0.0);
  EXPECT_EQ(v.anzahl(), 5);
  EXPECT_EQ(v.aktuell(), 4);

  // A beginning finds the balances of the first account it begins with, while the journal
  // filter matches the account number exactly: no lines, so the base year is last year.
  v.setzeKonto("28");
  EXPECT_EQ(reihen(v), erwartet);
  EXPECT_EQ(v.anzahl(), 0);

  // No account at all.
  v.setzeKonto("ZZ");
  EXPECT_EQ(v.jahre()[0].wert, ".");
  EXPECT_EQ(v.jahre()[1].wert, ".");
  EXPECT_EQ(v.jahre()[0].balken, 0.0);
  EXPECT_EQ(v.hochrechnung(), ".");
}

TEST(Vorjahre, FilterBestimmtZeilenUndBasisjahr) {
  Vorjahrbuecher& f = buecher();
  Vorjahre v = f.vorjahre();
  v.setzeKonto("7200");
  EXPECT_EQ(v.anzahl(), 1);
  EXPECT_EQ(v.jahre()[0].jahr, 2025);  // its only line is of 2024
  EXPECT_EQ(v.jahre()[1].wert, "50,00");
  v.setzeFilter(false);
  EXPECT_EQ(v.anzahl(), 5);
  EXPECT_EQ(v.zeile(*v.aktuell()).BUCHTEXT, "Miete");  // the current line stays
  v.setzeKonto("7200");
  EXPECT_EQ(v.jahre()[0].jahr, 2026);  // now the newest line of all years
  EXPECT_EQ(v.jahre()[1].wert, "0,00");   // 2025: in that year's chart, without lines
  EXPECT_EQ(v.jahre()[2].wert, "50,00");
}

TEST(Vorjahre, SucheRueckwaertsNachBetragUndText) {
  Vorjahrbuecher& f = buecher();
  Vorjahre v = f.vorjahre();
  v.setzeKonto("2800");
  v.setzeFilter(false);
  struct Fall {
    const char* suche;
    bool gefunden;
    const char* buchtext;  // of the line where the search stopped
    const char* konto;
  };
  const Fall faelle[] = {
      {"100", true, "Erlös Tee", "2800"},            // HABENBETRA and SOLLBETRAG 100,00
      {"100,004", false, "Eröffnung", "2800"},       // an amount not found: the oldest line
      {"miete", true, "Miete", "7200"},              // the SOLL account of the line becomes the account
      {"GIBTSNICHT", false, "Privat", "9600"},       // a text not found: the newest line
  };
  for (const Fall& c : faelle) {
    v.setzeKonto("2800");
    v.geheZurLetzten();
    EXPECT_EQ(v.suche(c.suche), c.gefunden) << c.suche;
    EXPECT_EQ(v.zeile(*v.aktuell()).BUCHTEXT, c.buchtext) << c.suche;
    EXPECT_EQ(v.konto(), c.konto) << c.suche;
  }
  // With the filter on the found line stays current among the new account's lines.
  v.setzeFilter(true);
  v.setzeKonto("2800");
  EXPECT_TRUE(v.suche("ERLÖS T"));
  EXPECT_EQ(v.konto(), "2800");
  EXPECT_EQ(v.aktuell(), 1);
  v.geheZurLetzten();
  EXPECT_TRUE(v.suche("MIETE"));
  EXPECT_EQ(v.konto(), "7200");
  ASSERT_EQ(v.anzahl(), 1);
  EXPECT_EQ(v.zeile(*v.aktuell()).BUCHTEXT, "Miete");
}

TEST(Vorjahre, OhneMehrjahrestabellenKeineDaten) {
  Vorjahrbuecher f;
  fs::remove(f.arbeit / kJournal9Datei);
  Vorjahre v = f.vorjahre();
  EXPECT_FALSE(v.offen());
  v.setzeKonto("2800");
  EXPECT_EQ(v.anzahl(), 0);
  EXPECT_FALSE(v.suche("100"));
}

TEST(LxcliVorjahre, JahreszeilenHochrechnungUndGefundeneZeile) {
  test::TempVerzeichnis wurzel;
  const int jahr = Datum::heute().jahr();
  const fs::path arbeit = wurzel.pfad() / ("LX" + std::to_string(jahr));
  legeJahresbuecherAn(wurzel.pfad() / ("LX" + std::to_string(jahr - 2)),
                      {{"2800", "4000", eur(10000), "10.02." + std::to_string(jahr - 2), "Erlös Tee"}});
  legeJahresbuecherAn(wurzel.pfad() / ("LX" + std::to_string(jahr - 1)),
                      {{"7200", "2800", eur(5000), "01.03." + std::to_string(jahr - 1), "Miete"}});
  legeJahresbuecherAn(arbeit, {});
  using lxcli::test::lxcli;
  EXPECT_EQ(lxcli(arbeit, {"vorjahre", "2800"}).fehler, "Knt9plan.db(f) u. Journal9 fehlt !\n");
  const auto m = lxcli(arbeit, {"mehrjahr"});
  ASSERT_EQ(m.status, 0) << m.fehler;
  EXPECT_EQ(m.aus.substr(m.aus.rfind("Datei")),
            "Datei \"Knt9.db(f)\" und \"Journal9.db(f) wurde erzeugt und enthält nun Daten der vergangenen 2 Jahre.\n");

  const std::string plan = lxcli(arbeit, {"zeige", "knt9plan"}).aus;
  EXPECT_EQ(plan.substr(0, plan.find('\n')), "KNR\tSALDO\tSALDO_X\tTOTAL\tJAHR\tNAME\tBUDGET\tGRUPPE\tTYP");
  EXPECT_NE(plan.find("\n2800\t0,00\t-50,00\t\t" + std::to_string(jahr - 1) + "\tBank\t\tGBH0\tB\n"), std::string::npos);
  EXPECT_EQ(lxcli(arbeit, {"zeige", "journal9"}).aus,
            "SOLLKNT\tHABENKNT\tUSTKNT\tUSTP\tSOLLBETRAG\tHABENBETRA\tUSTSOLL\tUSTHABEN\tBUCHTEXT\tANR\tBELEG\tDATUM\tJAHR\n"
            "2800\t4000\t\t0\t100,00\t100,00\t\t\tErlös Tee\t0\t\t10.02." + std::to_string(jahr - 2) + "\t" +
                std::to_string(jahr - 2) + "\n"
            "7200\t2800\t\t0\t50,00\t50,00\t\t\tMiete\t0\t\t01.03." + std::to_string(jahr - 1) + "\t" +
                std::to_string(jahr - 1) + "\n");

  const auto e = lxcli(arbeit, {"vorjahre", "2800", "--suche", "erlös"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  std::string erwartet;
  for (int j = jahr - 7; j <= jahr - 3; ++j) erwartet += std::to_string(j) + "\t.\n";
  erwartet += std::to_string(jahr - 2) + "\t100,00\n" + std::to_string(jahr - 1) + "\t-50,00\n" +
              std::to_string(jahr) + "\t0,00\n" + "Hochrechnung bis Jahresende\t      0,00\n" +
              "DATUM\tSOLLBETRAG\tHABENBETRA\tANR\tBELEG\tBUCHTEXT\tSOLLKNT\tHABENKNT\tUSTP\tUSTSOLL\tUSTHABEN\tUSTKNT\tJAHR\n" +
              "10.02." + std::to_string(jahr - 2) + "\t100,00\t100,00\t0\t\tErlös Tee\t2800\t4000\t0\t\t\t\t" +
              std::to_string(jahr - 2) + "\n";
  EXPECT_EQ(e.aus, erwartet);
  EXPECT_EQ(lxcli(arbeit, {"vorjahre", "2800", "--suche", "nichts"}).status, 1);
}

}  // namespace
}  // namespace lx
