/*
 * Converts between calendar dates and the books' day numbers through days since 1.1.1970, shifted
 * by the fixed offset kTag0, and formats and parses the dd.mm.yyyy form. Datum::aus checks a date
 * before converting it, so each Datum it makes lies in years 1 to 9999; jahr, monat and tag each
 * run the full back conversion.
 */
#include "data/datum.h"

#include <ctime>

namespace lx {
namespace {

// Days from 1.1.1970 for a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr int64_t tageSeit1970(int64_t j, int m, int t) {
  // January and February count as months of the year before, so the leap day falls last and the
  // day of the year comes from one formula; an era is a 400-year block of 146097 days, with floor
  // division for years below 0.
  j -= m <= 2;
  const int64_t era = (j >= 0 ? j : j - 399) / 400;
  const int64_t yoe = j - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct JMT {
  int j, m, t;
};

// Inverse of tageSeit1970: splits the day count into era, year of era and day of a March-based
// year, then maps back to calendar month and day.
JMT ausTagen1970(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int t = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int64_t j = yoe + era * 400 + (m <= 2);
  return {static_cast<int>(j), m, t};
}

// A constant of the compiler: dates made by other files before main() need it.
constexpr int64_t kTag0 = tageSeit1970(1899, 12, 30);

bool istSchaltjahr(int j) { return (j % 4 == 0 && j % 100 != 0) || j % 400 == 0; }

int tageImMonat(int j, int m) {
  static constexpr int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && istSchaltjahr(j) ? 29 : tage[m - 1];
}

// Reads up to maxZiffern leading digits into wert and shortens s only on success, so a failed read
// leaves s as it was. More digits than maxZiffern fail instead of stopping, so "123.4.2025" is
// refused.
bool leseZahl(std::string_view& s, int minZiffern, int maxZiffern, int& wert) {
  int n = 0;
  wert = 0;
  while (n < static_cast<int>(s.size()) && s[n] >= '0' && s[n] <= '9') {
    wert = wert * 10 + (s[n] - '0');
    if (++n > maxZiffern) return false;
  }
  if (n < minZiffern) return false;
  s.remove_prefix(n);
  return true;
}

std::string zweistellig(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

std::optional<Datum> Datum::aus(int jahr, int monat, int tag) {
  if (jahr < 1 || jahr > 9999 || monat < 1 || monat > 12 || tag < 1 || tag > tageImMonat(jahr, monat))
    return std::nullopt;
  // Example: 1.1.1900 is two days after 30.12.1899 and gives day 2.
  return Datum(static_cast<int32_t>(tageSeit1970(jahr, monat, tag) - kTag0));
}

Datum Datum::heute() {
  const std::time_t jetzt = std::time(nullptr);
  std::tm lokal{};
  localtime_r(&jetzt, &lokal);
  // The dereference assumes the local year lies within 1 to 9999.
  return *aus(lokal.tm_year + 1900, lokal.tm_mon + 1, lokal.tm_mday);
}

int Datum::jahr() const { return ausTagen1970(n_ + kTag0).j; }
int Datum::monat() const { return ausTagen1970(n_ + kTag0).m; }
int Datum::tag() const { return ausTagen1970(n_ + kTag0).t; }

std::string formatiere(Datum d) {
  const JMT x = ausTagen1970(d.tagnummer() + kTag0);
  std::string j = std::to_string(x.j);
  // Pads the year to four digits, so year 25 prints as 0025.
  j.insert(0, j.size() < 4 ? 4 - j.size() : 0, '0');
  return zweistellig(x.t) + '.' + zweistellig(x.m) + '.' + j;
}

std::string formatiere(const DatumFeld& d) { return d ? formatiere(*d) : std::string(); }

std::optional<Datum> parseDatum(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  int t = 0, m = 0, j = 0;
  if (!leseZahl(s, 1, 2, t) || s.empty() || s.front() != '.') return std::nullopt;
  s.remove_prefix(1);
  if (!leseZahl(s, 1, 2, m) || s.empty() || s.front() != '.') return std::nullopt;
  s.remove_prefix(1);
  // The year must end the text, so its digit count is the remaining length: "1.2.25" reads as
  // 1.2.2025, and "1.2.025" is refused.
  const size_t jahrZiffern = s.size();
  if (!leseZahl(s, 2, 4, j) || !s.empty() || jahrZiffern == 3) return std::nullopt;
  if (jahrZiffern == 2) j += 2000;
  return Datum::aus(j, m, t);
}

}  // namespace lx
