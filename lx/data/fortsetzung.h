// The one recovery of the books: everything an operation that a crash interrupted can leave in
// the folder of the books is settled here, in one defined order, before a table is read. Run by
// every opening of the books (Buecher's constructor) and, through setzeVorgaengeFort(), by lxcli
// before any verb reads the settings. In this order:
//   1. ".lx-zurueck": a restore of an older version of the program. It replaces every file and
//      removes the markers of the replaced books, so nothing of theirs may be applied before it.
//   2. "lx.vorgang": a change of several files of this version (vorgang.h: restore, password
//      change, script run as one step, salt change, multi-year rebuild, VAT closing).
//   3. "lx.umschluesselung" and "*.sicherung": a password change of an older version.
//   4. "lx.stapel" with its own list and "*.stapel": a script run of an older version.
//   5. "*.salz": the new table of an interrupted salt change of an older version.
//   6. what builds under a temporary name leave (reste.h): the multi-year tables' new files of an
//      older version, ".X.im-Aufbau" directories no program builds any more, and a directory
//      ".X.alt" that a directory build set aside (neubau.h) goes back to its name or goes.
// Each step only runs when its marker is there. No step ignores an error: a file that cannot be
// put back or removed stops the opening with a German message naming it, and the next opening
// tries again.
// What can only be settled with the tables open is settled by the opening right after it has
// attached them (buecher.cpp): the rollback journals (played back by the engine, also that of a
// change log kept in "protokoll.DB" by an older version, before that log moves into
// journal.DB), then the super-journals no journal names, then the files of a VAT closing of an
// older version (dateisatz.h, decided by the closing lines in the journal).
#pragma once

#include <filesystem>

namespace lx {

// True when a marker of an interrupted operation is there (looks only at fixed names; cheap).
bool unterbrochenerVorgang(const std::filesystem::path& verzeichnis);

// Steps 1 to 6 above. The caller holds the lock of the books and has no table of them open.
// True when the settings file was replaced (its table password then counts). Throws Fehler.
bool setzeUnterbrochenesFort(const std::filesystem::path& verzeichnis);

// For a program that reads the settings before it opens the books (lxcli): steps 1 to 5 when a
// marker is there (what replaces the settings always leaves one), under the lock of the books;
// leftovers without a marker wait for the opening. No table of the books may be open in this
// process.
void setzeVorgaengeFort(const std::filesystem::path& verzeichnis);

}  // namespace lx
