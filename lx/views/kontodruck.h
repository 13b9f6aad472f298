// The account print: accounts with their ledger lines, newest first, as a report page.
#pragma once

#include <optional>
#include <string_view>

#include "data/buecher.h"
#include "report/berichtsseite.h"

namespace lx {

// Modes: 1 every account with ledger lines except bank and cash accounts (Typ "B", "b", "K",
// "k"), 2 every account with ledger lines, 3 only `aktuelles` if it has ledger lines. Each
// account heading is printed in 10 points bold, its column line grey; the format is not set
// back, so it holds for everything after it. Throws std::invalid_argument for other modes.
// With an abnehmer the lines go to it as they are made and the page returned holds none.
Berichtsseite kontoDruck(Buecher& b, int modus, const std::optional<Konto>& aktuelles, std::string_view mandant,
                         const Druckzeit& zeit, const Zeilenabnehmer& abnehmer = {});

}  // namespace lx
