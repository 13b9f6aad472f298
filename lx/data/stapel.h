// Many changes as one step ("lxcli skript --alles-oder-nichts"): one transaction over the
// tables for the whole run, and copies of the files beside the tables that the run may change
// (Talpo.Ini, vorlagen.txt), so that a refused command or a crash leaves the books as before.
//
// The run is one change of several files (vorgang.h): the files are kept as copies, and the
// small database "lx.stapel" beside the tables holds a flag that the run's commit sets in the
// same transaction as the tables (the engine commits attached files atomically through its
// super-journal). The flag tells afterwards, also after kill -9, whether the tables hold the
// run: set, the copies go; not set, the engine rolls the tables back and the copies are put
// back. (setzeStapelFort() settles what a run of an older version of the program left.)
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace lx {

class Buecher;
class Vorgang;

inline constexpr const char* kStapelDatei = "lx.stapel";
inline constexpr const char* kStapelEndung = ".stapel";  // copy of a file beside its original

class Stapel {
 public:
  // Copies the files, writes "lx.stapel" and opens the transaction. The books are open and
  // no transaction is open on them.
  explicit Stapel(Buecher& b);
  // Undoes everything unless bestaetige() ran.
  ~Stapel();
  Stapel(const Stapel&) = delete;
  Stapel& operator=(const Stapel&) = delete;

  void bestaetige();
  void verwirf();

 private:
  void stelleCacheZurueck();

  static constexpr const char* kTabellenSchemata[] = {"main", "kntplan", "konten", "journal1"};
  Buecher& b_;
  std::unique_ptr<Vorgang> vorgang_;
  int64_t cache_[4] = {};  // the page caches' sizes before the run
  bool offen_ = false;
};

// Finishes what a run that ended without commit or clean-up left in verzeichnis. Cheap when
// there is nothing ("lx.stapel" missing and no copies). Takes the lock of the books; no table
// of the directory may be open in this process.
void setzeStapelFort(const std::filesystem::path& verzeichnis);

}  // namespace lx
