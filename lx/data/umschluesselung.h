// A change of the table password re-keys four files and then stores the new password in the
// settings file; a crash in between must not lock the user out. The change therefore keeps a
// copy of every table ("journal.DB.sicherung" …) and, while it runs, the marker file
// "lx.umschluesselung", which holds the new password in the stored form of the settings file.
//
// The settings file decides: once it holds the new password (written whole, by rename) the
// change is done; before that it is undone by putting the copies back. Every opening of the
// books finishes an interrupted change this way before it reads a table.
#pragma once

#include <filesystem>

namespace lx {

inline constexpr const char* kUmschluesselungsDatei = "lx.umschluesselung";

// Finishes or undoes an interrupted change of the table password in verzeichnis; without the
// marker file only copies of a change that ended while copying are removed. The caller holds the lock of the books and has no table open.
// Throws Fehler when the copies cannot be put back.
void setzeUmschluesselungFort(const std::filesystem::path& verzeichnis);

}  // namespace lx
