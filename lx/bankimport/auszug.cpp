/*
 * Helpers shared by the statement readers: the format name used as a settings key, the German read
 * error thrown as Fehler, and the parsing and cleaning of IBANs, amounts, dates and texts. Each
 * parser returns nullopt rather than throwing, so a reader decides whether a bad field becomes a
 * read error.
 */
#include "bankimport/auszug.h"

#include "data/dateien.h"
#include "data/text.h"

namespace lx::bank {

std::string formatName(Format f, std::string_view profil) {
  switch (f) {
    case Format::Camt: return "camt";
    case Format::Mt940: return "mt940";
    case Format::CsvGeorge: return "csv-george";
    case Format::CsvElba: return "csv-elba";
    case Format::CsvProfil: return "csv-" + std::string(profil);
  }
  // Reached only for a value outside the listed enumerators.
  return {};
}

void wirfLesefehler(const std::filesystem::path& datei, std::string_view stelle, std::string_view was) {
  std::string m = "Die Datei \"" + datei.filename().string() + "\" kann nicht als Kontoauszug gelesen werden";
  if (!stelle.empty()) m += " (" + std::string(stelle) + ")";
  m += ": " + std::string(was) + " Es wurde nichts übernommen.";
  throw Fehler(m);
}

std::string normalisiereIban(std::string_view s) {
  std::string aus;
  for (char c : s)
    if (c != ' ' && c != '\t') aus += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return aus;
}

std::optional<Betrag> parseDezimal(std::string_view s) {
  const std::string t = trimme(s);
  // A string with both marks, such as "1.234,56", is refused, because a point here is always the
  // decimal mark and never a thousands point.
  if (t.empty() || (t.find('.') != std::string::npos && t.find(',') != std::string::npos)) return std::nullopt;
  std::string deutsch = t;
  for (char& c : deutsch)
    if (c == '.') c = ',';
  // Without a thousands point, parseBetrag reads the German form exactly.
  if (deutsch.find_first_not_of("+-0123456789,") != std::string::npos) return std::nullopt;
  const std::optional<Betrag> b = parseBetrag(deutsch);
  if (!b || !imBetragsrahmen(*b)) return std::nullopt;
  return b;
}

std::optional<Datum> parseIsoDatum(std::string_view s) {
  if (s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  // The digit check comes first, so the std::stoi calls below only ever see digits; whether the
  // month and day are in range is left to Datum::aus.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
  // A time or zone may follow, as in "2026-06-14T10:00" or "2026-06-14+01:00", but "2026-06-145"
  // is refused.
  if (s.size() > 10 && s[10] != 'T' && s[10] != '+' && s[10] != 'Z' && s[10] != ' ') return std::nullopt;
  const auto zahl = [&](size_t von, size_t n) { return std::stoi(std::string(s.substr(von, n))); };
  return Datum::aus(zahl(0, 4), zahl(5, 2), zahl(8, 2));
}

std::string einzeilig(std::string_view s) {
  std::string aus;
  bool blank = true;  // drops blanks at the start
  for (unsigned char c : s) {
    // The byte is unsigned, so UTF-8 bytes of 0x80 and above stay; tabs, CR and LF become blanks.
    // For example, "  a\r\n b " becomes "a b".
    if (c < 0x20 || c == 0x7f) c = ' ';
    if (c == ' ') {
      if (!blank) aus += ' ';
      blank = true;
    } else {
      aus += static_cast<char>(c);
      blank = false;
    }
  }
  while (!aus.empty() && aus.back() == ' ') aus.pop_back();
  return aus;
}

}  // namespace lx::bank
