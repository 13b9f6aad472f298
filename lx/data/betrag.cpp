/*
 * Implements exact arithmetic, rounding, text output and text input for amounts counted in 1/10000
 * units. Products and quotients are widened to 128 bits and divided with a named rounding. The
 * result is then narrowed in one of two ways: alsZahl throws through betragUeberlauf, while
 * passend returns nullopt. formatiere builds every text form on formatiereStellen, which rounds
 * first and then writes digits from the end. parseBetrag and parseKurs both start from zerlege,
 * which splits the text into a sign, integer digits and decimals.
 */
#include "data/betrag.h"

#include <cstdlib>
#include <cstring>

#include "data/dateien.h"

namespace lx {
namespace {

// A product of two 64-bit counts always fits here, so rounding happens before any narrowing.
__extension__ typedef __int128 i128;

// Callers pass 0..4 (rounding steps) or up to 18 (Kurs decimals); 10^18 still fits int64_t.
constexpr int64_t zehnHoch(int n) {
  int64_t r = 1;
  while (n-- > 0) r *= 10;
  return r;
}

int64_t alsZahl(i128 z) {
  if (z > INT64_MAX || z < INT64_MIN) betragUeberlauf();
  return static_cast<int64_t>(z);
}

// Quotient q / d rounded half to even (d > 0).
i128 teileHalbGerade128(i128 q, i128 d) {
  // Division truncates toward zero and the remainder takes the sign of q, so rounding compares the
  // remainder's magnitude. Example: 35/10 gives 3, remainder 5, a tie with an odd quotient, so 4;
  // -35/10 gives -4; 25/10 stays 2.
  i128 ganz = q / d;
  i128 rest = q % d;
  if (rest < 0) rest = -rest;
  const i128 doppelt = rest * 2;
  const bool negativ = q < 0;
  if (doppelt > d || (doppelt == d && (ganz % 2 != 0))) ganz += negativ ? -1 : 1;
  return ganz;
}

int64_t teileHalbGerade(i128 q, i128 d) { return alsZahl(teileHalbGerade128(q, d)); }

std::optional<Betrag> passend(i128 z) {
  if (z > INT64_MAX || z < INT64_MIN) return std::nullopt;
  return Betrag::ausZehntausendstel(static_cast<int64_t>(z));
}

// Ties move away from zero: -25/10 gives -2 with remainder 5, so -3.
int64_t teileKaufmaennisch(i128 q, i128 d) {
  i128 ganz = q / d;
  i128 rest = q % d;
  if (rest < 0) rest = -rest;
  if (rest * 2 >= d) ganz += q < 0 ? -1 : 1;
  return alsZahl(ganz);
}

}  // namespace

// Both the throwing arithmetic in the header and alsZahl end here.
void betragUeberlauf() {
  throw Fehler("Der Betrag ist zu groß: die Rechnung übersteigt den größten Betrag, den die Bücher halten (" +
               std::string(kGroessterBetragText) + ").");
}

Betrag schneideAufCent(Betrag b) {
  const int64_t z = b.zehntausendstel();
  // Integer division drops the digits below a cent toward zero: 1,2345 (12345) becomes 12300 and
  // -1,2345 becomes -12300.
  return Betrag::ausZehntausendstel(z / Betrag::kProCent * Betrag::kProCent);
}

Betrag rundeAufCentHalbGerade(Betrag b) {
  // 0,1250 is 12,5 cents, a tie with an even neighbour, so 0,12; 0,1350 gives 0,14.
  return Betrag::ausCent(teileHalbGerade(b.zehntausendstel(), Betrag::kProCent));
}

Betrag rundeKaufmaennisch(Betrag b, int stellen) {
  if (stellen >= 4) return b;
  if (stellen < 0) stellen = 0;
  // With two decimals the step is 100: 12350 gives 123 with remainder 50, rounded to 124, so
  // 12400.
  const int64_t schritt = zehnHoch(4 - stellen);
  if (b.zehntausendstel() % schritt == 0) return b;  // already on the step, as amounts in cents are
  return Betrag::ausZehntausendstel(alsZahl(static_cast<i128>(teileKaufmaennisch(b.zehntausendstel(), schritt)) * schritt));
}

Betrag multipliziere(Betrag a, Betrag b) {
  // Both factors carry four decimals, so the product carries eight; dividing by kProEinheit
  // returns to four. Example: 1,5 * 2,5 is 15000 * 25000 = 375000000, then 37500 = 3,75.
  const i128 p = static_cast<i128>(a.zehntausendstel()) * b.zehntausendstel();
  return Betrag::ausZehntausendstel(teileHalbGerade(p, Betrag::kProEinheit));
}

std::optional<Betrag> dividiere(Betrag a, Betrag b) {
  if (b.istNull()) return std::nullopt;
  // The dividend is scaled up by one unit so that the quotient stays in 1/10000. The divisor's
  // sign is moved to the dividend because the rounding division needs d > 0.
  i128 z = static_cast<i128>(a.zehntausendstel()) * Betrag::kProEinheit;
  i128 n = b.zehntausendstel();
  if (n < 0) { n = -n; z = -z; }
  return Betrag::ausZehntausendstel(teileHalbGerade(z, n));
}

std::optional<Betrag> multipliziereGeprueft(Betrag a, Betrag b) {
  const i128 p = static_cast<i128>(a.zehntausendstel()) * b.zehntausendstel();
  return passend(teileHalbGerade128(p, Betrag::kProEinheit));
}

std::optional<Betrag> dividiereGeprueft(Betrag a, Betrag b) {
  if (b.istNull()) return std::nullopt;
  i128 z = static_cast<i128>(a.zehntausendstel()) * Betrag::kProEinheit;
  i128 n = b.zehntausendstel();
  if (n < 0) { n = -n; z = -z; }
  return passend(teileHalbGerade128(z, n));
}

std::optional<Betrag> anteil(Betrag a, int64_t zaehler, int64_t nenner) {
  if (nenner == 0) return std::nullopt;
  // Example: 100,00 * 19 / 100 is 1000000 * 19 / 100 = 190000 = 19,0000.
  i128 z = static_cast<i128>(a.zehntausendstel()) * zaehler;
  i128 n = nenner;
  if (n < 0) { n = -n; z = -z; }
  return Betrag::ausZehntausendstel(teileHalbGerade(z, n));
}

std::optional<Betrag> anteilAufCent(Betrag a, int64_t zaehler, int64_t nenner) {
  if (nenner == 0) return std::nullopt;
  i128 z = static_cast<i128>(a.zehntausendstel()) * zaehler;
  // Dividing by nenner times kProCent yields whole cents directly. Example: 10,00 * 100 / 119 is
  // 10000000 / 11900 = 840,3 cents, so 840 cents = 8,40.
  i128 n = static_cast<i128>(nenner) * Betrag::kProCent;
  if (n < 0) { n = -n; z = -z; }
  return passend(static_cast<i128>(teileKaufmaennisch(z, n)) * Betrag::kProCent);
}

std::string formatiereStellen(Betrag b, int stellen, bool tausender) {
  // Decimals are clamped to 0..4. The sign is taken after rounding, so a value that rounds to zero
  // prints without a minus.
  if (stellen < 0) stellen = 0;
  if (stellen > 4) stellen = 4;
  const int64_t z = rundeKaufmaennisch(b, stellen).zehntausendstel();
  const bool negativ = z < 0;
  // Work on the unsigned magnitude so that the most negative value cannot overflow.
  const uint64_t betrag = negativ ? 0 - static_cast<uint64_t>(z) : static_cast<uint64_t>(z);
  // Written from the last digit backwards into a buffer: reports print hundreds of thousands
  // of amounts.
  char puffer[48];
  char* const ende = puffer + sizeof puffer;
  char* p = ende;
  if (stellen > 0) {
    // All four decimals are produced and only the first stellen are copied. Example: 1234,5678 at
    // two decimals rounds to 12345700; bruch is 5700, and "57" is kept.
    uint64_t bruch = betrag % Betrag::kProEinheit;
    char vier[4];
    for (int i = 3; i >= 0; --i, bruch /= 10) vier[i] = static_cast<char>('0' + bruch % 10);
    p -= stellen;
    std::memcpy(p, vier, static_cast<size_t>(stellen));
    *--p = ',';
  }
  uint64_t ganz = betrag / Betrag::kProEinheit;
  int ziffern = 0;
  do {
    // A point goes before every fourth, seventh, ... digit counted from the right, giving
    // 1.234,57.
    if (tausender && ziffern > 0 && ziffern % 3 == 0) *--p = '.';
    *--p = static_cast<char>('0' + ganz % 10);
    ganz /= 10;
    ++ziffern;
  } while (ganz > 0);
  if (negativ) *--p = '-';
  return std::string(p, ende);
}

std::string formatiere(Betrag b, BetragFormat f) {
  switch (f) {
    case BetragFormat::Tausender: return formatiereStellen(b, 2, true);
    case BetragFormat::Einfach: return formatiereStellen(b, 2, false);
    case BetragFormat::OhneNull:
    case BetragFormat::TausenderOhneNull: {
      // "#" before the point: a zero integer part is left out (",50", "-,50", ",00").
      std::string s = formatiereStellen(b, 2, f == BetragFormat::TausenderOhneNull);
      // formatiereStellen always returns at least one digit, so s[0] exists.
      const bool negativ = s[0] == '-';
      const size_t ziffer = negativ ? 1 : 0;
      // "0,50" becomes ",50" and "-0,50" becomes "-,50".
      if (s.compare(ziffer, 2, "0,") == 0) s.erase(ziffer, 1);
      if (s == "-,00") s = ",00";
      return s;
    }
    case BetragFormat::Allgemein: {
      // Four decimals at most can occur, so 15 significant digits only cut huge amounts.
      std::string s = formatiereStellen(b, 4, false);
      const size_t komma = s.find(',');
      while (s.back() == '0') s.pop_back();
      if (s.back() == ',') s.pop_back();
      const size_t ziffern = (komma == std::string::npos ? s.size() : s.size() - 1) - (s[0] == '-');
      if (ziffern > 15 && komma != std::string::npos) {
        const int ganzStellen = static_cast<int>(komma) - (s[0] == '-');
        // Only the decimals are cut. Example: 12 integer digits and 4 decimals make 16 digits, so
        // the value is rounded to 3 decimals and formatted again.
        const int stellen = 15 - ganzStellen;
        if (stellen >= 0) return formatiere(rundeKaufmaennisch(b, stellen), BetragFormat::Allgemein);
      }
      return s == "-0" ? "0" : s;
    }
  }
  return {};
}

std::string formatiere(const BetragFeld& b, BetragFormat f) {
  // An empty field stays empty text, not "0,00".
  return b ? formatiere(*b, f) : std::string();
}

namespace {

// A number in the German text form, taken apart: sign, the integer digits without thousands
// points, the decimals. nullopt for anything else.
struct Zahlteile {
  bool negativ = false;
  // A string, because the thousands points are taken out.
  std::string ganz;
  // A view into the caller's text, valid only as long as that text is.
  std::string_view bruch;
};

std::optional<Zahlteile> zerlege(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  Zahlteile t;
  if (text.front() == '-' || text.front() == '+') {
    t.negativ = text.front() == '-';
    text.remove_prefix(1);
  }
  const size_t komma = text.find(',');
  std::string_view ganz = text.substr(0, komma);
  t.bruch = komma == std::string_view::npos ? std::string_view() : text.substr(komma + 1);
  // A lone sign or a lone comma is rejected; ",5" and "12," are accepted.
  if (ganz.empty() && t.bruch.empty()) return std::nullopt;

  // Thousands points: groups of exactly three digits after the first group.
  if (ganz.find('.') != std::string_view::npos) {
    size_t start = 0;
    bool erste = true;
    while (true) {
      const size_t punkt = ganz.find('.', start);
      const std::string_view gruppe = ganz.substr(start, punkt == std::string_view::npos ? ganz.npos : punkt - start);
      // The first group holds 1 to 3 digits and every later group exactly 3: "1.234" passes, while
      // "12.34" and "1234.567" fail.
      if (gruppe.empty() || (erste ? gruppe.size() > 3 : gruppe.size() != 3)) return std::nullopt;
      t.ganz += gruppe;
      erste = false;
      if (punkt == std::string_view::npos) break;
      start = punkt + 1;
    }
  } else {
    t.ganz = ganz;
  }
  // The digit checks also reject a second comma or sign.
  for (char c : t.ganz) if (c < '0' || c > '9') return std::nullopt;
  for (char c : t.bruch) if (c < '0' || c > '9') return std::nullopt;
  return t;
}

}  // namespace

std::optional<Betrag> parseBetrag(std::string_view text) {
  const std::optional<Zahlteile> t = zerlege(text);
  if (!t) return std::nullopt;
  const std::string& ziffern = t->ganz;
  const std::string_view bruch = t->bruch;
  // Leading zeros cannot overflow; significant digits beyond 14 can.
  size_t erste = ziffern.find_first_not_of('0');
  // Fourteen significant digits times 10^4 stay below 10^18, inside int64_t.
  if (erste != std::string::npos && ziffern.size() - erste > 14) return std::nullopt;

  i128 wert = 0;
  for (char c : ziffern) wert = wert * 10 + (c - '0');
  i128 skaliert = 0;
  int64_t nenner = 1;
  // The limit of 18 decimals keeps nenner within int64_t.
  if (bruch.size() > 18) return std::nullopt;
  for (char c : bruch) {
    skaliert = skaliert * 10 + (c - '0');
    nenner *= 10;
  }
  // Decimals round half to even into 1/10000 and may carry into the integer: ",12345" gives
  // 1234,5, so 1234; ",99995" gives 10000, one whole unit.
  i128 z = wert * Betrag::kProEinheit + teileHalbGerade(skaliert * Betrag::kProEinheit, nenner);
  if (t->negativ) z = -z;
  if (z > INT64_MAX || z < INT64_MIN) return std::nullopt;
  return Betrag::ausZehntausendstel(static_cast<int64_t>(z));
}

std::optional<Kurs> parseKurs(std::string_view text) {
  const std::optional<Zahlteile> t = zerlege(text);
  if (!t) return std::nullopt;
  // Value = zaehler / 10^stellen. "0,0726728" gives "00726728" with 7 decimals, so zaehler is
  // 726728.
  std::string ziffern = t->ganz + std::string(t->bruch);
  int stellen = static_cast<int>(t->bruch.size());
  // Zeros behind the last significant decimal say nothing about the value.
  while (stellen > 0 && ziffern.back() == '0') {
    ziffern.pop_back();
    --stellen;
  }
  const size_t erste = ziffern.find_first_not_of('0');
  // Both zaehler and 10^stellen must fit int64_t.
  if (stellen > 18 || (erste != std::string::npos && ziffern.size() - erste > 18)) return std::nullopt;
  int64_t zaehler = 0;
  for (char c : ziffern) zaehler = zaehler * 10 + (c - '0');
  return Kurs{t->negativ ? -zaehler : zaehler, stellen};
}

std::optional<Betrag> malKurs(Betrag a, Kurs k) {
  // The exact product a * zaehler / 10^stellen, rounded once.
  const i128 p = static_cast<i128>(a.zehntausendstel()) * k.zaehler;
  return passend(teileHalbGerade128(p, static_cast<i128>(zehnHoch(k.stellen))));
}

std::optional<Betrag> durchKurs(Betrag a, Kurs k) {
  if (k.zaehler == 0) return std::nullopt;
  i128 z = static_cast<i128>(a.zehntausendstel()) * zehnHoch(k.stellen);
  i128 n = k.zaehler;
  // The rate's sign moves to the dividend, because the rounding division needs a positive divisor.
  if (n < 0) { n = -n; z = -z; }
  return passend(teileHalbGerade128(z, n));
}

}  // namespace lx
