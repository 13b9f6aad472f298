// The stream: numbers in decimal, each followed by a blank; texts as their length, ':' and their
// bytes. Each kind of value is described once (felder) for writing and reading alike, so that the
// two directions cannot drift apart.
#include "report/druckauftrag.h"

#include <array>
#include <concepts>
#include <istream>
#include <utility>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "data/dateien.h"
#include "uebersicht/uebersicht.h"

namespace lx {
namespace {

// Marks the beginning of each kind of stream, so that a page is never read as an overview.
constexpr const char* kSeite = "lx-seite-1\n";
// kopf reads the whole first line and compares it including its '\n', so a page stream handed to
// leseUebersichtsauftrag fails at once.
constexpr const char* kUebersicht = "lx-uebersicht-1\n";
// No element count of this stream comes near it; a larger one is a broken stream, not a reason to
// reserve gigabytes.
constexpr int64_t kGroessteAnzahl = int64_t{1} << 32;

// The only error of every reader: a malformed stream never yields a partly filled result.
[[noreturn]] void kaputt() { throw Fehler("Der Druckauftrag ist unvollständig oder beschädigt."); }

// Schreiber and Leser choose the direction; a record template runs once with a Schreiber and const
// fields, and once with a Leser and writable fields.
struct Schreiber {
  std::ostream& aus;
};
struct Leser {
  std::istream& ein;
};

// Matches T with or without const, so one record template serves both writing and reading.
template <class T, class U>
concept Art = std::same_as<std::remove_const_t<T>, U>;

// 42 becomes "42 "; the reader demands that blank directly after the digits.
void feld(Schreiber& s, int64_t v) { s.aus << v << ' '; }
void feld(Leser& l, int64_t& v) {
  if (!(l.ein >> v) || l.ein.get() != ' ') kaputt();
}

// Other integer types travel as int64_t; int64_t itself is excluded so the plain overload is not
// ambiguous.
template <std::integral T>
  requires(!std::same_as<T, int64_t>)
void feld(Schreiber& s, const T& v) {
  feld(s, static_cast<int64_t>(v));
}
template <std::integral T>
  requires(!std::same_as<T, int64_t>)
void feld(Leser& l, T& v) {
  int64_t x;
  feld(l, x);
  // bool accepts only 0 or 1; any other type must hold the value, so a day number beyond int32_t
  // fails instead of wrapping.
  if constexpr (std::same_as<T, bool>) {
    if (x != 0 && x != 1) kaputt();
  } else if (!std::in_range<T>(x)) {
    kaputt();
  }
  v = static_cast<T>(x);
}

void feld(Schreiber& s, const std::string& t) {
  // "Abc" becomes "3:Abc"; the length decides where the text ends, so blanks, colons and newlines
  // inside it need no escaping.
  s.aus << t.size() << ':';
  s.aus.write(t.data(), static_cast<std::streamsize>(t.size()));
}
void feld(Leser& l, std::string& t) {
  int64_t n;
  // The length is checked before resize, so a broken count cannot allocate gigabytes.
  if (!(l.ein >> n) || n < 0 || n > kGroessteAnzahl || l.ein.get() != ':') kaputt();
  t.resize(static_cast<size_t>(n));
  // A stream that ends early makes read fail.
  if (!l.ein.read(t.data(), n)) kaputt();
}

// Amounts travel as whole ten-thousandths and dates as day numbers, so nothing is rounded on the
// way.
void feld(Schreiber& s, const Betrag& b) { feld(s, b.zehntausendstel()); }
void feld(Leser& l, Betrag& b) {
  int64_t z;
  feld(l, z);
  b = Betrag::ausZehntausendstel(z);
}

void feld(Schreiber& s, const Datum& d) { feld(s, d.tagnummer()); }
void feld(Leser& l, Datum& d) {
  int32_t n;
  feld(l, n);
  d = Datum::ausTagnummer(n);
}

// Containers, defined after the kinds of values they hold.
template <class T>
void feld(Schreiber& s, const std::vector<T>& v);
template <class T>
void feld(Leser& l, std::vector<T>& v);
template <class A, class T, size_t N>
void feld(A& a, std::array<T, N>& v);
template <class A, class T, size_t N>
void feld(A& a, const std::array<T, N>& v);
template <class T>
void feld(Schreiber& s, const std::optional<T>& v);
template <class T>
void feld(Leser& l, std::optional<T>& v);

// Channel order rot, gruen, blau; the reader must use the same order.
void feld(Schreiber& s, const Druckfarbe& f) {
  feld(s, f.rot), feld(s, f.gruen), feld(s, f.blau);
}
void feld(Leser& l, Druckfarbe& f) { feld(l, f.rot), feld(l, f.gruen), feld(l, f.blau); }

// The order of calls is the stream's layout for this record, shared by both directions.
template <class A, Art<Zeichenformat> T>
void feld(A& a, T& f) {
  feld(a, f.groesse), feld(a, f.fett), feld(a, f.farbe);
}
template <class A, Art<Firmenkennung> T>
void feld(A& a, T& k) {
  feld(a, k.kennung), feld(a, k.name), feld(a, k.privat), feld(a, k.gewaehlt);
}
template <class A, Art<EaSumme> T>
void feld(A& a, T& e) {
  feld(a, e.einnahmen), feld(a, e.ausgaben);
}
template <class A, Art<UstZeitraum> T>
void feld(A& a, T& z) {
  feld(a, z.name), feld(a, z.von), feld(a, z.bis), feld(a, z.umsatzsteuer), feld(a, z.vorsteuer);
  feld(a, z.abgeschlossen), feld(a, z.ersteZeile);
}
template <class A, Art<Faelligkeit> T>
void feld(A& a, T& f) {
  feld(a, f.zeitraum), feld(a, f.faellig), feld(a, f.zahllast);
}
template <class A, Art<Saldenpunkt> T>
void feld(A& a, T& p) {
  feld(a, p.datum), feld(a, p.saldo), feld(a, p.bnr);
}
template <class A, Art<Geldkonto> T>
void feld(A& a, T& k) {
  feld(a, k.knr), feld(a, k.name), feld(a, k.typ), feld(a, k.anfang), feld(a, k.verlauf);
  feld(a, k.monatsende), feld(a, k.stand);
}
template <class A, Art<Rangplatz> T>
void feld(A& a, T& r) {
  feld(a, r.knr), feld(a, r.name), feld(a, r.betrag);
}
// Changing this order changes the stream; writer and reader both follow it.
template <class A, Art<Uebersicht> T>
void feld(A& a, T& u) {
  feld(a, u.jahr), feld(a, u.mandant), feld(a, u.kennungen), feld(a, u.monate), feld(a, u.ersteZeile);
  feld(a, u.ausserhalb), feld(a, u.jahrSumme), feld(a, u.privat), feld(a, u.monatlich), feld(a, u.ust);
  feld(a, u.ustAusserhalb), feld(a, u.naechsterAbschluss), feld(a, u.geldkonten);
  feld(a, u.groessteAusgaben), feld(a, u.groessteEinnahmen), feld(a, u.gebuchteZeilen), feld(a, u.hinweise);
}

template <class T>
void feld(Schreiber& s, const std::vector<T>& v) {
  // The count comes first: two elements give "2 " and then each element.
  feld(s, v.size());
  for (const T& x : v) feld(s, x);
}
template <class T>
void feld(Leser& l, std::vector<T>& v) {
  int64_t n;
  feld(l, n);
  if (n < 0 || n > kGroessteAnzahl) kaputt();
  v.clear();
  // Elements are appended one by one without reserving, so a false count fails when the stream
  // runs out rather than allocating first.
  for (int64_t i = 0; i < n; ++i) feld(l, v.emplace_back());
}
// No count is written: N is fixed by the type.
template <class A, class T, size_t N>
void feld(A& a, std::array<T, N>& v) {
  for (T& x : v) feld(a, x);
}
template <class A, class T, size_t N>
void feld(A& a, const std::array<T, N>& v) {
  for (const T& x : v) feld(a, x);
}
template <class T>
void feld(Schreiber& s, const std::optional<T>& v) {
  // A presence flag 0 or 1, then the value only when present.
  feld(s, v.has_value());
  if (v) feld(s, *v);
}
template <class T>
void feld(Leser& l, std::optional<T>& v) {
  bool da;
  feld(l, da);
  if (da)
    feld(l, v.emplace());
  else
    v.reset();
}

void kopf(std::ostream& aus, const char* art) { aus << art; }
void kopf(std::istream& ein, const char* art) {
  std::string zeile;
  // getline drops the '\n', so it is added back before comparing.
  if (!std::getline(ein, zeile) || zeile + '\n' != art) kaputt();
}

}  // namespace

void schreibeAuftrag(std::ostream& aus, const Berichtsseite& seite) {
  Schreiber s{aus};
  kopf(aus, kSeite);
  feld(s, seite.schrift()), feld(s, seite.grundformat().groesse), feld(s, seite.grundformat().fett);
  // -1 stands for a page that never set its orientation; the reader accepts only -1 or an
  // Ausrichtung value.
  feld(s, seite.ausrichtung() ? static_cast<int>(*seite.ausrichtung()) : -1);
  feld(s, seite.jobTitel()), feld(s, seite.dateiname());
  // One '+' before each line and a '.' at the end: the page's lines are walked once, however many.
  seite.durchlaufe([&](const Berichtszeile& z) {
    // One '+' marks each line, so the reader needs no line count in advance.
    aus << '+';
    feld(s, z.format), feld(s, z.text);
  });
  aus << '.';
  // Stream errors persist once set, so a single check after the last write catches every failed
  // write.
  if (!aus) throw Fehler("Der Druckauftrag lässt sich nicht schreiben.");
}

Berichtsseite leseSeitenauftrag(std::istream& ein) {
  Leser l{ein};
  kopf(ein, kSeite);
  std::string schrift;
  int groesse, ausrichtung;
  bool fett;
  feld(l, schrift), feld(l, groesse), feld(l, fett), feld(l, ausrichtung);
  Berichtsseite seite(std::move(schrift), groesse, fett);
  if (ausrichtung == static_cast<int>(Ausrichtung::Hochformat) || ausrichtung == static_cast<int>(Ausrichtung::Querformat))
    seite.einrichten(static_cast<Ausrichtung>(ausrichtung));
  else if (ausrichtung != -1)
    kaputt();
  std::string text;
  feld(l, text);
  seite.setzeJobTitel(text);
  feld(l, text);
  seite.setzeDateiname(text);
  // The lines go to a temporary file instead of memory; the page shares that file through
  // uebernimm.
  auto speicher = std::make_shared<Zeilenspeicher>();
  for (;;) {
    // At the end of the stream get returns EOF, which is neither '.' nor '+', so a cut stream
    // fails here.
    const int zeichen = ein.get();
    if (zeichen == '.') break;
    if (zeichen != '+') kaputt();
    Berichtszeile z;
    feld(l, z.format), feld(l, z.text);
    speicher->zeile(z);
  }
  seite.uebernimm(std::move(speicher));
  return seite;
}

void schreibeAuftrag(std::ostream& aus, const Uebersicht& u) {
  Schreiber s{aus};
  kopf(aus, kUebersicht);
  feld(s, u);
  aus << '.';
  if (!aus) throw Fehler("Der Druckauftrag lässt sich nicht schreiben.");
}

Uebersicht leseUebersichtsauftrag(std::istream& ein) {
  Leser l{ein};
  kopf(ein, kUebersicht);
  Uebersicht u;
  feld(l, u);
  // The closing '.' shows the overview was read to its end.
  if (ein.get() != '.') kaputt();
  return u;
}

}  // namespace lx
