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
#include "data/salz.h"
#include "data/konten.h"
#include "data/kontenplan.h"
#include "data/sperre.h"
#include "protokoll/protokoll.h"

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
  // (BuecherSperre, held while the books are open). Opening writes nothing of the tables'
  // content; it settles what an interrupted operation left (the one recovery, fortsetzung.h),
  // removes super-journals that a crash left and no journal names, and gives a table with a
  // salt of its own the salt of
  // journal.DB (salz.h), so that later openings derive the key once. The journal order is read
  // at its first use.
  Buecher(const std::filesystem::path& verzeichnis, std::string_view passwort);
  ~Buecher();

  // Creates empty books; refuses when any table of books exists in the directory already.
  static void legeAn(const std::filesystem::path& verzeichnis, std::string_view passwort);
  // Re-keys every table and then stores neu in the settings file, all or nothing, also against
  // a crash (umschluesselung.h). neu is checked before anything is touched; when neu equals alt
  // only the settings entry is written. nachSchritt, when set, is called after each step
  // (numbered from 1), so that a test can end the process there.
  static void aenderePasswort(const std::filesystem::path& verzeichnis, std::string_view alt,
                              std::string_view neu, const std::function<void(int schritt)>& nachSchritt = {});

  const std::filesystem::path& verzeichnis() const { return verzeichnis_; }
  Journal& journal() { return *journal_; }
  Journal& journal1() { return *journal1_; }
  Kontenplan& kontenplan() { return *kontenplan_; }
  Konten& konten() { return *konten_; }
  Verbindung& verbindung() { return *v_; }
  // The change log (protokoll/protokoll.h): every confirmed change over the tables becomes one
  // entry of it, in the change's own transaction.
  Protokoll& protokoll() { return *protokoll_; }

  // While a run of many changes as one step is open (stapel.h), each change joins its one
  // transaction without a savepoint of its own (a savepoint copies, encrypted, every page it
  // touches); a change dropped unconfirmed then spoils the whole run, which only rolls back.
  void setzeStapel(bool offen) {
    stapel_ = offen;
    stapelVerdorben_ = false;
  }
  bool stapelVerdorben() const { return stapelVerdorben_; }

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
    bool imStapel_;  // part of a run's transaction: nothing of its own
    bool innen_;  // a savepoint inside an open transaction
    bool offen_ = true;
  };

 private:
  // fortsetzen: finish an interrupted password change first (not while the change itself
  // opens its half-changed books).
  Buecher(const std::filesystem::path& verzeichnis, std::string_view passwort, bool fortsetzen);
  void oeffneProtokoll(const std::filesystem::path& verzeichnis, const std::string& passwort,
                       const std::optional<Salz>& hauptsalz);

  std::filesystem::path verzeichnis_;
  std::optional<BuecherSperre> sperre_;  // declared first: the files close before the lock goes
  std::unique_ptr<Verbindung> v_;
  std::unique_ptr<Journal> journal_, journal1_;
  std::unique_ptr<Kontenplan> kontenplan_;
  std::unique_ptr<Konten> konten_;
  std::unique_ptr<Protokoll> protokoll_;  // after v_: it goes before the connection closes
  bool stapel_ = false, stapelVerdorben_ = false;
};

}  // namespace lx
