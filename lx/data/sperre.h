// The lock on the books of a working directory: a program that works on the books holds it
// for as long as it runs, so that no second program (another lx, lxcli) writes the same books.
//
// The lock is an flock() on the file "lx.sperre" in the working directory. The file stays
// behind and carries the name and process number of the last holder, so that a refused
// program can say who holds the books. The operating system releases the lock when the
// holder ends, also after a crash. Within one process the lock is shared: every further
// BuecherSperre of the same directory only counts up, and the lock goes when the last one ends.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace lx {

inline constexpr const char* kSperrDatei = "lx.sperre";

class BuecherSperre {
 public:
  // Takes the lock or throws Fehler naming the holder. Where the directory cannot hold the
  // lock file (read-only), nobody can write the books there either, and no lock is taken.
  explicit BuecherSperre(const std::filesystem::path& verzeichnis);
  ~BuecherSperre();
  BuecherSperre(const BuecherSperre&) = delete;
  BuecherSperre& operator=(const BuecherSperre&) = delete;

  struct Eintrag;

 private:
  std::shared_ptr<Eintrag> eintrag_;
};

}  // namespace lx
