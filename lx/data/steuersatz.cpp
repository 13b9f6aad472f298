/*
 * Converts rates to and from their German text: formatiere splits the count of hundredths into
 * whole percent and up to kStellen decimals, and parseSteuersatz reads digits before and after a
 * comma or point back into that count.
 */
#include "data/steuersatz.h"

#include <cstdlib>

namespace lx {

std::string formatiere(Steuersatz s) {
  const int32_t h = s.hundertstel();
  const int32_t betrag = h < 0 ? -h : h;
  std::string t = (h < 0 ? "-" : "") + std::to_string(betrag / Steuersatz::kProProzent);
  // The decimals are padded to kStellen digits and lose their trailing zeros: 405 gives "05" and
  // "4,05"; 490 gives "90", then "9", and so "4,9".
  int32_t bruch = betrag % Steuersatz::kProProzent;
  if (bruch != 0) {
    std::string stellen = std::to_string(bruch);
    stellen.insert(0, Steuersatz::kStellen - stellen.size(), '0');
    while (stellen.back() == '0') stellen.pop_back();
    t += "," + stellen;
  }
  return t;
}

std::string formatiere(const SatzFeld& s) { return s ? formatiere(*s) : std::string(); }

std::optional<Steuersatz> parseSteuersatz(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negativ = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negativ = text.front() == '-';
    text.remove_prefix(1);
  }
  const size_t komma = text.find_first_of(",.");
  const std::string_view ganz = text.substr(0, komma);
  const std::string_view bruch = komma == std::string_view::npos ? std::string_view() : text.substr(komma + 1);
  // A lone sign or a lone separator leaves both parts empty and is refused.
  if (ganz.empty() && bruch.empty()) return std::nullopt;
  if (ganz.size() > 6 || bruch.size() > static_cast<size_t>(Steuersatz::kStellen)) return std::nullopt;
  int32_t h = 0;
  for (char c : ganz) {
    if (c < '0' || c > '9') return std::nullopt;
    h = h * 10 + (c - '0');
  }
  // Missing decimals are filled with zeros up to kStellen digits, so "4,9" reads 4, then 49, then
  // 490; ",5" gives 50 and "5," gives 500.
  for (int i = 0; i < Steuersatz::kStellen; ++i) {
    const char c = i < static_cast<int>(bruch.size()) ? bruch[i] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    h = h * 10 + (c - '0');
  }
  return Steuersatz::ausHundertsteln(negativ ? -h : h);
}

}  // namespace lx
