// The journal print: the journal's lines of one mode as a report page, with the balance check
// over the posted lines in its closing line.
#pragma once

#include <string_view>

#include "data/journal.h"
#include "report/berichtsseite.h"

namespace lx {

struct Rueckfrage;

// Modes: 0 the posted and secured lines ("=", "#"), 1 the posted lines ("="), 2 the prepared
// lines ("~"), 3 or more every line whose Bnr is at least the mode. The balance check sums,
// over every posted or secured line whatever the mode, SollBetrag + UstSoll and HabenBetrag +
// UstHaben; when the sums differ the result is "FEHLER !!" and the user is told. With an
// abnehmer the lines go to it as they are made and the page returned holds none.
Berichtsseite journalDruck(const Journal& j, int modus, std::string_view mandant, const Druckzeit& zeit,
                           Rueckfrage& r, const Zeilenabnehmer& abnehmer = {});

// The mode of the menu entry "Journal gesamt oder ab BNR" from the text of its input box:
// nullopt (print nothing) for 0, mode 0 below 3, the number itself from 3 on; a text that is
// no integer counts as 9999.
std::optional<int> journalModusAbBnr(std::string_view eingabe);

}  // namespace lx
