/*
 * Turns a format string and a list of values into one report line. The Zeilenformat constructor
 * reads the format once into parts: literal text, placeholders with flag, width, precision and
 * type letter, or a fault part at which reading stops. operator() walks the parts in order and
 * takes the values one after another. A text value for "s" is cut and padded in place; every other
 * value goes through wertText, which checks its kind against the type letter and formats it, and
 * feldAnhaengen pads it. A bad format does not throw in the constructor; its fault throws when a
 * line reaches it.
 */
#include "report/zeilenformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "data/text.h"

namespace lx {

// Reached from ganzzahl when an integer lies outside long long, for example an unsigned long long
// above its largest value.
void FormatWert::zuGross() {
  throw std::invalid_argument("Zeilenformat: die Ganzzahl ist zu groß für eine Berichtszeile.");
}

namespace {

// zahlLesen stops as soon as the running number passes this, so its int never exceeds 10000 * 10 +
// 9 and cannot overflow.
constexpr int kGroessteZahl = 10000;  // widths and precisions beyond this are a typing error

struct Platzhalter {
  bool links = false;
  int breite = 0;
  int genauigkeit = -1;  // -1: none given
  char typ = 0;
  std::string_view text;  // the placeholder as written, for messages
  size_t wertNummer = 0;  // 1-based, for messages
};

[[noreturn]] void fehler(std::string_view format, const std::string& was) {
  throw std::invalid_argument("Zeilenformat \"" + std::string(format) + "\": " + was);
}

const char* artName(const FormatWert::Wert& w) {
  // The cases follow the variant's order (string, Betrag, long long, double, Steuersatz); index 3,
  // double, takes the default.
  switch (w.index()) {
    case 0: return "ein Text";
    case 1: return "ein Betrag";
    case 2: return "eine Ganzzahl";
    case 4: return "ein Steuersatz";
    default: return "eine Kommazahl";
  }
}

std::string mitTausendern(std::string ganz) {
  // Inserts a point every three digits from the right: "1234567" gets one at 4, then at 1, giving
  // "1.234.567". It expects digits only, without a sign.
  for (int i = static_cast<int>(ganz.size()) - 3; i > 0; i -= 3) ganz.insert(i, 1, '.');
  return ganz;
}

// A floating-point number with fixed decimals, rounded half away from zero. It is first taken
// to 15 significant digits, so that 2.675 (stored as 2.67499999...) prints as 2,68.
std::string kommazahlText(double x, int stellen, bool tausender) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  char puffer[40];
  const auto [ende, ec] =
      std::to_chars(puffer, puffer + sizeof puffer, std::fabs(x), std::chars_format::scientific, 14);
  const std::string_view s(puffer, ende - puffer);  // "d.dddddddddddddde+XX"
  const size_t e = s.find('e');
  const std::string ziffern = std::string(s.substr(0, 1)) + std::string(s.substr(2, e - 2));
  // The exponent is read within the written characters: to_chars ends its text without a NUL.
  int exponent = 0;
  const char* anfang = s.data() + e + 1;
  if (*anfang == '+') ++anfang;
  std::from_chars(anfang, ende, exponent);
  const int punkt = exponent + 1;  // digits before the decimal point

  std::string ganz, bruch;
  // Below 1: zeros after the comma come first. 0.05 gives digits "5000…", exponent -2, punkt -1,
  // bruch "05000…".
  if (punkt <= 0) {
    ganz = "0";
    bruch = std::string(-punkt, '0') + ziffern;
  } else if (punkt >= static_cast<int>(ziffern.size())) {
    ganz = ziffern + std::string(punkt - ziffern.size(), '0');
  } else {
    ganz = ziffern.substr(0, punkt);
    bruch = ziffern.substr(punkt);
  }
  bool aufrunden = false;
  if (static_cast<int>(bruch.size()) > stellen) {
    aufrunden = bruch[stellen] >= '5';
    bruch.resize(stellen);
  } else {
    bruch.append(stellen - bruch.size(), '0');
  }
  std::string zahl = ganz + bruch;
  if (aufrunden) {
    int i = static_cast<int>(zahl.size()) - 1;
    // The carry runs through nines and may add a digit: 9.96 with one decimal gives "99", then
    // "00", then "100", so ganz "10", bruch "0".
    for (; i >= 0 && zahl[i] == '9'; --i) zahl[i] = '0';
    if (i >= 0) ++zahl[i]; else zahl.insert(0, 1, '1');
  }
  ganz = zahl.substr(0, zahl.size() - stellen);
  bruch = zahl.substr(zahl.size() - stellen);
  const size_t erste = ganz.find_first_not_of('0');
  ganz = erste == std::string::npos ? "0" : ganz.substr(erste);

