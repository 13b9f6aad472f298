// The order of the program's sorted text lists (the chart's CSV lines, the group codes): text
// compared without regard to case, blanks and punctuation before digits, digits before letters,
// so that "10;…" comes before "100;…" as account 10 comes before account 100. Ä, Ö, Ü sort as
// A, O, U and ß as SS, as in a German dictionary; texts alike but for that keep an order.
#pragma once

#include <string>
#include <string_view>

namespace lx {

// <0, 0 or >0 as a sorts before, equal to (without regard to case) or after b.
int vergleicheText(std::string_view a, std::string_view b);
// Upper-case text with the umlauts and ß spelled with their base letters ("ÄRZTE" → "ARZTE").
std::string ohneUmlaute(const std::string& gross);

inline bool textVor(std::string_view a, std::string_view b) { return vergleicheText(a, b) < 0; }

}  // namespace lx
