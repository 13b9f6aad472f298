// A directory of books that appears whole or not at all. It is built under a temporary name
// beside its final place and gets its name by one rename when it is complete; a program that
// is killed on the way leaves at most the temporary directory behind, which the next build of
// the same directory removes. An existing directory of that name is exchanged in one step, so
// that at every moment the name holds either the old directory or the complete new one.
#pragma once

#include <filesystem>
#include <string_view>

namespace lx {

class Neubau {
 public:
  // ziel: the directory to make (absolute). The temporary directory is "." + its name +
  // ".im-Aufbau" in the same parent; one left over from an interrupted build goes first.
  // vorbild: the folder of the books it is made from, whose permission bits it takes.
  explicit Neubau(std::filesystem::path ziel, const std::filesystem::path& vorbild = {});
  ~Neubau();  // not finished: the temporary directory goes
  Neubau(const Neubau&) = delete;
  Neubau& operator=(const Neubau&) = delete;

  const std::filesystem::path& ziel() const { return ziel_; }
  const std::filesystem::path& pfad() const { return bau_; }  // where the files go now

  // Copies a file into the new directory under name, its content on disk before the call
  // returns. Throws Fehler with a German message.
  void kopiere(const std::filesystem::path& quelle, std::string_view name) const;

  // Gives the new directory its name. ersetzen: a directory of that name is replaced; its
  // entries that the new one lacks (documents, the user's own files) are taken over (linked,
  // else copied) first. Without ersetzen an existing directory is never touched: Fehler.
  void fertigstellen(bool ersetzen);

 private:
  std::filesystem::path ziel_, bau_, alt_;
  bool fertig_ = false;
  int belegt_ = -1;  // marks the temporary directory as in use (reste.h)
};

// Writes a file's content and its directory entry to disk (fsync).
void sichereAufDatentraeger(const std::filesystem::path& pfad);

}  // namespace lx
