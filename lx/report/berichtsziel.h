// Where a report or a print may be saved: never in the place of a file of the books. A name the
// user gives ("lxcli druck journal --pdf konten.DB") or a print job's name could otherwise
// replace a table, the settings, the templates, the lock file, a backup or a file that an
// operation still needs.
#pragma once

#include <filesystem>

namespace lx {

// Throws Fehler (German, naming the file) when ziel, with its links resolved and its name taken
// without regard to case, is
//   - a file of books in any folder: a table ("journal.DB", "kntplan.DB", "konten.DB",
//     "journal1.DB", "knt9plan.DB", "journal9.DB"), "Talpo.Ini", "vorlagen.txt", the lock file
//     "lx.sperre", the files of a script or a password change ("lx.stapel", "lx.umschluesselung"),
//     or a helper file of one of these ("Talpo.Ini.neu", "journal.DB-journal", "konten.DB.sicherung" …),
//     or any file an operation writes before it takes another's place ("ustmeldung12.txt.neu");
//   - a hidden entry of the books' folder verzeichnis, or anything inside one (a restore's copy);
//   - anything inside a directory that an operation is building or replacing (".LX2027.im-Aufbau",
//     ".EURO.alt");
//   - anything inside the backup folder of the books in verzeichnis.
void pruefeBerichtsziel(const std::filesystem::path& verzeichnis, const std::filesystem::path& ziel);

}  // namespace lx
