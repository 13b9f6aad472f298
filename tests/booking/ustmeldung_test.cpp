// The lines of the VAT return, the rate of a VAT account from the chart, and the page.
#include <gtest/gtest.h>

#include "booking/ustmeldung.h"
#include "report/berichtsseite.h"

namespace lx {
namespace {

// A line added before beginne does not survive: beginne starts the page anew, and its seven lines
// are the heading block alone, from the spaced title to the blank after the date.
TEST(UstMeldung, Seite) {
  UstMeldung m;
  m.zeile("alt");
  m.beginne("Mandant", "Text", "B7", *parseDatum("01.02.2026"));
  EXPECT_EQ(m.seite().jobTitel(), "Ust Voranmeldung");
  EXPECT_EQ(m.seite().schrift(), "Courier New");
  EXPECT_EQ(m.seite().grundformat(), (Zeichenformat{10, false, kSchwarz}));
  EXPECT_EQ(m.seite().zeilen().size(), 7u);
  EXPECT_EQ(m.seite().zeilen()[0].text, "                U M S A T Z S T E U E R   V O R A N M E L D U N G");
}

TEST(UstMeldung, KontozeileUndSatz) {
  // The base is the balance divided by the rate, -2000 / 0,20 = -10000; a negative balance gets
  // "-->", a zero balance "-+>".
  EXPECT_EQ(ustKontozeile("3500", *parseBetrag("-2000"), 20), "                3500 = -10000   -->    -2.000,00");
  EXPECT_EQ(ustKontozeile("2500", Betrag{}, 20), "                2500 = 0    -+>    0,00");
  // 13 %: the tax base to four decimals.
  EXPECT_EQ(ustKontozeile("2513", *parseBetrag("100"), 13), "                2513 = 769,2308    -+>    100,00");
  // 4,9 %: balance / 0,049.
  const Steuersatz vierNeun = Steuersatz::ausHundertsteln(490);
  // Same rule at 4,9 %: -49 / 0,049 = -1000, and 10 / 0,049 = 204,0816 shown to four decimals.
  EXPECT_EQ(ustKontozeile("3549", *parseBetrag("-49"), vierNeun), "                3549 = -1000   -->    -49,00");
  EXPECT_EQ(ustKontozeile("2549", *parseBetrag("10"), vierNeun), "                2549 = 204,0816    -+>    10,00");
  // Without a rate there is no base: dots stand in its place and the balance is shown unformatted
  // as "-1234,5".
  EXPECT_EQ(ustKontozeile("2599", *parseBetrag("-1234,5"), std::nullopt),
            "                2599 =  . . . . . . . . . . -1234,5");

  // A negative p leaves UstP unset, for the case with an empty rate.
  const auto k = [](const char* knr, const char* ust, int p) {
    Konto x;
    x.Knr = knr;
    x.UstKnt = ust;
    if (p >= 0) x.UstP = static_cast<int16_t>(p);
    return x;
  };
  // Sets 4,9 % from hundredths, which the whole-number p of k cannot express.
  const auto k49 = [](const char* knr, const char* ust) {
    Konto x;
    x.Knr = knr;
    x.UstKnt = ust;
    x.UstP = Steuersatz::ausHundertsteln(490);
    return x;
  };
  struct Fall {
    const char* name;
    std::vector<Konto> plan;
    std::optional<Steuersatz> satz;
    // The number of accounts whose VAT account's name carries two digits other than their rate.
    int fehl;
  };
  const Fall faelle[] = {
      {"ein Satz", {k("4000", "3500", 20), k("4800", "3500", 20)}, 20, 0},
      {"zwei Sätze", {k("4000", "3500", 20), k("4010", "3500", 10)}, std::nullopt, 0},
      {"nicht verwendet", {k("4000", "3510", 10)}, std::nullopt, 0},
      {"Satz 0", {k("4100", "3500", 0)}, std::nullopt, 0},
      {"leerer Satz", {k("4100", "3500", -1)}, std::nullopt, 0},
      // Counted from the first account that names 3500 on; 4-digit numbers carry no rate.
      {"Name mit Satz", {k("1", "UST10", 20), k("4000", "3500", 20), k("5", "UST20", 10), k("6", "VST10", 10)},
       20, 1},
      {"ohne Verwendung ganzer Kontenplan", {k("1", "UST10", 20), k("5", "UST2", 10)}, std::nullopt, 1},
      // A rate with decimals cannot stand in two digits of a name: never a mismatch.
      {"4,9 %", {k49("4049", "3500"), k49("5049", "UST49"), k49("6049", "VST04")}, Steuersatz::ausHundertsteln(490), 0},
      {"4,9 % neben 20 %", {k49("4049", "3500"), k("4000", "3500", 20)}, std::nullopt, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // A rate comes back only when the accounts naming 3500 share one nonzero rate; two rates, 0,
    // an empty rate or no such account give none.
    const UstSatz s = ustSatz(f.plan, "3500");
    EXPECT_EQ(s.satz, f.satz);
    EXPECT_EQ(s.fehlzuordnungen, f.fehl);
  }
}

}  // namespace
}  // namespace lx
