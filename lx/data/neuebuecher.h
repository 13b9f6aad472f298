// First installation: empty books with their settings file, optionally with a sample chart of
// accounts for an Austrian cash-basis bookkeeping.
#pragma once

#include <filesystem>

namespace lx {

// Creates journal.DB, kntplan.DB, konten.DB, journal1.DB and (when missing) Talpo.Ini in the
// directory. Refuses with Fehler when books exist there already; an existing Talpo.Ini is kept
// and its table password used. Nothing is left half-made: on failure the new files are removed.
void legeNeueBuecherAn(const std::filesystem::path& verzeichnis, bool mitMusterKontenplan);

}  // namespace lx
