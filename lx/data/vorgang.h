// One change of several files of the books that stands whole or not at all, also against kill -9
// (a restore, a change of the table password, a rebuild of the multi-year tables, a change of a
// table's salt). Every such change goes the same way:
//   - a file that is replaced is written whole beside its place ("name.vorgang-neu");
//   - a file that is changed in place is first kept as a complete, synced copy
//     ("name.vorgang-alt");
//   - the intent record "lx.vorgang" is there before the first file of the change, names the kept
//     copies (written and synced before a file is changed in place) and, at the end, says
//     "fertig" together with every new version and every file that goes: that one rename is the
//     moment the change holds (a change that commits the tables may let a flag committed with
//     them decide instead, see entscheideMit());
//   - then the new versions take their places, the files that go are removed, the copies and
//     the record go.
// setzeVorgangFort(), run by every opening of the books before a table is read, finishes a
// change whose record says "fertig" and undoes any other (the copies come back); what is left
// beside the tables under the names above goes either way.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lx {

inline constexpr const char* kVorgangDatei = "lx.vorgang";
inline constexpr const char* kVorgangNeu = ".vorgang-neu";  // a new version beside its file
inline constexpr const char* kVorgangAlt = ".vorgang-alt";  // the kept copy of a file changed in place

class Vorgang {
 public:
  // verzeichnis: the folder of the books, which holds every file of the change. What an earlier
  // change left there is settled first. The caller holds the lock of the books.
  explicit Vorgang(std::filesystem::path verzeichnis);
  ~Vorgang();  // not finished: undone (as verwirf()), errors are left to the next opening
  Vorgang(const Vorgang&) = delete;
  Vorgang& operator=(const Vorgang&) = delete;

  // Where the new version of ziel (a file of the folder) is written; it takes ziel's place when
  // the change is finished. Whatever stands under that name goes now. Throws Fehler when a
  // directory stands in ziel's place. In a change decided by a flag (entscheideMit()) the
  // record names the new version from here on.
  std::filesystem::path neueFassung(const std::filesystem::path& ziel);
  // Keeps a complete copy of ziel before the caller changes it in place; an undone change puts
  // the copy back (a ziel that does not exist yet is removed instead). Throws std::filesystem::filesystem_error (the system's cause, see ursache())
  // or Fehler; nothing is kept then.
  void bewahre(const std::filesystem::path& ziel);
  // ziel is removed when the change is finished.
  void entferneZumSchluss(const std::filesystem::path& ziel);
  // For a change that commits a transaction of the tables: the small database datenbank (a file
  // of the folder with a table stand(Fertig)) is attached to that transaction and its flag set
  // in it, so that after a crash the flag tells whether the tables hold the change; the record
  // saying "fertig" still counts as well. The database goes when the change is settled.
  void entscheideMit(const std::filesystem::path& datenbank);
  // entscheideMit() for a flag database that this call makes: named in the record before it
  // exists (a flag never complete decides "not done"), then made with its flag not set, only by
  // this call and with the permission bits of the books' folder.
  void legeEntscheidungAn(const std::filesystem::path& datenbank);

  // The change holds from here on: the record says so, then every file takes its place. Throws
  // Fehler when the record cannot be written (the change is then undone).
  void schliesseAb();
  // Undoes the change: kept copies back, new versions gone. Throws Fehler when a copy cannot be
  // put back (the record stays and the next opening of the books tries again).
  void verwirf();

 private:
  enum class Art { neu, alt, leer, weg };
  void schreibeAufzeichnung(bool fertig);

  std::filesystem::path verzeichnis_;
  std::vector<std::pair<Art, std::string>> eintraege_;
  std::string bei_;
  bool offen_ = true;
};

// Finishes or undoes what a change left in verzeichnis (see above), and removes the leftovers of
// one that ended before its record was written. True when a finished change replaced the
// settings file (its table password then counts). Cheap without anything to do (one look at
// the folder). The caller holds the lock of the books and has no table of them open. Throws
// Fehler when a file cannot be put in its place; the record then stays for the next try.
bool setzeVorgangFort(const std::filesystem::path& verzeichnis);

// True when a change left its record in verzeichnis (the books must be opened to settle it).
bool vorgangOffen(const std::filesystem::path& verzeichnis);

// (The one recovery that runs this and what older versions of the program left: fortsetzung.h.)

}  // namespace lx
