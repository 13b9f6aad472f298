// A directory of books that appears whole or not at all. It is built under a temporary name
// beside its final place and gets its name by one rename when it is complete; a program that
// is killed on the way leaves at most the temporary directory behind, which the next build of
// the same directory removes. An existing directory of that name is exchanged in one step, so
// that at every moment the name holds either the old directory or the complete new one. On a
// file system without that exchange the old directory steps aside (".X.alt") for the moment
// between two renames; killed there, the next opening of the books beside it (or of the books
// whose folder holds it) or the next build of X gives it its name back (reste.h,
// setzeVerzeichnisbauFort). A record of intent (vorgang.h) cannot serve here: it lives in the
// folder of the books and is settled when they are opened, but the new directory has no books
// yet and the old one is the thing that moves.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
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
  // else copied) first, never what belongs to the old books (gehoertDenBuechern). Without
  // ersetzen an existing directory is never touched: Fehler. A directory with an unfinished
  // operation is not replaced either: Fehler with unvollendetMeldung.
  void fertigstellen(bool ersetzen);

 private:
  std::filesystem::path ziel_, bau_, alt_;
  bool fertig_ = false;
  int belegt_ = -1;  // marks the temporary directory as in use (reste.h)
};

// True for the name of a file that belongs to the books of a directory, not to the user: the
// tables, what the engine and the operations keep beside them, the settings, the lock. Such
// files of a replaced directory never come into the new books.
bool gehoertDenBuechern(std::string_view name);

// What was left unfinished in the books of verzeichnis (a change of the table password, a
// script run as one step, a restore, a change that a rollback journal would undo), as the
// message names it; nullopt when nothing. Opening those books finishes it.
std::optional<std::string> unvollendeterVorgang(const std::filesystem::path& verzeichnis);
// The refusal to overwrite such a directory, with what the user does about it.
std::string unvollendetMeldung(const std::filesystem::path& verzeichnis, std::string_view vorgang);

// Writes a file's content and its directory entry to disk (fsync); throws Fehler naming the file
// and the cause when the content cannot be written.
void sichereAufDatentraeger(const std::filesystem::path& pfad);

}  // namespace lx