  // The sign is written only when the rounded digits are not all zero, so -0.001 with two decimals
  // prints "0,00".
  const bool null = zahl.find_first_not_of('0') == std::string::npos;
  std::string aus = (x < 0 && !null) ? "-" : "";
  aus += tausender ? mitTausendern(ganz) : ganz;
  if (stellen > 0) aus += ',' + bruch;
  return aus;
}

std::string betragText(Betrag b, int stellen, bool tausender) {
  // An amount has four decimals; further ones are zeros.
  if (stellen <= 4) return formatiereStellen(b, stellen, tausender);
  return formatiereStellen(b, 4, tausender) + std::string(stellen - 4, '0');
}

std::string ganzzahlText(long long zahl, int mindestZiffern) {
  const bool negativ = zahl < 0;
  const unsigned long long betrag =
      negativ ? 0 - static_cast<unsigned long long>(zahl) : static_cast<unsigned long long>(zahl);
  std::string ziffern = std::to_string(betrag);
  // mindestZiffern is -1 without a precision, so nothing is padded; -42 with 4 gives "-0042".
  if (static_cast<int>(ziffern.size()) < mindestZiffern)
    ziffern.insert(0, mindestZiffern - ziffern.size(), '0');
  return negativ ? '-' + ziffern : ziffern;
}

[[noreturn]] void falscheArt(std::string_view format, const Platzhalter& p,
                             const FormatWert::Wert& w, const char* erwartet) {
  fehler(format, "Wert " + std::to_string(p.wertNummer) + " ist " + artName(w) +
                     ", der Platzhalter \"" + std::string(p.text) + "\" erwartet " + erwartet + ".");
}

std::string wertText(std::string_view format, const Platzhalter& p, const FormatWert::Wert& w) {
  switch (p.typ) {
    case 's':
      if (const auto* t = std::get_if<std::string>(&w))
        return p.genauigkeit >= 0 ? schneide(*t, p.genauigkeit) : *t;
      // falscheArt never returns, so no case falls through into the next.
      falscheArt(format, p, w, "einen Text");
    case 'd':
      if (const auto* z = std::get_if<long long>(&w)) return ganzzahlText(*z, p.genauigkeit);
      if (const auto* r = std::get_if<Steuersatz>(&w))
        return r->istGanz() ? ganzzahlText(r->ganzeProzent(), p.genauigkeit) : formatiere(*r);
      falscheArt(format, p, w, "eine Ganzzahl");
    case 'n':
    case 'f': {
      const int stellen = p.genauigkeit >= 0 ? p.genauigkeit : 2;
      const bool tausender = p.typ == 'n';
      if (const auto* b = std::get_if<Betrag>(&w)) return betragText(*b, stellen, tausender);
      if (const auto* d = std::get_if<double>(&w)) return kommazahlText(*d, stellen, tausender);
      falscheArt(format, p, w, "einen Betrag");
    }
  }
  fehler(format, "unbekannter Platzhalter \"" + std::string(p.text) + "\".");
}

void feldAnhaengen(std::string& aus, const std::string& wert, const Platzhalter& p) {
  // Characters are counted only when a width is given; a longer value makes the field longer and
  // is not cut.
  const size_t laenge = p.breite > 0 ? zeichenAnzahl(wert) : 0;
  const size_t fuellung = laenge >= static_cast<size_t>(p.breite) ? 0 : p.breite - laenge;
  if (!p.links) aus.append(fuellung, ' ');
  aus += wert;
  if (p.links) aus.append(fuellung, ' ');
}

// Reads a decimal number at format[i]; none gives -1. Too large: nullopt.
std::optional<int> zahlLesen(std::string_view format, size_t& i) {
  // Missing width becomes 0 through the caller's std::max; "%.s" reads precision 0 and cuts the
  // text to nothing.
  if (i >= format.size() || format[i] < '0' || format[i] > '9') return -1;
  int zahl = 0;
  for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
    zahl = zahl * 10 + (format[i] - '0');
    if (zahl > kGroessteZahl) return std::nullopt;
  }
  return zahl;
}

}  // namespace

