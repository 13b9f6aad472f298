// The books of one working directory: journal.DB, kntplan.DB, konten.DB and journal1.DB, each
// its own SQLCipher file keyed with the table password, opened together on one connection so
// that a change touching several tables commits atomically across the files.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "data/datenbank.h"
#include "data/journal.h"
#include "data/konten.h"
#include "data/kontenplan.h"
#include "data/sperre.h"

namespace lx {

// File names of the tables as the books name them (found on disk without regard to case).
inline constexpr const char* kJournalDatei = "journal.DB";
inline constexpr const char* kKontenplanDatei = "kntplan.DB";
inline constexpr const char* kKontenDatei = "konten.DB";
inline constexpr const char* kJournal1Datei = "journal1.DB";

class Buecher {
 public:
  // Opens existing books; throws Fehler with a German message when a table is missing, the
  // password is wrong, a file is not one of our tables or another program holds the books
  // (BuecherSperre, held while the books are open). Nothing is written by opening.
  Buecher(const std::filesystem::path& verzeichnis, std::string_view passwort);
  ~Buecher();

  // Creates empty books; refuses when any table of books exists in the directory already.
  static void legeAn(const std::filesystem::path& verzeichnis, std::string_view passwort);
  // Re-keys every table, all or nothing. speichere runs after the tables carry the new key
  // (it stores the new password); when it throws, the tables get their old key back.
  static void aenderePasswort(const std::filesystem::path& verzeichnis, std::string_view alt,
                              std::string_view neu, const std::function<void()>& speichere);

  const std::filesystem::path& verzeichnis() const { return verzeichnis_; }
  Journal& journal() { return *journal_; }
  Journal& journal1() { return *journal1_; }
  Kontenplan& kontenplan() { return *kontenplan_; }
  Konten& konten() { return *konten_; }
  Verbindung& verbindung() { return *v_; }

  // One change over several tables: rolled back unless bestaetige() ran.
  class Transaktion {
   public:
    explicit Transaktion(Buecher& b);
    ~Transaktion();
    Transaktion(const Transaktion&) = delete;
    Transaktion& operator=(const Transaktion&) = delete;
    void bestaetige();

   private:
    Buecher& b_;
    bool offen_ = true;
  };

 private:
  std::filesystem::path verzeichnis_;
  std::optional<BuecherSperre> sperre_;  // declared first: the files close before the lock goes
  std::unique_ptr<Verbindung> v_;
  std::unique_ptr<Journal> journal_, journal1_;
  std::unique_ptr<Kontenplan> kontenplan_;
  std::unique_ptr<Konten> konten_;
};

}  // namespace lx
