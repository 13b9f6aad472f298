// A business year closed from end to end: a year of bookings typed through the booking
// window's operations, the income-expense statement, the books converted at 1,95583, the new
// year set up in December, its opening bookings posted and its first statement written in the
// session in which the new books were begun. Every figure below was worked out by hand before
// the code ran.
#include "maintenance/neuesjahr.h"
#include "maintenance/waehrung.h"

#include "booking/buchungsschutz.h"
#include "data/einstellungen.h"
#include "maintenance/wartung_hilfen.h"
#include "reports/earechnung.h"
#include "reports/zeilenziel.h"

namespace lx::test {
namespace {

// The lines of the statement file of code A, as text.
std::vector<std::string> ear(const fs::path& dir, const std::string& datei) {
  std::vector<std::string> zeilen;
  std::string inhalt = leseDatei(dir / datei);
  for (size_t anfang = 0; anfang < inhalt.size();) {
    const size_t ende = inhalt.find("\r\n", anfang);
    zeilen.push_back(inhalt.substr(anfang, ende - anfang));
    if (ende == std::string::npos) break;
    anfang = ende + 2;
  }
  return zeilen;
}

bool enthaelt(const std::vector<std::string>& zeilen, const std::string& anfang, const std::string& betrag) {
  for (const std::string& z : zeilen)
    if (z.rfind(anfang, 0) == 0 && z.size() >= betrag.size() && z.substr(z.size() - betrag.size()) == betrag)
      return true;
  return false;
}

class Jahresabschluss : public JahresbuecherTest {
 protected:
  void SetUp() override {
    JahresbuecherTest::SetUp();
    // Groups of the statement: E or A, the rate's first digit, company code A.
    for (const auto& [knr, gruppe] : {std::pair{"4000", "E2A"}, {"4010", "E1A"}, {"7200", "A2A"}, {"7210", "A1A"},
                                      {"7780", "A0A"}}) {
      Konto k = *b->kontenplan().finde(knr);
      k.Gruppe = gruppe;
      b->kontenplan().aendern(knr, k);
    }
    IniDatei ini(w);
    ini.schreibeText("Firmenkennungen", "A", "Bäckerei");
    setzeStrengesDatum(ini, true);
  }

  Betrag saldo(const char* knr) const { return wert(b->kontenplan().finde(knr)->Saldo); }