Zeilenformat::Zeilenformat(std::string_view format) : format_(format) {
  const auto text = [&](std::string_view t) {
    if (t.empty()) return;
    // Adjacent literal text merges into one part: "a%%b" yields the single text "a%b".
    if (teile_.empty() || teile_.back().art != Teil::Art::Text) teile_.push_back({});
    teile_.back().text += t;
  };
  // A fault of the format is thrown when a line reaches it, as formatZeile does.
  const auto fehlerTeil = [&](const std::string& was) {
    Teil t;
    t.art = Teil::Art::Fehler;
    t.text = "Zeilenformat \"" + format_ + "\": " + was;
    teile_.push_back(std::move(t));
  };
  size_t i = 0;
  while (i < format.size()) {
    const size_t prozent = format.find('%', i);
    if (prozent == std::string_view::npos) {
      text(format.substr(i));
      break;
    }
    text(format.substr(i, prozent - i));
    i = prozent + 1;
    if (i < format.size() && format[i] == '%') {
      text("%");
      ++i;
      continue;
    }
    Teil t;
    t.art = Teil::Art::Wert;
    if (i < format.size() && format[i] == '-') {
      t.links = true;
      ++i;
    }
    const auto breite = zahlLesen(format, i);
    // Reading stops here: the parts before still stand, and the fault part throws once a line gets
    // that far.
    if (!breite) {
      fehlerTeil("Breite oder Genauigkeit zu groß.");
      return;
    }
    t.breite = std::max(*breite, 0);
    if (i < format.size() && format[i] == '.') {
      ++i;
      const auto genauigkeit = zahlLesen(format, i);
      if (!genauigkeit) {
        fehlerTeil("Breite oder Genauigkeit zu groß.");
        return;
      }
      t.genauigkeit = std::max(*genauigkeit, 0);
    }
    // A lone "%" at the end comes here too: no type letter, so the placeholder is dropped and
    // nothing follows.
    if (i >= format.size()) break;  // cut off before its type letter: the line ends here
    t.typ = format[i++];
    // von and bis keep the placeholder's place in format_ for messages, as the part keeps no copy
    // of it.
    t.von = prozent;
    t.bis = i;
    if (t.typ != 's' && t.typ != 'd' && t.typ != 'n' && t.typ != 'f') {
      fehlerTeil("unbekannter Platzhalter \"" + std::string(format.substr(prozent, i - prozent)) + "\".");
      return;
    }
    teile_.push_back(std::move(t));
  }
}

namespace {

// The first n characters of s (UTF-8), without a copy.
std::string_view vorne(std::string_view s, size_t n) {
  size_t zeichen = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && zeichen++ == n) return s.substr(0, i);
  return s;
}

}  // namespace

std::string Zeilenformat::operator()(std::span<const FormatWert> werte) const {
  std::string aus;
  aus.reserve(format_.size() + 64);
  size_t naechsterWert = 0;
  for (const Teil& t : teile_) {
    switch (t.art) {
      case Teil::Art::Text: aus += t.text; break;
      case Teil::Art::Fehler: throw std::invalid_argument(t.text);
      case Teil::Art::Wert: {
        // Text, the most frequent value, is cut and padded in place.
        const auto* text = t.typ == 's' && naechsterWert < werte.size()
                               ? std::get_if<std::string>(&werte[naechsterWert].wert())
                               : nullptr;
        if (text) {
          ++naechsterWert;
          const std::string_view v = t.genauigkeit >= 0 ? vorne(*text, t.genauigkeit) : std::string_view(*text);
          const size_t laenge = t.breite > 0 ? zeichenAnzahl(v) : 0;
          const size_t fuellung = laenge >= static_cast<size_t>(t.breite) ? 0 : t.breite - laenge;
          if (!t.links) aus.append(fuellung, ' ');
          aus += v;
          if (t.links) aus.append(fuellung, ' ');
          break;
        }
        Platzhalter p;
        p.links = t.links;
        p.breite = t.breite;
        p.genauigkeit = t.genauigkeit;
        p.typ = t.typ;
        p.text = std::string_view(format_).substr(t.von, t.bis - t.von);
        // Surplus values are never checked; only a placeholder without a value is a fault.
        if (naechsterWert >= werte.size())
          fehler(format_, "zu wenige Werte, der Platzhalter \"" + std::string(p.text) + "\" hat keinen.");
        p.wertNummer = naechsterWert + 1;
        feldAnhaengen(aus, wertText(format_, p, werte[naechsterWert++].wert()), p);
        break;
      }
    }
  }
  return aus;
}

std::string formatZeile(std::string_view format, std::span<const FormatWert> werte) {
  // Reads the format anew on each call; a report repeating one format keeps a Zeilenformat
  // instead.
  return Zeilenformat(format)(werte);
}

std::string formatZeile(std::string_view format, std::initializer_list<FormatWert> werte) {
  return formatZeile(format, std::span<const FormatWert>(werte.begin(), werte.size()));
}

}  // namespace lx
