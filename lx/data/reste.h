// What interrupted operations leave beside the books, and when it may go. Each operation that
// builds something under a temporary name removes the leftover of its own earlier run when it
// runs again; the opening of the books (holding their lock) removes what nothing needs any more,
// so that copies of the tables do not lie about until the same operation happens to run again.
#pragma once

#include <filesystem>
#include <string_view>

namespace lx {

// A directory that is being built (".LX2027.im-Aufbau"): hidden, named after the directory it
// becomes.
bool istBaustelle(std::string_view name);

// Marks a directory under construction as in use for as long as the returned descriptor is open
// (an flock on the directory, released by the system also when the program is killed), so that
// no opening of other books removes it meanwhile. -1 when it cannot be marked.
int belegeBaustelle(const std::filesystem::path& verzeichnis);

// Settles a directory ".X.alt" that the build of ziel (X, neubau.h) set aside on a file system
// without the exchange of two names in one step, when no build of ziel is running: killed between
// its two renames, the name X was empty and the old directory takes it back; otherwise the new
// directory has the name and the old one goes. Throws Fehler when that fails.
void setzeVerzeichnisbauFort(const std::filesystem::path& ziel);

// Removes, in the books folder verzeichnis (locked by the caller):
//   - the new multi-year tables of an interrupted rebuild ("knt9plan.DB.neu", "journal9.DB.neu")
//     with their rollback journals and super-journal ("knt9plan.DB.neu-mj…"), and the unfinished
//     new settings or templates file ("Talpo.Ini.neu", "vorlagen.txt.neu");
//   - directories under construction that no program marks as in use: in the books folder (a
//     currency conversion's copy) and, for the next years, beside it (".LX2027.im-Aufbau");
//     directories set aside by such a build are settled first (setzeVerzeichnisbauFort).
// Best effort for leftovers that nothing reads: what cannot be removed stays for the next time;
// a directory set aside that cannot be settled throws Fehler.
void raeumeResteAuf(const std::filesystem::path& verzeichnis);

}  // namespace lx
