/*
 * Checks the day-number scale of Datum, where day 0 is 30.12.1899 and 1900 has no 29 February, and
 * checks that parseDatum reads day.month.year text into dates or refuses it.
 */
#include "data/datum.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

TEST(Datum, Tagesskala) {
  EXPECT_EQ(formatiere(Datum::ausTagnummer(0)), "30.12.1899");
  EXPECT_EQ(formatiere(Datum::ausTagnummer(1)), "31.12.1899");
  EXPECT_EQ(formatiere(Datum::ausTagnummer(-1)), "29.12.1899");
  // 1.1.1900 is day 2, so adding 31 January days and 28 February days gives 2 + 31 + 28 = 61.
  EXPECT_EQ(Datum::aus(1900, 3, 1)->tagnummer(), 61);  // no 29.2.1900 on this scale
  EXPECT_EQ(Datum::aus(2007, 12, 31)->tagnummer(), 39447);
  const Datum d = *Datum::aus(2024, 2, 29);
  EXPECT_EQ(d.jahr(), 2024);
  EXPECT_EQ(d.monat(), 2);
  EXPECT_EQ(d.tag(), 29);
  EXPECT_EQ(formatiere(d + 1), "01.03.2024");
}

TEST(Datum, Lesen) {
  struct Fall { const char* text; const char* ergebnis; };
  // A null ergebnis marks text that must be refused; " 05.03.26 " shows that blanks are trimmed
  // and that the two-digit year 26 reads as 2026.
  const Fall faelle[] = {
      {"31.12.2007", "31.12.2007"}, {"1.2.2008", "01.02.2008"}, {" 05.03.26 ", "05.03.2026"},
      {"29.02.2023", nullptr},      {"31.04.2024", nullptr},    {"1.13.2024", nullptr},
      {"", nullptr},                {"2024-01-01", nullptr},    {"1.1.202", nullptr},
      {"01.01.20245", nullptr},     {"01.01.2024x", nullptr},   {"0.1.2024", nullptr},
  };
  for (const Fall& f : faelle) {
    const auto d = parseDatum(f.text);
    if (!f.ergebnis) {
      EXPECT_FALSE(d) << f.text;
    } else {
      ASSERT_TRUE(d) << f.text;
      EXPECT_EQ(formatiere(*d), f.ergebnis);
    }
  }
  // A default DatumFeld formats as empty text, not as the date of day 0.
  EXPECT_EQ(formatiere(DatumFeld{}), "");
}

}  // namespace
}  // namespace lx
