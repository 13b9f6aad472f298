// Typing into the entry fields of the booking window. The window and lxcli hand the typed text
// of a field to the booking model (Buchen::gibEin); what the text becomes in the line and what
// is said when it cannot go there is decided here, once for both.
//
// Account numbers: without blanks around, in upper case, at most 10 characters. Amounts, date
// and statement number: read without blanks around; an empty text empties the field; a text
// that does not read is refused with the conversion message ("'x' ist kein gültiger
// Gleitkommawert", "… kein gültiges Datum", "… kein gültiger Integerwert") and the field keeps
// its value. Document reference and booking text: as typed, at most 8 and 50 characters,
// without blanks at the end. A control character is refused in every field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "booking/nachbarn.h"
#include "data/saetze.h"

namespace lx {

// The entry fields that take typed text (the tab order's fields).
bool istEingabefeld(Steuerelement feld);

// Puts the text typed into the field into the line. nullopt when taken; otherwise the message
// why it cannot be, and the line is unchanged.
std::optional<std::string> setzeEingabe(JournalZeile& z, Steuerelement feld, std::string_view text);

// The message that typing the text into the field would give, without changing anything
// (lxcli reads all values of a command before the first field changes).
std::optional<std::string> eingabeFehler(Steuerelement feld, std::string_view text);

// The field of the given name ("SollKnt" … "Buchtext"); Keines for any other name.
Steuerelement eingabefeld(std::string_view name);

// In the document field "+" and "-" work as the buttons beside it while the field, apart from
// the selected text that the key would replace, is empty or a whole number; otherwise they are
// typed ("R-4711").
bool belegTasteIstKnopf(std::string_view textOhneAuswahl);

}  // namespace lx
