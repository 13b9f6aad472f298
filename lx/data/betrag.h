// Amounts of money: an exact count of 1/10000 currency units in a signed 64-bit integer.
// Tables keep two decimals; products and quotients keep four. Every rounding has a name.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lx {

// Sums and products that leave the range of the 64-bit count throw Fehler ("überläuft") instead
// of wrapping around.
[[noreturn]] void betragUeberlauf();

class Betrag {
 public:
  static constexpr int64_t kProEinheit = 10000;  // 1,0000
  static constexpr int64_t kProCent = 100;       // 0,0100

  constexpr Betrag() = default;
  static constexpr Betrag ausZehntausendstel(int64_t z) { return Betrag(z); }
  static constexpr Betrag ausCent(int64_t cent) { return Betrag(mal(cent, kProCent)); }
  static constexpr Betrag ausGanzen(int64_t ganze) { return Betrag(mal(ganze, kProEinheit)); }

  constexpr int64_t zehntausendstel() const { return z_; }
  // Whole cents; only exact for amounts already cut or rounded to cents.
  constexpr int64_t cent() const { return z_ / kProCent; }
  constexpr bool istNull() const { return z_ == 0; }

  constexpr Betrag operator-() const { return Betrag(minus(0, z_)); }
  constexpr Betrag operator+(Betrag b) const { return Betrag(plus(z_, b.z_)); }
  constexpr Betrag operator-(Betrag b) const { return Betrag(minus(z_, b.z_)); }
  constexpr Betrag& operator+=(Betrag b) { z_ = plus(z_, b.z_); return *this; }
  constexpr Betrag& operator-=(Betrag b) { z_ = minus(z_, b.z_); return *this; }
  constexpr auto operator<=>(const Betrag&) const = default;

  // The sum without throwing: nullopt when it leaves the range.
  static constexpr std::optional<Betrag> summe(Betrag a, Betrag b) {
    int64_t z = 0;
    if (__builtin_add_overflow(a.z_, b.z_, &z)) return std::nullopt;
    return Betrag(z);
  }

 private:
  constexpr explicit Betrag(int64_t z) : z_(z) {}
  static constexpr int64_t plus(int64_t a, int64_t b) {
    int64_t z = 0;
    if (__builtin_add_overflow(a, b, &z)) betragUeberlauf();
    return z;
  }
  static constexpr int64_t minus(int64_t a, int64_t b) {
    int64_t z = 0;
    if (__builtin_sub_overflow(a, b, &z)) betragUeberlauf();
    return z;
  }
  static constexpr int64_t mal(int64_t a, int64_t b) {
    int64_t z = 0;
    if (__builtin_mul_overflow(a, b, &z)) betragUeberlauf();
    return z;
  }
  int64_t z_ = 0;
};

// The largest amount, and balance, that the books keep: 9.999.999.999.999,99. Fifteen digits
// stay exact wherever an amount is shown in the general number format or summed in floating
// point (income-expense statement, multi-year tables), and the sum of many such amounts is still
// far inside the 64-bit count.
inline constexpr Betrag kGroessterBetrag = Betrag::ausCent(999'999'999'999'999);
inline constexpr const char* kGroessterBetragText = "9.999.999.999.999,99";
constexpr bool imBetragsrahmen(Betrag b) { return b <= kGroessterBetrag && b >= -kGroessterBetrag; }

// An amount field of a table: empty is not zero, though it reads and sums as zero.
using BetragFeld = std::optional<Betrag>;
inline Betrag wert(const BetragFeld& f) { return f.value_or(Betrag{}); }

// Roundings.
Betrag schneideAufCent(Betrag b);         // toward zero: what a table field keeps
Betrag rundeAufCentHalbGerade(Betrag b);  // half to even: the entry fields
Betrag rundeKaufmaennisch(Betrag b, int stellen);  // half away from zero to 0..4 decimals: printing

// Products and quotients, half to even to 1/10000. A rate or percentage is an amount too
// (13,7603; 20,0000). Division by zero yields nullopt; a result outside the 64-bit count throws.
Betrag multipliziere(Betrag a, Betrag b);
std::optional<Betrag> dividiere(Betrag a, Betrag b);
// The same, checked: nullopt when the result does not fit an amount (or the divisor is 0).
std::optional<Betrag> multipliziereGeprueft(Betrag a, Betrag b);
std::optional<Betrag> dividiereGeprueft(Betrag a, Betrag b);
// a * zaehler / nenner in one step (VAT: netto * UstP / 100), half to even to 1/10000.
std::optional<Betrag> anteil(Betrag a, int64_t zaehler, int64_t nenner);
// a * zaehler / nenner rounded once, half away from zero, to whole cents: an amount derived at a
// VAT rate (net from gross, gross from net), so that the booked VAT is the receipt's.
std::optional<Betrag> anteilAufCent(Betrag a, int64_t zaehler, int64_t nenner);

// German text forms, independent of the machine's locale.
enum class BetragFormat {
  Tausender,       // "#,##0.00"  1.234,56   0,00
  Einfach,         // "#0.00"     1234,56    0,00
  OhneNull,        // "#.00"      1234,56    ,00
  TausenderOhneNull,  // "#,###.00" 1.234,56 ,00
  Allgemein,       // general number format: up to 15 significant digits, no trailing zeros
};
std::string formatiere(Betrag b, BetragFormat f);
std::string formatiere(const BetragFeld& b, BetragFormat f);  // empty stays empty
// Fixed decimals (0..4), kaufmännisch rounded, with or without thousands points.
std::string formatiereStellen(Betrag b, int stellen, bool tausender);

// Reads "1.234,56", "-12,5", "12", ",5", "+3", with blanks around; the points must group
// thousands correctly. More than four decimals round half to even. Empty text or anything
// else gives nullopt.
std::optional<Betrag> parseBetrag(std::string_view text);

// A conversion rate with all its decimals: zaehler / 10^stellen. Read like an amount, but up to
// 18 significant digits are kept, so that 0,0726728 is not taken as 0,0727.
struct Kurs {
  int64_t zaehler = 0;
  int stellen = 0;
  bool istNull() const { return zaehler == 0; }
  bool istPositiv() const { return zaehler > 0; }
};
std::optional<Kurs> parseKurs(std::string_view text);
// An amount times or divided by a rate, the exact result rounded half to even to 1/10000;
// nullopt when it does not fit an amount (or the rate is 0).
std::optional<Betrag> malKurs(Betrag a, Kurs k);
std::optional<Betrag> durchKurs(Betrag a, Kurs k);

}  // namespace lx
