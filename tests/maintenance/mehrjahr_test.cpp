#include "maintenance/mehrjahr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "app/rueckfrage.h"
#include "data/sperre.h"
#include "hilfen/fremdsperre.h"
#include "hilfen/lxcli.h"
#include "hilfen/jahresbuecher.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using test::Jahreszeile9;
using test::legeJahresbuecherAn;

constexpr const char* kPasswort = "tomek";

Betrag eur(int64_t cent) { return Betrag::ausCent(cent); }

std::vector<Knt9Zeile> knt9(const fs::path& dir) {
  std::vector<Knt9Zeile> aus;
  Mehrjahrestabellen(dir, kPasswort).durchlaufeKontenplan([&](const Knt9Zeile& z) {
    aus.push_back(z);
    return true;
  });
  return aus;
}

std::vector<Journal9Zeile> journal9(const fs::path& dir) {
  std::vector<Journal9Zeile> aus;
  Mehrjahrestabellen(dir, kPasswort).durchlaufeJournal([&](const Journal9Zeile& z) {
    aus.push_back(z);
    return true;
  });
  return aus;
}

const Knt9Zeile& zeile(const std::vector<Knt9Zeile>& t, const std::string& jahr, const std::string& knr) {
  for (const Knt9Zeile& z : t)
    if (z.JAHR == jahr && z.KNR == knr) return z;
  throw std::runtime_error("keine Zeile " + jahr + "/" + knr);
}

TEST(Mehrjahr, JahresverzeichnisErsetztDieLetztenVierZeichen) {
  struct Fall {
    const char* arbeit;
    int jahr;
    std::optional<std::string> erwartet;
  };
  const Fall faelle[] = {
      {"/daten/LX2010", 2007, "/daten/LX2007"},
      {"/daten/LX2010/", 2003, "/daten/LX2003"},
      {"/daten/firma2010", 2009, "/daten/firma2009"},
      {"/daten/Mandant", 2009, std::nullopt},
      {"/daten/LX201", 2009, std::nullopt},
  };
  for (const Fall& f : faelle) {
    const auto p = jahresverzeichnis(f.arbeit, f.jahr);
    EXPECT_EQ(p ? std::optional<std::string>(p->string()) : std::nullopt, f.erwartet) << f.arbeit;
  }
}

// Run in 2026: only 2019 … 2025 are read; of them only 2024 and 2025 exist here. A second run
// replaces the tables instead of adding to them.
TEST(Mehrjahr, ZaehltNurDieVorhandenenJahreDesBereichs) {
  test::TempVerzeichnis wurzel;
  const fs::path arbeit = wurzel.pfad() / "LX2026";
  for (int jahr : {2018, 2024, 2025, 2026})
    legeJahresbuecherAn(wurzel.pfad() / ("LX" + std::to_string(jahr)),
                        {{"2800", "4100", eur(1000), "10.02." + std::to_string(jahr), "Jahr " + std::to_string(jahr)}});
  SkriptRueckfrage r;
  std::vector<std::string> status;
  EXPECT_EQ(erzeugeMehrjahrestabellen(arbeit, kPasswort, 2026, r, [&](const std::string& s) { status.push_back(s); }),
            2);
  EXPECT_EQ(r.texte(SkriptRueckfrage::Eintrag::Art::Meldung),
            std::vector<std::string>{"Datei \"Knt9.db(f)\" und \"Journal9.db(f) wurde erzeugt und enthält nun Daten "
                                     "der vergangenen 2 Jahre."});
  std::set<std::string> jahre;
  for (const Knt9Zeile& z : knt9(arbeit)) jahre.insert(z.JAHR);
  EXPECT_EQ(jahre, (std::set<std::string>{"2024", "2025"}));
  const auto j = journal9(arbeit);
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0].BUCHTEXT, "Jahr 2024");
  EXPECT_EQ(j[1].JAHR, "2025");

  ASSERT_GE(status.size(), 9u);
  EXPECT_EQ(status[0], "*** Erzeuge \"knt9plan\" (Kontoplan über alle Jahre)");
  EXPECT_EQ(status[1], "*** \"knt9plan\" OK");
  EXPECT_EQ(status[2], "*** Erzeuge \"journal9\" (Journal über alle Jahre): " +
                           (fs::absolute(wurzel.pfad()) / "LX2019" / "journal.DB").string());
  EXPECT_NE(std::find(status.begin(), status.end(), "*** Saldo ohne X-Buchungen wird berechnet: 2025"), status.end());

  legeJahresbuecherAn(wurzel.pfad() / "LX2019", {{"2800", "4100", eur(500), "01.06.2019"}});
  EXPECT_EQ(erzeugeMehrjahrestabellen(arbeit, kPasswort, 2026, r), 3);
  EXPECT_EQ(journal9(arbeit).size(), 3u);
  EXPECT_FALSE(fs::exists(arbeit / "knt9plan.DB.neu"));
}

