/*
 * Checks the fixed-point `Betrag` type, which counts in ten-thousandths. It covers rounding to the
 * cent, arithmetic that throws `Fehler` on overflow, and products and quotients rounded half-even
 * to 1/10000. It also covers the output formats, empty `BetragFeld` values that count as zero, and
 * reading amounts from text. Most cases are tables of raw ten-thousandths built with `Z`, so each
 * expected value can be checked by hand.
 */
#include "data/betrag.h"

#include <gtest/gtest.h>

#include "data/dateien.h"

namespace lx {
namespace {

// Builds an amount straight from ten-thousandths, so 12345 is 1,2345.
Betrag Z(int64_t z) { return Betrag::ausZehntausendstel(z); }

// `schneideAufCent` drops the last two digits toward zero, and `rundeAufCentHalbGerade` breaks
// exact halves toward an even cent. So 12350 gives 12300 and 12400 (123 is odd), while 12250 gives
// 12200 for both (122 is even).
TEST(Betrag, Rundungen) {
  struct Fall { int64_t ein, abgeschnitten, halbGerade; };
  const Fall faelle[] = {
      {12345, 12300, 12300},   {12350, 12300, 12400},   {12250, 12200, 12200},
      {12351, 12300, 12400},   {-12350, -12300, -12400}, {-12250, -12200, -12200},
      {-12399, -12300, -12400}, {99, 0, 100},            {50, 0, 0},
      {150, 100, 200},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(schneideAufCent(Z(f.ein)).zehntausendstel(), f.abgeschnitten) << f.ein;
    EXPECT_EQ(rundeAufCentHalbGerade(Z(f.ein)).zehntausendstel(), f.halbGerade) << f.ein;
  }
  // Commercial rounding breaks halves away from zero regardless of parity: 1,225 rounds to 1,23
  // and -1,225 to -1,23.
  EXPECT_EQ(rundeKaufmaennisch(Z(12250), 2).zehntausendstel(), 12300);
  EXPECT_EQ(rundeKaufmaennisch(Z(-12250), 2).zehntausendstel(), -12300);
  // With 0 places 1,4999 rounds down to 1,0000, since only the part below the kept place is
  // compared with one half.
  EXPECT_EQ(rundeKaufmaennisch(Z(14999), 0).zehntausendstel(), 10000);
}

// Sums and products wrapped around silently: twelve postings of 99.999.999.999.999,99 gave a
// large negative bank balance.
TEST(Betrag, UeberlaufWirftStattUmzuschlagen) {
  const Betrag max = Z(INT64_MAX), min = Z(INT64_MIN);
  const Betrag gross = *parseBetrag("99.999.999.999.999,99");
  // Each operation past the 64-bit range of ten-thousandths must throw, including negating the
  // minimum, which has no positive counterpart.
  EXPECT_THROW(max + Z(1), Fehler);
  EXPECT_THROW(min - Z(1), Fehler);
  EXPECT_THROW(-min, Fehler);
  EXPECT_THROW(Betrag::ausCent(INT64_MAX / 10), Fehler);
  EXPECT_THROW(Betrag::ausGanzen(INT64_MAX / 1000), Fehler);
  EXPECT_THROW(multipliziere(gross, Z(137603)), Fehler);  // euro mal 13,7603
  EXPECT_THROW(dividiere(gross, Z(1)), Fehler);
  EXPECT_THROW(anteil(gross, 32767, 100), Fehler);
  Betrag summe;
  // Twelve additions of the largest parsed amount leave the range before the loop ends.
  EXPECT_THROW(for (int i = 0; i < 12; ++i) summe += gross, Fehler);
  // The static `summe` reports overflow as an empty optional instead of throwing.
  EXPECT_EQ(Betrag::summe(max, Z(1)), std::nullopt);
  EXPECT_EQ(Betrag::summe(max, Z(-1)), Z(INT64_MAX - 1));
  EXPECT_EQ(max - max, Betrag{});
  // The minimum shows only two decimal places in the `Tausender` format.
  EXPECT_EQ(formatiere(min, BetragFormat::Tausender), "-922.337.203.685.477,58");
}

// `kGroessterBetrag` is the largest amount the books accept in either sign; one cent beyond it
// fails `imBetragsrahmen`.
TEST(Betrag, GroessterBetragDerBuecher) {
  EXPECT_EQ(formatiere(kGroessterBetrag, BetragFormat::Tausender), kGroessterBetragText);
  EXPECT_EQ(formatiere(kGroessterBetrag, BetragFormat::Allgemein), "9999999999999,99");
  EXPECT_TRUE(imBetragsrahmen(kGroessterBetrag));
  EXPECT_TRUE(imBetragsrahmen(-kGroessterBetrag));
  EXPECT_FALSE(imBetragsrahmen(kGroessterBetrag + Betrag::ausCent(1)));
  EXPECT_FALSE(imBetragsrahmen(-kGroessterBetrag - Betrag::ausCent(1)));
}

TEST(Betrag, ProdukteUndQuotientenHalbGeradeAufZehntausendstel) {
  // 100,00 * 13,7603 = 1376,03
  EXPECT_EQ(multipliziere(Betrag::ausGanzen(100), Z(137603)), Z(13760300));
  // 0,0001 * 0,5 = 0,00005 -> 0,0000 (even); 0,0003 * 0,5 = 0,00015 -> 0,0002
  EXPECT_EQ(multipliziere(Z(1), Z(5000)), Z(0));
  EXPECT_EQ(multipliziere(Z(3), Z(5000)), Z(2));
  // 100 / 13,7603 = 7,267283..., and the fifth decimal rounds the result up to 7,2673.
  EXPECT_EQ(dividiere(Betrag::ausGanzen(100), Z(137603)), Z(72673));  // 7,26728...
  // -1 / 3 keeps four places and truncates the repeating digits to -0,3333.
  EXPECT_EQ(dividiere(Betrag::ausGanzen(-1), Betrag::ausGanzen(3)), Z(-3333));
  // Dividing by zero yields an empty field, not an exception.
  EXPECT_FALSE(dividiere(Betrag::ausGanzen(1), Betrag{}));
  // 12,35 * 20 / 100 = 2,47; 0,01 * 20 / 120 = 0,001666.. -> 0,0017
  EXPECT_EQ(anteil(Betrag::ausCent(1235), 20, 100), Betrag::ausCent(247));
  EXPECT_EQ(anteil(Betrag::ausCent(1), 20, 120), Z(17));
  // Derived at a VAT rate: once to the cent, half away from zero. 20,00 / 1,2 = 16,666..;
  // -0,03 / 1,2 = -0,025; 0,0149 / 3 = 0,004966.. is below half a cent (rounding to 1/10000
  // first would make it 0,0050 and then a whole cent).
  EXPECT_EQ(anteilAufCent(Betrag::ausCent(2000), 100, 120), Betrag::ausCent(1667));
  EXPECT_EQ(anteilAufCent(Betrag::ausCent(-3), 100, 120), Betrag::ausCent(-3));
  EXPECT_EQ(anteilAufCent(Betrag::ausCent(3), 100, 120), Betrag::ausCent(3));
  EXPECT_EQ(anteilAufCent(Z(149), 1, 3), Betrag{});
  EXPECT_EQ(anteilAufCent(Betrag::ausCent(100000), 10000, 10490), Betrag::ausCent(95329));  // 953,289..
  // A zero denominator yields an empty field as well.
  EXPECT_FALSE(anteilAufCent(Betrag::ausCent(1), 1, 0));
}

// Cent formats round to two places, so -0,004 prints as "0,00" with no sign. `OhneNull` drops the
// zero before the comma. `Allgemein` keeps up to four places and drops trailing zeros.
TEST(Betrag, Formate) {
  struct Fall { int64_t z; const char* tausender; const char* einfach; const char* ohneNull;
                const char* tausenderOhneNull; const char* allgemein; };
  const Fall faelle[] = {
      {0, "0,00", "0,00", ",00", ",00", "0"},
      {12345600, "1.234,56", "1234,56", "1234,56", "1.234,56", "1234,56"},
      {-12345600, "-1.234,56", "-1234,56", "-1234,56", "-1.234,56", "-1234,56"},
      {5000, "0,50", "0,50", ",50", ",50", "0,5"},
      {-5000, "-0,50", "-0,50", "-,50", "-,50", "-0,5"},
      {-40, "0,00", "0,00", ",00", ",00", "-0,004"},
      {12345678, "1.234,57", "1234,57", "1234,57", "1.234,57", "1234,5678"},
      {10000000000000, "1.000.000.000,00", "1000000000,00", "1000000000,00",
       "1.000.000.000,00", "1000000000"},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(formatiere(Z(f.z), BetragFormat::Tausender), f.tausender) << f.z;
    EXPECT_EQ(formatiere(Z(f.z), BetragFormat::Einfach), f.einfach) << f.z;
    EXPECT_EQ(formatiere(Z(f.z), BetragFormat::OhneNull), f.ohneNull) << f.z;
    EXPECT_EQ(formatiere(Z(f.z), BetragFormat::TausenderOhneNull), f.tausenderOhneNull) << f.z;
    EXPECT_EQ(formatiere(Z(f.z), BetragFormat::Allgemein), f.allgemein) << f.z;
  }
  // An empty field prints as nothing, while a present zero prints as "0,00".
  EXPECT_EQ(formatiere(BetragFeld{}, BetragFormat::Tausender), "");
  EXPECT_EQ(formatiere(BetragFeld{Betrag{}}, BetragFormat::Tausender), "0,00");
}

TEST(Betrag, LeereFelderSummierenAlsNull) {
  const BetragFeld felder[] = {Betrag::ausCent(150), std::nullopt, Betrag::ausCent(-50)};
  Betrag summe;
  // `wert` turns the empty middle field into zero, so 1,50 + 0 - 0,50 = 1,00.
  for (const auto& f : felder) summe += wert(f);
  EXPECT_EQ(summe, Betrag::ausCent(100));
}

// Dots are accepted only as groups of three digits before the comma, so "12.34" and "1.2345" fail.
// Digits past the fourth decimal round half-even, so "0,00015" gives 2. Exponents and numbers past
// the range are refused.
TEST(Betrag, Lesen) {
  struct Fall { const char* text; std::optional<int64_t> z; };
  const Fall faelle[] = {
      {"1.234,56", 12345600}, {"1234,56", 12345600}, {" -12,5 ", -125000}, {"12", 120000},
      {",5", 5000},           {"+3", 30000},         {"0,00005", 0},       {"0,00015", 2},
      {"1.234.567", 12345670000}, {"", std::nullopt}, {"-", std::nullopt}, {"1,2,3", std::nullopt},
      {"12.34", std::nullopt}, {"1.2345", std::nullopt}, {"abc", std::nullopt},
      {"1e5", std::nullopt},  {"99999999999999999999", std::nullopt},
  };
  for (const Fall& f : faelle) {
    const auto b = parseBetrag(f.text);
    ASSERT_EQ(b.has_value(), f.z.has_value()) << f.text;
    if (b) {
      EXPECT_EQ(b->zehntausendstel(), *f.z) << f.text;
    }
  }
}

}  // namespace
}  // namespace lx
