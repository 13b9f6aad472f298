// The end of the desktop program: the closing question and what is cleaned up afterwards.
#pragma once

#include <filesystem>
#include <functional>

#include "app/rueckfrage.h"

namespace lx {

inline constexpr const char* kSchlussfrage =
    "JA: Daten PRÜFEN und wenn Fehlerfrei automatisch beenden oder NEIN: nicht prüfen und sofort beenden.";

// The ledger export's file, visible only while the program runs.
inline constexpr const char* kExportDatei = "konten.csv";

// Asks the closing question; every answer but Nein (Esc included) runs the data check, which
// reports its findings itself. The program ends either way.
void schlussfrage(Rueckfrage& r, const std::function<void()>& datenpruefung);

// Empties the ledger export of the working directory, when there is one. A failure is ignored:
// the program ends anyway.
void raeumeAufBeimEnde(const std::filesystem::path& verzeichnis);

}  // namespace lx