  // The statement as both clients run it, on books open in this session.
  EaRechnung abrechnung(Buecher& buecher) {
    IniDatei ini(buecher.verzeichnis());
    Textdateien ziel(buecher.verzeichnis());
    return eaRechnung(buecher, ini, buecher.verzeichnis(), ziel, r);
  }
};

TEST_F(Jahresabschluss, JahrGebuchtUmgerechnetUndNeuesJahrImDezemberEingerichtet) {
  // --- 2026: opening capital, two sales, two purchases, bank charges without VAT.
  buche({
      {.SollKnt = "1100", .HabenKnt = "9000", .SollBetrag = eur("5.000"), .Datum = tag("02.01.2026")},
      {.SollKnt = "1100", .HabenKnt = "4000", .SollBetrag = eur("1.200"), .Datum = tag("15.01.2026")},
      {.SollKnt = "1000", .HabenKnt = "4010", .SollBetrag = eur("550"), .Datum = tag("20.02.2026")},
      {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("360"), .Datum = tag("10.03.2026")},
      {.SollKnt = "7210", .HabenKnt = "1000", .HabenBetrag = eur("110"), .Datum = tag("05.04.2026")},
      {.SollKnt = "7780", .HabenKnt = "1100", .HabenBetrag = eur("25"), .Datum = tag("30.06.2026")},
  });
  ASSERT_EQ(verletzteInvarianten(*b), std::vector<std::string>{});
  // Bank 5.000 + 1.200 - 360 - 25; cash 550 - 110; net 1.000 and 500 at 20 and 10 %, their VAT
  // 200 and 50; purchases net 300 and 100, input VAT 60 and 10; charges 25.
  const std::pair<const char*, const char*> salden2026[] = {
      {"1100", "5.815,00"}, {"1000", "440,00"}, {"9000", "-5.000,00"}, {"4000", "-1.000,00"}, {"3500", "-200,00"},
      {"4010", "-500,00"},  {"3510", "-50,00"}, {"7200", "300,00"},    {"2500", "60,00"},     {"7210", "100,00"},
      {"2510", "10,00"},    {"7780", "25,00"},
  };
  for (const auto& [knr, erwartet] : salden2026) EXPECT_EQ(saldo(knr), eur(erwartet)) << knr;

  // The statement in the session of the bookings: [Datum] Buchung1 was never written.
  const EaRechnung e2026 = abrechnung(*b);
  EXPECT_EQ(e2026.jahr, 2026);
  const auto zeilen2026 = ear(w, "EAR2026A.txt");
  // Income 1.500,00, expenses 425,00: gain 1.075,00.
  EXPECT_TRUE(enthaelt(zeilen2026, "GEWINN", "1.075,00"));
  EXPECT_TRUE(enthaelt(zeilen2026, std::string(61, ' '), "425,00       1.500,00"));

  // --- Converted into DEM at 1,95583 (multiplied). Each amount: the exact product to 1/10000,
  // cut to the cent; the VAT of each line is gross minus net, so the input VAT 60,00 becomes
  // 704,09 - 586,74 = 117,35 (on its own 117,3498 -> 117,34) and 10,00 becomes 215,14 - 195,58
  // = 19,56 (on its own 19,55).
  r.antworten = {Antwort::Ja};
  const auto dem = rechneUm(w, passwort, {"DEM", true, "1,95583"}, r);
  ASSERT_TRUE(dem);
  {
    Buecher d(*dem, passwort);
    EXPECT_TRUE(stimmeAb(d).stimmt());
    EXPECT_EQ(verletzteInvarianten(d), std::vector<std::string>{});
    const std::pair<const char*, const char*> salden[] = {
        {"1100", "11.373,16"}, {"1000", "860,56"}, {"9000", "-9.779,15"}, {"4000", "-1.955,83"}, {"3500", "-391,16"},
        {"4010", "-977,91"},   {"3510", "-97,79"}, {"7200", "586,74"},    {"2500", "117,35"},    {"7210", "195,58"},
        {"2510", "19,56"},     {"7780", "48,89"},
    };
    for (const auto& [knr, saldo] : salden) EXPECT_EQ(wert(d.kontenplan().finde(knr)->Saldo), eur(saldo)) << knr;
    EXPECT_EQ(d.journal().lese(4).UstSoll, eur("117,35"));
  }

  // --- The new year, set up on 15 December: the opening bookings are dated 1 January 2027.
  r = SkriptRueckfrage{};
  r.eingaben = {std::nullopt, std::string("2027")};
  const auto n = richteNeuesJahrEin(*b, passwort, r, false, tag("15.12.2026"));
  ASSERT_TRUE(n);
  b.reset();
  w = *n;
  b = std::make_unique<Buecher>(w, passwort);
  ASSERT_EQ(b->journal().anzahl(), 6);
  for (int64_t pos = 1; pos <= 6; ++pos) EXPECT_EQ(b->journal().lese(pos).Datum, tag("01.01.2027")) << pos;

  // --- The first session of the new books: the opening bookings posted with "&Dn", one sale,
  // and the statement. The settings came from 2026 with Buchung1 = 02.01.2026.
  {
    IniDatei ini(w);
    ProtokollNachbarn nachbarn;
    SkriptRueckfrage stumm;
    Buchen m(*b, ini, stumm, nachbarn);
    m.setzeHeute([] { return tag("02.01.2027"); });
    m.FormCreate();
    for (int i = 0; i < 6; ++i) {
      m.setzeFokus(Steuerelement::JournalPlus);
      ASSERT_TRUE(m.JournalPlusClick()) << m.werte().meldung;
    }
    gibEin(m, {.SollKnt = "1100", .HabenKnt = "4000", .SollBetrag = eur("240"), .Datum = tag("20.12.2026")});
    EXPECT_EQ(m.werte().meldung, "FEHLER: Datum liegt nicht in Buchungsperiode");  // a date of the old year
    gibEin(m, {.Datum = tag("08.01.2027")});
    m.setzeFokus(Steuerelement::JournalPlus);
    ASSERT_TRUE(m.JournalPlusClick()) << m.werte().meldung;
    m.FormDestroy();
  }
  EXPECT_EQ(verletzteInvarianten(*b), std::vector<std::string>{});
  const std::pair<const char*, const char*> salden2027[] = {
      {"1100", "6.055,00"}, {"1000", "440,00"}, {"2500", "60,00"}, {"2510", "10,00"},
      {"3500", "-240,00"},  {"3510", "-50,00"}, {"4000", "-200,00"}, {"EBK", "-6.075,00"},
  };
  for (const auto& [knr, erwartet] : salden2027) EXPECT_EQ(saldo(knr), eur(erwartet)) << knr;
  const EaRechnung e2027 = abrechnung(*b);
  EXPECT_EQ(e2027.jahr, 2027);
  EXPECT_TRUE(enthaelt(ear(w, "EAR2027A.txt"), "GEWINN", "200,00"));
  EXPECT_FALSE(fs::exists(w / "EAR2026A.txt"));
}

}  // namespace
}  // namespace lx::test
