// Report lines from a format string and a list of values.
//
// A placeholder is "%" [ "-" ] [ width ] [ "." precision ] type:
//   s  text; with a precision the text is cut to that many characters
//   n  amount with the precision's decimals (default 2), thousands points, decimal comma
//   f  amount with the precision's decimals (default 2), decimal comma, no thousands points
//   d  integer; the precision is the minimum number of digits ("%4.4d" -> "0042"); a VAT rate
//      too: a whole rate as its integer, a rate with decimals as "4,9"
//   %% a percent sign
// Fields are padded with blanks to the width, on the left, or on the right with "-". A value
// longer than the width makes the field longer; only "s" with a precision cuts. Widths and
// cuts count characters, not UTF-8 bytes. Amounts are rounded half away from zero.
// A lone "%" at the end, or a placeholder that the end of the format cuts off before its type
// letter, ends the line there.
//
// A value of the wrong kind, too few values or an unknown type letter is a fault of the
// calling report and throws std::invalid_argument. Values left over are ignored.
#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "data/betrag.h"
#include "data/steuersatz.h"

namespace lx {

class FormatWert {
 public:
  using Wert = std::variant<std::string, Betrag, long long, double, Steuersatz>;

  FormatWert(std::string text) : wert_(std::move(text)) {}
  FormatWert(std::string_view text) : wert_(std::string(text)) {}
  FormatWert(const char* text) : wert_(std::string(text)) {}
  FormatWert(Betrag b) : wert_(b) {}
  FormatWert(double d) : wert_(d) {}
  // A VAT rate: whole, it prints as the integer it always was; with decimals as "4,9".
  FormatWert(Steuersatz s) : wert_(s) {}
  // Any integer type except bool and the character types (a character is handed over as text).
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
             !std::same_as<T, signed char> && !std::same_as<T, unsigned char>)
  FormatWert(T zahl) : wert_(ganzzahl(zahl)) {}

  const Wert& wert() const { return wert_; }

 private:
  template <std::integral T>
  static long long ganzzahl(T zahl);
  [[noreturn]] static void zuGross();
  Wert wert_;
};

template <std::integral T>
long long FormatWert::ganzzahl(T zahl) {
  if (!std::in_range<long long>(zahl)) zuGross();
  return static_cast<long long>(zahl);
}

std::string formatZeile(std::string_view format, std::span<const FormatWert> werte);
std::string formatZeile(std::string_view format, std::initializer_list<FormatWert> werte);

// A format read once, for a report that prints many lines with it; the lines and the faults
// are those of formatZeile with the same format.
class Zeilenformat {
 public:
  explicit Zeilenformat(std::string_view format);

  std::string operator()(std::span<const FormatWert> werte) const;
  std::string operator()(std::initializer_list<FormatWert> werte) const {
    return (*this)(std::span<const FormatWert>(werte.begin(), werte.size()));
  }

 private:
  struct Teil {
    enum class Art { Text, Wert, Fehler } art = Art::Text;
    std::string text;  // Text: the literal text; Fehler: the message
    bool links = false;
    int breite = 0;
    int genauigkeit = -1;  // -1: none given
    char typ = 0;
    size_t von = 0, bis = 0;  // the placeholder as written, in format_
  };
  std::string format_;
  std::vector<Teil> teile_;
};

}  // namespace lx
