// The first start in a folder without books: the program offers other books, new books or a
// copy of the sample year instead of only refusing. The folders last used are remembered per
// user, outside the books, so that the next start finds them again.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lx {

// True when the folder holds books: one of the tables journal, chart or ledger is there (names
// without regard to case). A folder with books that cannot be opened is not "without books".
bool enthaeltBuecher(const std::filesystem::path& verzeichnis);

// Copies the sample year (the files of the folder muster, without the lock file) into ziel,
// which is made when missing and must hold no books. All or nothing: the files are copied into
// a hidden folder beside ziel's files and moved in at the end. Throws Fehler.
void kopiereMusterjahr(const std::filesystem::path& muster, const std::filesystem::path& ziel);

// The list of folders last used, newest first, one absolute path a line in the file.
class ZuletztBenutzt {
 public:
  explicit ZuletztBenutzt(std::filesystem::path datei, size_t hoechstens = 8);
  // The per-user place: $XDG_CONFIG_HOME/lx/zuletzt-benutzt.txt, else ~/.config/lx/….
  static std::filesystem::path standardDatei();

  std::vector<std::filesystem::path> liste() const;  // folders that still exist
  // Puts the folder at the top (once). A file that cannot be written is no failure: the list
  // is a convenience and never stops the work on the books.
  void merke(const std::filesystem::path& verzeichnis) const;

 private:
  std::filesystem::path datei_;
  size_t hoechstens_;
};

}  // namespace lx
