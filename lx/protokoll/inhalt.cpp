/*
 * Parses the canonical content field by field, with the type letter choosing how the value is
 * delimited. Parsing stops at the first malformed field and returns the fields read before it.
 */
#include "protokoll/inhalt.h"

#include <charconv>

namespace lx {

std::vector<InhaltFeld> zerlegeInhalt(std::string_view s) {
  std::vector<InhaltFeld> f;
  size_t p = 0;
  while (p < s.size()) {
    const char typ = s[p++];
    if (typ == 'n') {
      f.push_back({typ, std::nullopt});
    } else if (typ == 'i' || typ == 'r') {
      const size_t e = s.find(';', p);
      if (e == std::string_view::npos) break;
      f.push_back({typ, std::string(s.substr(p, e - p))});
      p = e + 1;
    } else if (typ == 't' || typ == 'b') {
      const size_t e = s.find(':', p);
      size_t n = 0;
      // The length counts bytes, so a value may itself contain ';' or ':'. For "t5:Kassa", n is 5
      // and exactly five bytes are taken after the ':'.
      if (e == std::string_view::npos || std::from_chars(s.data() + p, s.data() + e, n).ec != std::errc() ||
          e + 1 + n > s.size())
        break;
      f.push_back({typ, std::string(s.substr(e + 1, n))});
      p = e + 1 + n;
    } else {
      break;
    }
  }
  return f;
}

}  // namespace lx
