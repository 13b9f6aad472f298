// A VAT rate: an exact count of hundredths of a percent (20 % is 2000, 4,9 % is 490). A whole
// number converts to a whole percent, so whole rates read and compare as they always did.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lx {

class Steuersatz {
 public:
  static constexpr int kStellen = 2;          // decimals a rate may have
  static constexpr int32_t kProProzent = 100;

  constexpr Steuersatz() = default;
  constexpr Steuersatz(int prozent) : h_(prozent * kProProzent) {}  // NOLINT: whole percent
  static constexpr Steuersatz ausHundertsteln(int32_t h) {
    Steuersatz s;
    s.h_ = h;
    return s;
  }

  constexpr int32_t hundertstel() const { return h_; }
  constexpr bool istGanz() const { return h_ % kProProzent == 0; }
  constexpr int ganzeProzent() const { return h_ / kProProzent; }  // toward zero
  constexpr bool istNull() const { return h_ == 0; }

  constexpr bool operator==(const Steuersatz&) const = default;
  constexpr auto operator<=>(const Steuersatz&) const = default;

 private:
  int32_t h_ = 0;
};

// A rate field of a table: empty is not 0 %.
using SatzFeld = std::optional<Steuersatz>;

// "20", "4,9", "5,25", "-3": the German form without trailing zeros.
std::string formatiere(Steuersatz s);
std::string formatiere(const SatzFeld& s);  // empty stays empty

// Reads what a user types as a rate: "20", "4,9", "4.9", " 13 "; nullopt for anything else.
std::optional<Steuersatz> parseSteuersatz(std::string_view text);
}  // namespace lx
