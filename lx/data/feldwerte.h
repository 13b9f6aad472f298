// Binding record fields to statements and reading them back, with the storage rules of the
// tables: texts cut to their length, amounts kept as whole cents (cut toward zero).
#pragma once

#include <cmath>

#include "data/datenbank.h"
#include "data/saetze.h"
#include "data/text.h"

namespace lx::feld {

inline void text(Anweisung& a, int i, const std::string& t, size_t laenge) { a.bindeText(i, schneide(t, laenge)); }
inline void betrag(Anweisung& a, int i, const BetragFeld& b) {
  a.bindeZahl(i, b ? std::optional<int64_t>(schneideAufCent(*b).cent()) : std::nullopt);
}
template <typename T>
void zahl(Anweisung& a, int i, const std::optional<T>& z) {
  a.bindeZahl(i, z ? std::optional<int64_t>(*z) : std::nullopt);
}
// A whole rate is stored as the integer it always was; a rate with decimals (4,9) as a floating
// point number in the same column, which the engine keeps exactly enough to read back the
// hundredths.
inline void satz(Anweisung& a, int i, const SatzFeld& s) {
  if (!s) a.bindeZahl(i, std::nullopt);
  else if (s->istGanz()) a.bindeZahl(i, s->ganzeProzent());
  else a.bindeFliess(i, s->hundertstel() / static_cast<double>(Steuersatz::kProProzent));
}
inline void datum(Anweisung& a, int i, const DatumFeld& d) {
  a.bindeZahl(i, d ? std::optional<int64_t>(d->tagnummer()) : std::nullopt);
}

inline BetragFeld betrag(const Anweisung& a, int s) {
  const auto z = a.zahlFeld(s);
  return z ? BetragFeld(Betrag::ausCent(*z)) : std::nullopt;
}
inline KleinFeld klein(const Anweisung& a, int s) {
  const auto z = a.zahlFeld(s);
  return z ? KleinFeld(static_cast<int16_t>(*z)) : std::nullopt;
}
inline SatzFeld satz(const Anweisung& a, int s) {
  const auto z = a.fliessFeld(s);
  if (!z) return std::nullopt;
  return Steuersatz::ausHundertsteln(static_cast<int32_t>(std::llround(*z * Steuersatz::kProProzent)));
}
inline ZahlFeld ganz(const Anweisung& a, int s) {
  const auto z = a.zahlFeld(s);
  return z ? ZahlFeld(static_cast<int32_t>(*z)) : std::nullopt;
}
inline DatumFeld datum(const Anweisung& a, int s) {
  const auto z = a.zahlFeld(s);
  return z ? DatumFeld(Datum::ausTagnummer(static_cast<int32_t>(*z))) : std::nullopt;
}

}  // namespace lx::feld
