/*
 * Decides whether a folder already holds books, copies the sample year into a folder without
 * books, and keeps the per-user list of folders last used. kopiereMusterjahr checks
 * enthaeltBuecher before copying, so the sample is never mixed into existing books. It first
 * collects the files in a hidden folder inside the target and only then moves them in.
 * ZuletztBenutzt reads and rewrites one text file. merke builds the new content from liste(), so
 * entries that are no longer folders drop out when the next folder is remembered.
 */
#include "app/erststart.h"

#include <cstdlib>
#include <random>
#include <sstream>

#include "data/dateien.h"

namespace lx {
namespace fs = std::filesystem;

bool enthaeltBuecher(const fs::path& verzeichnis) {
  std::error_code f;
  // An error while checking counts as absent, so only a table that is surely there makes the
  // folder one with books.
  for (const char* name : {"journal.DB", "kntplan.DB", "konten.DB"})
    if (fs::exists(findeDatei(verzeichnis, name), f)) return true;
  return false;
}

void kopiereMusterjahr(const fs::path& muster, const fs::path& ziel) {
  std::error_code f;
  // All three checks come before anything is copied, so a refused call leaves the target as it
  // was.
  if (!fs::is_directory(muster, f)) throw Fehler("Die Musterbücher fehlen: \"" + muster.string() + "\".");
  fs::create_directories(ziel, f);
  if (f) throw Fehler("Das Verzeichnis \"" + ziel.string() + "\" lässt sich nicht anlegen.");
  if (enthaeltBuecher(ziel)) throw Fehler("Im Verzeichnis \"" + ziel.string() + "\" liegen schon Bücher.");
  std::random_device zufall;
  // The staging folder lies inside ziel, so the final moves are renames within the same folder
  // tree; the random number keeps its name apart from ziel's own entries.
  const fs::path zwischen = ziel / (".lx-muster-" + std::to_string(zufall()));
  try {
    fs::create_directory(zwischen);
    for (const auto& e : fs::directory_iterator(muster)) {
      // Subfolders and the sample's lock file "lx.sperre" are not copied.
      if (!e.is_regular_file() || e.path().filename() == "lx.sperre") continue;
      fs::copy_file(e.path(), zwischen / e.path().filename());
    }
    // Talpo.Ini last: a folder whose tables are there before their settings would take the
    // default password.
    for (const auto& e : fs::directory_iterator(zwischen))
      if (e.path().filename() != "Talpo.Ini") fs::rename(e.path(), ziel / e.path().filename());
    // The sample may hold no Talpo.Ini, so its move is conditional.
    if (fs::exists(zwischen / "Talpo.Ini")) fs::rename(zwischen / "Talpo.Ini", ziel / "Talpo.Ini");
    fs::remove(zwischen);
  } catch (const fs::filesystem_error&) {
    // Any filesystem failure removes the staging folder with whatever it still holds, then reports
    // one message for the whole copy.
    fs::remove_all(zwischen, f);
    throw Fehler("Die Musterbücher lassen sich nicht nach \"" + ziel.string() + "\" kopieren.");
  }
}

ZuletztBenutzt::ZuletztBenutzt(fs::path datei, size_t hoechstens) : datei_(std::move(datei)), hoechstens_(hoechstens) {}

fs::path ZuletztBenutzt::standardDatei() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // Example: with XDG_CONFIG_HOME unset or empty and HOME "/home/a", the result is
  // "/home/a/.config/lx/zuletzt-benutzt.txt"; without HOME as well, "/tmp/.config/lx/…".
  fs::path basis = xdg && *xdg ? fs::path(xdg) : fs::path(home && *home ? home : "/tmp") / ".config";
  return basis / "lx" / "zuletzt-benutzt.txt";
}

std::vector<fs::path> ZuletztBenutzt::liste() const {
  std::vector<fs::path> ergebnis;
  std::string inhalt;
  try {
    inhalt = leseDatei(datei_);
  } catch (const Fehler&) {
    // A missing or unreadable file gives an empty list, not a failure.
    return ergebnis;
  }
  std::istringstream zeilen(inhalt);
  std::string zeile;
  std::error_code f;
  while (std::getline(zeilen, zeile) && ergebnis.size() < hoechstens_) {
    // Only absolute paths that are still folders are kept, and hoechstens counts the kept entries,
    // not the lines read.
    if (zeile.empty() || zeile.front() != '/') continue;
    if (fs::is_directory(zeile, f)) ergebnis.emplace_back(zeile);
  }
  return ergebnis;
}

void ZuletztBenutzt::merke(const fs::path& verzeichnis) const {
  std::error_code f;
  // absolute and weakly_canonical let the same folder, given relative or with "..", compare equal
  // to its stored entry.
  const fs::path neu = fs::weakly_canonical(fs::absolute(verzeichnis, f), f);
  // A newline inside the path would split it into two entries when the list is read again.
  if (neu.string().find('\n') != std::string::npos) return;  // one folder a line
  std::string inhalt = neu.string() + "\n";
  size_t anzahl = 1;
  for (const auto& p : liste())
    if (p != neu && anzahl++ < hoechstens_) inhalt += p.string() + "\n";
  try {
    fs::create_directories(datei_.parent_path(), f);
    schreibeDateiAtomar(datei_, inhalt);
  } catch (const Fehler&) {
  }
}

}  // namespace lx
