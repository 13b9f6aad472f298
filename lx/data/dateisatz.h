// Files that one operation writes beside the tables together with a change of the tables (the
// VAT closing writes its return files and inserts its closing lines). The files and the change
// of the tables stand together or not at all, also when the process is killed:
//   1. a marker file records what each file held before (or that it did not exist), synced;
//   2. each file is replaced whole (written beside it, synced, renamed);
//   3. the tables commit;
//   4. the marker goes.
// A marker that a crash left is settled at the next opening of the books: when the tables hold
// the change, the new files stay; otherwise the old contents come back. Either way the marker
// and the files' leftovers ("name.neu") are removed.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lx {

// The marker of the VAT closing's files.
inline constexpr const char* kUstAbschlussMarke = "lx.ustabschluss";

class Dateisatz {
 public:
  Dateisatz(std::filesystem::path verzeichnis, std::string marke);
  ~Dateisatz();  // not confirmed: the old contents come back (as verwirf())
  Dateisatz(const Dateisatz&) = delete;
  Dateisatz& operator=(const Dateisatz&) = delete;

  // Writes the marker with the old contents of every file, then each file. On a failure the files
  // written so far get their old contents back and Fehler is thrown.
  void schreibe(const std::vector<std::pair<std::filesystem::path, std::string>>& dateien);
  // After the commit of the tables: the new files stay, the marker goes.
  void bestaetige();
  // The operation failed: old contents back, new files removed, marker removed.
  void verwirf();

 private:
  std::filesystem::path verzeichnis_, marke_;
  std::vector<std::pair<std::filesystem::path, std::optional<std::string>>> vorher_;
  bool offen_ = false;
};

// Settles a marker that a crash left (see above); bestaetigt tells whether the tables hold the
// change. Does nothing without a marker. Throws Fehler when a file cannot be put back or removed;
// the marker then stays for the next opening.
//
// Why not a change of several files (vorgang.h): the closing runs inside the transaction of the
// posting step, and may run inside a script run as one step, which is itself such a change with
// its record open in the same folder (there is one record per folder, and a new one settles the
// old). Its decision, "the closing lines stand in the journal", is committed with the tables and
// read once they are open (buecher.cpp, after the one recovery of fortsetzung.h).
void setzeDateisatzFort(const std::filesystem::path& verzeichnis, const std::string& marke,
                        const std::function<bool()>& bestaetigt);

}  // namespace lx
