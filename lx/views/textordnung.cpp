#include "views/textordnung.h"

#include <string>

#include "data/text.h"

namespace lx {
namespace {

// Blanks and punctuation 0, digits 1, letters 2; bytes of other characters beyond ASCII
// (é, ø …) count as letters and sort after Z.
int rang(unsigned char c) {
  if (c >= '0' && c <= '9') return 1;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80) return 2;
  return 0;
}

int vergleicheGross(const std::string& ga, const std::string& gb) {
  const size_t n = std::min(ga.size(), gb.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = ga[i], y = gb[i];
    if (x == y) continue;
    const int rx = rang(x), ry = rang(y);
    if (rx != ry) return rx < ry ? -1 : 1;
    return x < y ? -1 : 1;
  }
  return ga.size() < gb.size() ? -1 : (ga.size() > gb.size() ? 1 : 0);
}

}  // namespace

// Upper-case text with the umlauts and ß spelled with their base letters.
std::string ohneUmlaute(const std::string& gross) {
  std::string aus;
  aus.reserve(gross.size());
  for (size_t i = 0; i < gross.size(); ++i) {
    if (static_cast<unsigned char>(gross[i]) == 0xC3 && i + 1 < gross.size()) {
      switch (static_cast<unsigned char>(gross[i + 1])) {
        case 0x84: aus += 'A'; ++i; continue;  // Ä
        case 0x96: aus += 'O'; ++i; continue;  // Ö
        case 0x9C: aus += 'U'; ++i; continue;  // Ü
        case 0x9F: aus += "SS"; ++i; continue;  // ß
        default: break;
      }
    }
    aus += gross[i];
  }
  return aus;
}

int vergleicheText(std::string_view a, std::string_view b) {
  const std::string ga = grossSchreiben(a), gb = grossSchreiben(b);
  if (const int c = vergleicheGross(ohneUmlaute(ga), ohneUmlaute(gb))) return c;
  return vergleicheGross(ga, gb);  // "Arzt" before "Ärzt": never equal but for case
}

}  // namespace lx
