// Calendar dates on the day scale of the books: day 0 is 30.12.1899, day 1 is 31.12.1899.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lx {

class Datum {
 public:
  constexpr Datum() = default;  // day 0, 30.12.1899
  static constexpr Datum ausTagnummer(int32_t n) { return Datum(n); }
  // nullopt for a day that does not exist (31.4., 29.2. outside leap years, year < 1 or > 9999).
  static std::optional<Datum> aus(int jahr, int monat, int tag);
  static Datum heute();  // the machine's local date

  constexpr int32_t tagnummer() const { return n_; }
  int jahr() const;
  int monat() const;
  int tag() const;

  constexpr Datum operator+(int32_t tage) const { return Datum(n_ + tage); }
  constexpr Datum operator-(int32_t tage) const { return Datum(n_ - tage); }
  constexpr int32_t operator-(Datum d) const { return n_ - d.n_; }
  constexpr auto operator<=>(const Datum&) const = default;

 private:
  constexpr explicit Datum(int32_t n) : n_(n) {}
  int32_t n_ = 0;
};

using DatumFeld = std::optional<Datum>;  // a date field may be empty

// "dd.mm.yyyy", the short date form of the books.
std::string formatiere(Datum d);
std::string formatiere(const DatumFeld& d);  // empty stays empty
// Reads "d.m.yyyy" and "dd.mm.yyyy" (one or two digits for day and month, four for the year;
// a two-digit year means 20yy). Blanks around are ignored; anything else gives nullopt.
std::optional<Datum> parseDatum(std::string_view text);

}  // namespace lx
