// The VAT closing writes its return files together with its closing lines. Older versions of
// the program kept the files' old contents in a marker file ("lx.ustabschluss") while they
// replaced the files in place, and the next opening decided by the journal: the prepared closing
// lines (booking number -2) stand there exactly when the closing committed. The closing of this
// version is a change of several files (vorgang.h) whose flag database commits with its lines;
// what is left here is the recovery of such an older marker, so that books a crashed older
// version left still come right.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace lx {

// The marker of the VAT closing's files, as older versions of the program wrote it; and the flag
// database that the closing of this version commits with its lines (vorgang.h).
inline constexpr const char* kUstAbschlussMarke = "lx.ustabschluss";
inline constexpr const char* kUstAbschlussStand = "lx.ustabschluss.stand";

// Settles a marker that a crash left (see above); bestaetigt tells whether the tables hold the
// change. Does nothing without a marker. Throws Fehler when a file cannot be put back or removed;
// the marker then stays for the next opening.
// Run by the opening of the books once the tables are open (buecher.cpp, after the one
// recovery of fortsetzung.h, which cannot read the journal).
void setzeDateisatzFort(const std::filesystem::path& verzeichnis, const std::string& marke,
                        const std::function<bool()>& bestaetigt);

}  // namespace lx
