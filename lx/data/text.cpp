/*
 * Converts between UTF-8 and Windows-1252 and changes case over UTF-8. The decoder dekodiere
 * serves nearly all of it: nachCp1252 and abbilden decode with it and re-encode through kHoch or
 * anhaengen, and istUtf8 validates with it, while the count, cut, trim and parse helpers work on
 * bytes alone.
 */
#include "data/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace lx {
namespace {

// Code points of bytes 0x80..0x9F in Windows-1252; undefined bytes map to the C1 control.
constexpr char32_t kHoch[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Encodes a code point in one to four bytes by its size, e.g. U+00E4 in two: 0xC0 | 3 gives 0xC3
// and 0x80 | 0x24 gives 0xA4.
void anhaengen(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one character at i; returns its length, 0 for invalid UTF-8.
size_t dekodiere(std::string_view s, size_t i, char32_t& c) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n;
  if (b < 0x80) { c = b; return 1; }
  if ((b & 0xE0) == 0xC0) { n = 2; c = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { n = 3; c = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { n = 4; c = b & 0x07; }
  else return 0;
  // A sequence cut off by the end of the string is invalid; i itself must lie below s.size().
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto f = static_cast<unsigned char>(s[i + k]);
    if ((f & 0xC0) != 0x80) return 0;
    c = (c << 6) | (f & 0x3F);
  }
  // kMin, indexed by length, refuses overlong forms: 0xC0 0x80 decodes to 0, below 0x80 for two
  // bytes; surrogates and values past U+10FFFF fail too.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

std::optional<unsigned char> nachByte(char32_t c) {
  // Below 0x80 and from 0xA0 to 0xFF a code point is its own byte; anything else is searched in
  // kHoch, where position k stands for byte 0x80 + k.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (int k = 0; k < 32; ++k)
    if (kHoch[k] == c) return static_cast<unsigned char>(0x80 + k);
  return std::nullopt;
}

char32_t gross(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // Latin-1 lower-case letters lie 32 above their capitals, e.g. U+E4 to U+C4, with 0xF7 skipped;
  // 0xFF's capital lies outside that range, and three further pairs differ by one.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c == 0x161 || c == 0x153 || c == 0x17E) return c - 1;
  return c;
}

char32_t klein(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c == 0x160 || c == 0x152 || c == 0x17D) return c + 1;
  return c;
}

template <typename F>
std::string abbilden(std::string_view s, F f) {
  std::string aus;
  aus.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t c;
    size_t n = dekodiere(s, i, c);
    // A byte that starts no valid UTF-8 is copied unchanged and the scan moves on by one byte, so
    // a mapping never drops bytes it cannot read.
    if (n == 0) { aus += s[i++]; continue; }
    anhaengen(aus, f(c));
    i += n;
  }
  return aus;
}

}  // namespace

std::string ausCp1252(std::string_view bytes) {
  std::string aus;
  aus.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    anhaengen(aus, b >= 0x80 && b < 0xA0 ? kHoch[b - 0x80] : static_cast<char32_t>(b));
  }
  return aus;
}

std::string nachCp1252(std::string_view s) {
  std::string aus;
  aus.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t c;
    size_t n = dekodiere(s, i, c);
    // Each byte of an invalid sequence becomes its own "?", as does a valid character that
    // nachByte cannot place.
    if (n == 0) { aus += '?'; ++i; continue; }
    const auto b = nachByte(c);
    aus += b ? static_cast<char>(*b) : '?';
    i += n;
  }
  return aus;
}

bool istUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t c;
    const size_t n = dekodiere(s, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string textAusDatei(std::string_view bytes) {
  // The mark goes before the check, so a marked UTF-8 file is not taken for Windows-1252; plain
  // ASCII passes as UTF-8 unchanged.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return istUtf8(bytes) ? std::string(bytes) : ausCp1252(bytes);
}

size_t zeichenAnzahl(std::string_view s) {
  size_t n = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx), so "Ä" (0xC3 0x84) counts 1.
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string schneide(std::string_view s, size_t n) {
  size_t zeichen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Cuts before the lead byte of character n+1: "Äpfel" with n = 2 is cut at byte 3, giving
      // "Äp"; n = 0 gives an empty string.
      if (zeichen == n) return std::string(s.substr(0, i));
      ++zeichen;
    }
  }
  return std::string(s);
}

std::string grossSchreiben(std::string_view s) { return abbilden(s, gross); }
std::string kleinSchreiben(std::string_view s) { return abbilden(s, klein); }

bool gleichOhneFall(std::string_view a, std::string_view b) {
  return grossSchreiben(a) == grossSchreiben(b);
}

bool beginntMitOhneFall(std::string_view text, std::string_view anfang) {
  const std::string t = grossSchreiben(text), a = grossSchreiben(anfang);
  // A t shorter than a compares unequal, so a text shorter than its supposed beginning never
  // matches.
  return t.compare(0, a.size(), a) == 0;
}

std::string trimme(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

bool hatSteuerzeichen(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // A tab counts as a control character here, unlike in istTextinhalt.
    return b < 0x20 || b == 0x7F;
  });
}

std::string steuerzeichenMeldung(std::string_view feld) {
  return "Das Feld \"" + std::string(feld) +
         "\" enthält ein Steuerzeichen (Zeilenumbruch, Tabulator o. Ä.); nur druckbare Zeichen "
         "sind erlaubt.";
}

std::string keinUtf8Meldung(std::string_view feld) {
  return "Das Feld \"" + std::string(feld) +
         "\" enthält Zeichen, die kein gültiges UTF-8 sind (etwa Windows-1252 aus einer alten Datei oder einem "
         "anderen Terminal); bitte den Text als UTF-8 eingeben.";
}

bool istTextinhalt(std::string_view bytes) {
  // UTF-16 in either byte order (UTF-32 too) begins with FF FE or FE FF; without a mark its
  // ASCII letters come with NUL bytes, which the loop below finds.
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return false;
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && c != '\t' && c != '\r' && c != '\n') || b == 0x7F;
  });
}

std::optional<long long> parseGanzzahl(std::string_view s) {
  const std::string t = trimme(s);
  if (t.empty()) return std::nullopt;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  // The digit check comes first because strtoll stops at the first non-digit and still returns a
  // value; errno is cleared so that only this call's ERANGE refuses an overflow such as
  // 9223372036854775808.
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return std::nullopt;
  errno = 0;
  char* ende = nullptr;
  const long long v = std::strtoll(t.c_str(), &ende, 10);
  if (errno == ERANGE) return std::nullopt;
  return v;
}

}  // namespace lx