// A year whose books are open in another program was read for its chart but not for its
// journal: its balances without X bookings read 0,00 and it counted, under a success message.
// It is left out whole now, and the user is told which year and why.
TEST(Mehrjahr, JahrInAnderemProgrammWirdGenanntUndNichtGezaehlt) {
  test::TempVerzeichnis wurzel;
  const fs::path arbeit = wurzel.pfad() / "LX2026";
  for (int jahr : {2024, 2025, 2026})
    legeJahresbuecherAn(wurzel.pfad() / ("LX" + std::to_string(jahr)),
                        {{"2800", "4100", eur(1000), "10.02." + std::to_string(jahr), "Jahr " + std::to_string(jahr)}});
  const fs::path belegt = fs::weakly_canonical(wurzel.pfad() / "LX2025");
  std::string grund;
  {
    test::FremdeSperre andere(belegt);
    try {
      BuecherSperre s(belegt);
    } catch (const Fehler& e) {
      grund = e.what();
    }
    ASSERT_FALSE(grund.empty());
    SkriptRueckfrage r;
    EXPECT_EQ(erzeugeMehrjahrestabellen(arbeit, kPasswort, 2026, r), 1);
    EXPECT_EQ(r.texte(SkriptRueckfrage::Eintrag::Art::Meldung),
              (std::vector<std::string>{jahrNichtGelesen(2025, grund),
                                        "Datei \"Knt9.db(f)\" und \"Journal9.db(f) wurde erzeugt und enthält nun "
                                        "Daten der vergangenen 1 Jahre."}));
    const auto e = lxcli::test::lxcli(arbeit, {"mehrjahr"});
    EXPECT_EQ(e.status, 0);
    EXPECT_NE(e.aus.find(jahrNichtGelesen(2025, grund) + "\n"), std::string::npos) << e.aus;
  }
  std::set<std::string> jahre;
  for (const Knt9Zeile& z : knt9(arbeit)) jahre.insert(z.JAHR);
  for (const Journal9Zeile& z : journal9(arbeit)) jahre.insert(z.JAHR);
  EXPECT_EQ(jahre, std::set<std::string>{"2024"});
  EXPECT_EQ(jahrNichtGelesen(2025, "Grund."),
            "Das Jahr 2025 wurde nicht gelesen und zählt nicht mit: Grund. Bitte das Programm dort beenden und die "
            "Tabellen noch einmal erzeugen.");
}

// Balances without X bookings: the opening line against EBK (type X) changes nothing, a line
// with an account missing from that year's chart is left out, and schilling years up to 2001
// are turned into euro while the copied balances stay in their year's currency.
TEST(Mehrjahr, SaldoOhneXBuchungenUndSchillingBis2001) {
  test::TempVerzeichnis wurzel;
  const fs::path arbeit = wurzel.pfad() / "LX2003";
  fs::create_directories(arbeit);
  for (const std::string jahr : {"2001", "2002"})
    legeJahresbuecherAn(wurzel.pfad() / ("LX" + jahr),
                        {{"2800", "EBK", eur(100000), "02.01." + jahr},
                         {"2800", "4100", eur(13760), "10.03." + jahr},
                         {"9600", "2800", eur(3760), "11.03." + jahr},
                         {"2800", "GIBTSNICHT", eur(500), "12.03." + jahr}},
                        {{"2800", eur(110000)}});
  SkriptRueckfrage r;
  EXPECT_EQ(erzeugeMehrjahrestabellen(arbeit, kPasswort, 2003, r), 2);
  const auto t = knt9(arbeit);
  struct Fall {
    const char* jahr;
    const char* knr;
    std::optional<double> saldoX;
  };
  const Fall faelle[] = {
      {"2001", "2800", 7.2673}, {"2001", "4100", -9.99978}, {"2001", "9600", 2.73250}, {"2001", "EBK", std::nullopt},
      {"2002", "2800", 100.0},  {"2002", "4100", -137.6},   {"2002", "9600", 37.6},    {"2002", "EBK", std::nullopt},
      {"2002", "7200", std::nullopt},
  };
  for (const Fall& f : faelle) {
    const Knt9Zeile& z = zeile(t, f.jahr, f.knr);
    ASSERT_EQ(z.SALDO_X.has_value(), f.saldoX.has_value()) << f.jahr << " " << f.knr;
    if (f.saldoX) {
      EXPECT_NEAR(*z.SALDO_X, *f.saldoX, 0.00005) << f.jahr << " " << f.knr;
    }
  }
  EXPECT_EQ(zeile(t, "2001", "2800").SALDO, 1100.0);
  EXPECT_EQ(zeile(t, "2001", "EBK").TYP, "X");
  EXPECT_EQ(journal9(arbeit).size(), 8u);  // every line is copied, the left-out ones too
}

// A year kept under another table password is read with the one of its own settings file;
// a working directory without a year at the end of its name finds no years at all.
TEST(Mehrjahr, EigenesPasswortEinesJahresUndArbeitsverzeichnisOhneJahr) {
  test::TempVerzeichnis wurzel;
  const fs::path alt = wurzel.pfad() / "LX2025";
  fs::create_directories(alt);
  {
    IniDatei ini(alt);
    setzeTabellenpasswort(ini, "anders");
  }
  legeJahresbuecherAn(alt, {{"2800", "4100", eur(1000), "10.02.2025"}});
  fs::create_directories(wurzel.pfad() / "LX2026");
  SkriptRueckfrage r;
  EXPECT_EQ(erzeugeMehrjahrestabellen(wurzel.pfad() / "LX2026", kPasswort, 2026, r), 1);
  EXPECT_EQ(journal9(wurzel.pfad() / "LX2026").size(), 1u);

  const fs::path ohne = wurzel.pfad() / "Mandant";
  fs::create_directories(ohne);
  EXPECT_EQ(erzeugeMehrjahrestabellen(ohne, kPasswort, 2026, r), 0);
  EXPECT_TRUE(knt9(ohne).empty());
  EXPECT_TRUE(journal9(ohne).empty());
  EXPECT_EQ(r.texte(SkriptRueckfrage::Eintrag::Art::Meldung).back(),
            "Datei \"Knt9.db(f)\" und \"Journal9.db(f) wurde erzeugt und enthält nun Daten der vergangenen 0 Jahre.");
}

}  // namespace
}  // namespace lx
