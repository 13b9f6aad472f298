// Small rules on journal lines and account types shared by the booking operations.
#pragma once

#include <optional>

#include "data/saetze.h"

namespace lx {

// What the journal keeps of a line: texts cut to their field length, booking text and document
// reference without blanks at the end, amounts to whole cents.
void normalisiere(JournalZeile& z);

// The type of an account is the first character of its Typ; '\0' for a missing account or an
// empty Typ.
char typVon(const std::optional<Konto>& k);
inline bool istEA(char typ) { return typ == 'A' || typ == 'E'; }
// Only the letters A to Z can be booked; lower case is the protected form of a type.
inline bool istGeschuetzt(char typ) { return typ < 'A' || typ > 'Z'; }
inline bool istGeldOderUmbuchung(char typ) { return typ == 'B' || typ == 'K' || typ == 'U'; }

// amount * (1 + p/100) (gross from net) and amount / (1 + p/100) (net from gross), rounded once,
// half away from zero, to whole cents, as receipts round; an empty rate is 0.
Betrag malFaktor(Betrag b, const SatzFeld& ustP);
Betrag durchFaktor(Betrag b, const SatzFeld& ustP);

}  // namespace lx
