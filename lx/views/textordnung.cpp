#include "views/textordnung.h"

#include <string>

#include "data/text.h"

namespace lx {
namespace {

// Blanks and punctuation 0, digits 1, letters 2; bytes of characters beyond ASCII (ä, ö, ü, ß …)
// count as letters and sort after Z.
int rang(unsigned char c) {
  if (c >= '0' && c <= '9') return 1;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80) return 2;
  return 0;
}

}  // namespace

int vergleicheText(std::string_view a, std::string_view b) {
  const std::string ga = grossSchreiben(a), gb = grossSchreiben(b);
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

}  // namespace lx
