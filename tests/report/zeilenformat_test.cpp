#include "report/zeilenformat.h"

#include "data/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace lx {
namespace {

Betrag Z(int64_t z) { return Betrag::ausZehntausendstel(z); }
std::string B(size_t n) { return std::string(n, ' '); }

TEST(Zeilenformat, Platzhalter) {
  struct Fall {
    const char* format;
    std::vector<FormatWert> werte;
    std::string erwartet;
  };
  const std::string gleich101(101, '=');
  const Fall faelle[] = {
      // Text: cut only with a precision, umlauts count as one character.
      {"%-8.8s|", {"RE-2024-0815"}, "RE-2024-|"},
      {"%8.8s|", {"RE"}, B(6) + "RE|"},
      {"%-6.6s|", {"Größenänderung"}, "Größen|"},
      {"%6s|%-6s|", {"Bär", "Öl"}, "   Bär|Öl    |"},
      {"%3s|%-3s|", {"Kassa", "Kassa"}, "Kassa|Kassa|"},
      {"%1.1s", {"."}, "."},
      {"%s|%5s|", {"", ""}, "|" + B(5) + "|"},
      {"%-91.91s", {gleich101}, std::string(91, '=')},
      {"%-92.82s ", {"Einnahmen (Netto)"}, "Einnahmen (Netto)" + B(75) + " "},
      {"%-92.82s ", {std::string(100, 'x')}, std::string(82, 'x') + B(10) + " "},
      {"%86.86s %4.4d", {"Muster KG", 2010}, B(77) + "Muster KG 2010"},
      {"%-60s %-30.30s", {"", std::string(60, '-')}, B(61) + std::string(30, '-')},
      // Integers: 0 prints as "0", precision gives leading zeros, "-" aligns left.
      {"%5.0d|%2.0d|%d", {0, 0, 0}, "    0| 0|0"},
      {"%-4d|%4d|", {7, -7}, "7   |  -7|"},
      {"%4.4d|%4.4d|%4.4d", {7, -7, 123456}, "0007|-0007|123456"},
      {"%2d", {12345}, "12345"},
      // Amounts with thousands points, rounded half away from zero.
      {"%14.2n", {Z(12345600)}, B(6) + "1.234,56"},
      {"%14.2n", {Z(-987654321)}, B(4) + "-98.765,43"},
      {"%10.2n|%10.2n", {Z(-50), Z(-49)}, "     -0,01|      0,00"},
      {"%5.2n|", {Z(12345678900)}, "1.234.567,89|"},
      {"%n|%5.0n|%-8.1n|", {Z(12345000), Z(12345000), Z(-5000)}, "1.234,50|1.235|-0,5    |"},
      {"%.6n", {Z(12345)}, "1,234500"},
      {"%30.2n", {Betrag::ausGanzen(1000000000)}, B(14) + "1.000.000.000,00"},
      // Fixed point without thousands points, from amounts and from floating point numbers.
      {"%12.2f", {Z(-12345650)}, "    -1234,57"},
      {"%12.2f|%f", {Z(10000000000), Z(5)}, "  1000000,00|0,00"},
      {"%12.2f|%.2f|%.0f", {2.675, -0.004, 2.5}, "        2,68|0,00|3"},
      {"%.3f|%.2f", {-1234.5, 0.125}, "-1234,500|0,13"},
      {"%10.2n", {1234567.891}, "1.234.567,89"},
      {"%.2f", {9.995}, "10,00"},
      // Percent signs and the end of the format.
      {"100%%|%2d%%", {20}, "100%|20%"},
      // A VAT rate in an integer column: whole as it always was, 4,9 with its decimal.
      {"%2.0d|%3d|%2.0d", {Steuersatz(20), Steuersatz::ausHundertsteln(490), Steuersatz(0)}, "20|4,9| 0"},
      {"Summe %", {}, "Summe "},
      {"%-10.10s|%14.", {"Kasse"}, "Kasse     |"},
      {"%-10.10s|%-", {"Kasse"}, "Kasse     |"},
      {"%14.2", {}, ""},
      {"ohne Platzhalter", {}, "ohne Platzhalter"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(formatZeile(f.format, f.werte), f.erwartet) << f.format;
}

// A ledger line of the account print: columns stay in place when a text is too long and move
// right when an amount is wider than its column.
TEST(Zeilenformat, KontozeileSpalten) {
  const char* format = "%-4d %-10.10s %5.0d %-8.8s %10.10s %14.2n %14.2n %-52.52s%14.2n";
  const std::string kurz = formatZeile(format, {7, "03.01.2024", 12, "RE-1", "2700", Z(12345600),
                                                Betrag{}, "Büromaterial Müller", Z(-987654321)});
  EXPECT_EQ(kurz, "7    03.01.2024    12 RE-1           2700       1.234,56           0,00 "
                  "Büromaterial Müller" + B(33) + "    -98.765,43");

  const std::string lang = formatZeile(format, {1234, "03.01.2024", 0, "RE-2024-0815", "27000000001",
                                                Z(12345600), Betrag{}, std::string(60, 'x'),
                                                Z(-987654321)});
  EXPECT_EQ(lang, "1234 03.01.2024     0 RE-2024- 2700000000       1.234,56           0,00 " +
                      std::string(52, 'x') + "    -98.765,43");
  EXPECT_EQ(zeichenAnzahl(lang), zeichenAnzahl(kurz));

  const std::string breit = formatZeile(format, {7, "03.01.2024", 12, "RE-1", "2700",
                                                 Betrag::ausGanzen(123456789012), Betrag{}, "x",
                                                 Betrag{}});
  EXPECT_EQ(breit, "7    03.01.2024    12 RE-1           2700 123.456.789.012,00           0,00 x" +
                       B(51) + "          0,00");
}

TEST(Zeilenformat, FeldzeileDerEinnahmenAusgabenRechnung) {
  const char* format = "%-10.10s%1.1s%12.2f  %-10.10s %-45.45s";
  const std::string z = formatZeile(format, {"9040", ".", Z(-50000000), "4000", "Erlöse 20 %"});
  EXPECT_EQ(z, "9040      .    -5000,00  4000       Erlöse 20 %" + B(34));
  EXPECT_EQ(zeichenAnzahl(z), 81u);
}

TEST(Zeilenformat, VektorUndUeberzaehligeWerte) {
  const std::vector<FormatWert> werte{"Kasse", 3, Z(10000), "übrig"};
  EXPECT_EQ(formatZeile("%-6s%2d%6.2n", werte), "Kasse  3  1,00");
}

TEST(Zeilenformat, FalscheWerteSindProgrammfehler) {
  struct Fall {
    const char* format;
    std::vector<FormatWert> werte;
  };
  const Fall faelle[] = {
      {"%5d", {"12"}},          {"%5d", {Z(10000)}},  {"%5d", {1.0}},
      {"%14.2n", {5}},          {"%14.2n", {"1,00"}}, {"%12.2f", {5}},
      {"%-10.10s", {Z(10000)}}, {"%s", {4000}},       {"%s %s", {"a"}},
      {"%d", {}},               {"%5x", {1}},         {"%5%", {}},
      {"%99999s", {"a"}},       {"%s", {Steuersatz(20)}}, {"%5.2n", {Steuersatz(20)}},
  };
  for (const Fall& f : faelle)
    EXPECT_THROW(formatZeile(f.format, f.werte), std::invalid_argument) << f.format;

  try {
    formatZeile("%-4d %-10.10s %14.2n", {7, "03.01.2024", "1.234,56"});
    ADD_FAILURE() << "kein Fehler";
  } catch (const std::invalid_argument& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("Wert 3"), std::string::npos) << text;
    EXPECT_NE(text.find("%14.2n"), std::string::npos) << text;
  }
}

// A format read once for a whole report prints each line with only that line's values, and a
// fault of the format shows where formatZeile shows it: when a line reaches it, after the
// faults of the values before it.
TEST(Zeilenformat, EinmalGelesenFuerVieleZeilen) {
  const Zeilenformat zeile("%-4d %-10.10s %14.2n|%3s");
  EXPECT_EQ(zeile({7, "03.01.2024", Z(12345600), "ab"}), "7    03.01.2024       1.234,56| ab");
  EXPECT_EQ(zeile({12345, "Größenänderung", Z(-50), ""}), "12345 Größenände          -0,01|   ");
  EXPECT_EQ(zeile({1, "x", Betrag{}, "z"}), formatZeile("%-4d %-10.10s %14.2n|%3s", {1, "x", Betrag{}, "z"}));

  const auto meldung = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("kein Fehler");
  };
  for (const char* format : {"%s %5x", "%s %99999d", "%5x %s"}) {
    const Zeilenformat gelesen(format);  // reading alone throws nothing
    for (const std::vector<FormatWert>& werte : {std::vector<FormatWert>{}, std::vector<FormatWert>{"a", 1}})
      EXPECT_EQ(meldung([&] { gelesen(werte); }), meldung([&] { formatZeile(format, werte); })) << format;
  }
  EXPECT_NE(meldung([] { Zeilenformat("%s %5x")({}); }).find("zu wenige Werte"), std::string::npos);
  EXPECT_NE(meldung([] { Zeilenformat("%s %5x")({"a"}); }).find("unbekannter Platzhalter \"%5x\""),
            std::string::npos);
}

}  // namespace
}  // namespace lx
