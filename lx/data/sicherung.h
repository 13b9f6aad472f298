// Backups of the books: a consistent copy of the four tables (encrypted as they are), the
// settings file and the templates, in a folder named by date and time below "sicherung" in the
// books folder, or below the folder that [Sicherung] Ordner names in a sub-folder of these
// books' own (several books may name the same folder); the newest [Sicherung] Anzahl (10) are
// kept. Restoring replaces the books as one step with exactly the backup's files: after a
// crash in the middle, the next opening of the books finishes it (or, when the copy was not
// complete, leaves the books as they were). Books that do not open can still be listed and
// restored; their state is then kept aside as plain files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lx {

class Buecher;

struct Sicherungsstand {
  std::string name;  // "2026-12-14_09-30-12", the folder's name
  std::string zeit;  // "14.12.2026 09:30:12"
  std::uintmax_t groesse = 0;  // bytes of all its files
};

// The folder of the backups of the books in verzeichnis. [Sicherung] Ordner is read also from
// a settings file that is otherwise refused as damaged.
std::filesystem::path sicherungsordner(const std::filesystem::path& verzeichnis);

// Copies the open books while no change is under way (the engine holds its lock on every table
// file and no other program holds the books), then drops the oldest beyond the kept number.
// Returns the new backup; throws Fehler (nothing of the new backup remains).
Sicherungsstand legeSicherungAn(Buecher& b);
// The same for books that are not open in this program: opens them for the copy.
Sicherungsstand legeSicherungAn(const std::filesystem::path& verzeichnis, const std::string& passwort);

// A backup before an operation that rewrites much of the books (was: "dem neuen Jahr"); when it
// fails the operation must not run: throws Fehler naming the operation and the cause.
Sicherungsstand sichereVor(Buecher& b, const std::string& was);

// The backups, oldest first.
std::vector<Sicherungsstand> sicherungen(const std::filesystem::path& verzeichnis);

// What a restore kept of the state before: a backup, or, when the books did not open, their
// files as they were in a folder of their own beside the backups.
struct Wiederherstellung {
  std::string vorher;              // the name of the backup of the state before, or empty
  std::filesystem::path beiseite;  // the folder of the files kept aside, or empty
  std::string grund;               // why the books did not open
};

// Restores the backup name into verzeichnis: first the current state is kept (a backup made
// with the table password passwort, or with the one of the settings file; no backup is removed
// for the kept number while a restore runs), then the books are replaced as one step. Throws
// Fehler when the backup is missing, incomplete or belongs to other books, or when the state
// before cannot be kept (the books are then unchanged).
Wiederherstellung stelleWiederHer(const std::filesystem::path& verzeichnis, const std::string& passwort,
                                  const std::string& name);
Wiederherstellung stelleWiederHer(const std::filesystem::path& verzeichnis, const std::string& name);

// For a message that the books do not open: how the newest backup is restored (a line
// starting with a line break), or empty when there is none.
std::string sicherungsHinweis(const std::filesystem::path& verzeichnis);

// True when a restore was interrupted (its copy lies in the books folder).
bool wiederherstellungOffen(const std::filesystem::path& verzeichnis);
// Finishes a restore that a crash interrupted after its copy was complete, and removes an
// incomplete one. True when books were replaced. Runs at every opening of the books.
bool vollendeWiederherstellung(const std::filesystem::path& verzeichnis);

}  // namespace lx
