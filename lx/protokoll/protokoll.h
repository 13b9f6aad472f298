// The change log of the books: two tables inside journal.DB, written in the same transaction
// as the change it records, so that a crash keeps both or neither. Inside the journal's file a
// posting commits over as many files as without the log (a file of its own would add its
// rollback journal and syncs to every commit); books whose log still lies in a file of its own
// ("protokoll.DB") have it moved in at their next opening, in one transaction.
//
// How changes reach it: temporary triggers of this connection note every row that a statement
// inserts, changes or deletes in the journal, the chart and the ledger (in memory, through a
// function of the program: a trigger that wrote into a table would add pages to every statement). When a change over the
// tables is confirmed (Buecher::Transaktion), the noted rows become one entry: its operation,
// the old and new values of the changed fields, and for every changed row a SHA-256 of its new
// content (or none when the row is gone). Each entry holds a SHA-256 over its content and the
// previous entry's hash, so that a changed, removed or inserted entry breaks the chain.
// A change that reaches the engine's commit without having become an entry is refused, so
// there is no change without its entry. Writes with another connection (the sqlcipher shell)
// fire none of these triggers and show in the check (protokollpruefung.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

class Verbindung;

// A note for the log of books that are not open: the operation that made or replaced them
// (a restore, a new year's directory, a converted copy) leaves its text in this file beside the
// tables; the next opening writes it as an entry of the log and removes the file.
inline constexpr const char* kProtokollVermerk = "protokoll.vermerk";
void hinterlasseProtokollVermerk(const std::filesystem::path& verzeichnis, const std::string& text);

// The log's former file of its own: moved into journal.DB when books that have it are opened;
// backups and password changes still carry it for books not yet opened since.
inline constexpr const char* kProtokollDatei = "protokoll.DB";
inline constexpr const char* kProtokollSchema = "main";
// The Tabelle of an entry that records the whole state of the books (the first entry, a
// restore): the check starts again from it.
inline constexpr const char* kBestandsTabelle = "Bestand";
// The Tabelle of rows that record a setting of Talpo.Ini (einstellungsprotokoll.h).
inline constexpr const char* kEinstellungsTabelle = "Talpo.Ini";

// One changed row of an entry.
struct ProtokollZeile {
  std::string tabelle;     // "journal", "kntplan", "konten"
  std::string schluessel;  // journal: its order key; kntplan: Knr; konten: Knr and Bnr, "KNR|17"
  std::string alt, neu;    // the changed fields with their old and new values, "Ok=~; Bnr=17"
  std::string hash;        // SHA-256 (hex) of the row's new content; empty when the row is gone

  bool operator==(const ProtokollZeile&) const = default;
};

struct ProtokollEintrag {
  int64_t nr = 0;
  std::string zeitUtc;    // "2026-12-14T16:25:02Z"
  std::string zeitLokal;  // "14.12.2026 17:25:02"
  std::string vorgang;    // "Buchung", "Storno", "Konto geändert", ...
  std::string tabelle, schluessel;  // what the entry is about, for people ("journal", "Bnr 17")
  std::string programm;   // "lxcli Talpo v103"
  std::string benutzer;   // the system's user name
  std::string angaben;    // further facts of the operation (files, counts)
  std::string vorHash, hash;
  std::vector<ProtokollZeile> zeilen;
};

// SHA-256 of an entry's content and the previous entry's hash (hex). The check recomputes it.
std::string eintragsHash(const ProtokollEintrag& e);

// The canonical form of a row's content, as the triggers note it and the check reads it back:
// every field typed and length-prefixed, so that no two contents share a form.
// Column lists of the logged tables, in this order.
struct ProtokollTabelle {
  const char* name;          // "journal"
  const char* schema;        // "main"
  const char* schluessel;    // SQL expression of the key, its columns written "$.Knr"
  std::vector<const char*> spalten;
};
const std::vector<ProtokollTabelle>& protokollTabellen();
std::string zeilenHash(std::string_view inhalt);
// The key expression with its columns taken from the row named (NEW, OLD) or plain ("").
std::string schluesselAusdruck(const ProtokollTabelle& t, const std::string& zeile);  // SHA-256 hex of a canonical content

class Protokoll {
 public:
  // The tables exist in journal.DB already. Registers the functions and triggers on the
  // connection.
  explicit Protokoll(Verbindung& v);
  ~Protokoll();
  Protokoll(const Protokoll&) = delete;
  Protokoll& operator=(const Protokoll&) = delete;

  static void legeAn(Verbindung& v);
  static bool hatTabelle(Verbindung& v);
  // Copies a log of the former layout (rows in a table of their own) from the attached schema
  // into the table of the books, entry for entry, with their numbers and hashes.
  static void uebernimmAlteTabellen(Verbindung& v, const std::string& schema);

  // The first entry of a log: the state of the books as they are (rows and a hash per table,
  // and the rows given), from which the check starts. Written inside the transaction that the
  // caller opened.
  void beginneMitBestand(std::string_view vorgang, std::vector<ProtokollZeile> zusatz = {});

  // Names the operation of the change under way and adds facts to it; without a name the entry
  // takes one from what changed. Kept until the change is confirmed or undone.
  void setzeVorgang(std::string vorgang, std::string angaben = {});
  // Rows that the triggers do not see (a setting outside the tables) for the entry under way.
  void merkeZeilen(std::vector<ProtokollZeile> zeilen);
  // Turns the noted rows (or a named operation without rows) into one entry; called inside
  // the open transaction just before its commit.
  void versiegle();
  // The transaction was undone: what was named and noted is forgotten.
  void vergiss();

  int64_t anzahl() const;
  // Whether there is no entry at all, without counting them (every opening asks).
  bool leer() const;
  // Entries in order, with their rows; the callback returns false to stop.
  void durchlaufe(const std::function<bool(const ProtokollEintrag&)>& f) const;

  // Program name and user name that every entry carries (set once by the program).
  void setzeProgramm(std::string programm) { programm_ = std::move(programm); }

  // Called by the engine (commit hook): a commit with noted but unlogged rows is refused, and
  // so is one after a row could not be noted.
  bool hatUngesicherte() const { return fehlt_ || (notiert_ && !versiegelt_); }

  // A changed row as the triggers note it: the index of its table in protokollTabellen(), its
  // key and canonical content before and after (nullopt where the row is absent).
  struct Notiz {
    size_t tabelle = 0;
    std::optional<std::string> altSchluessel, neuSchluessel, alt, neu;
  };
  void notiere(Notiz n) {
    notizen_.push_back(std::move(n));
    notiert_ = true;
    versiegelt_ = false;
  }
  void notizFehlt() { fehlt_ = true; }
  // The transaction was rolled back (rollback hook): its notes went with it.
  void nachRollback() {
    notizen_.clear();
    notiert_ = fehlt_ = zweifel_ = false;
  }

 private:
  Verbindung& v_;
  std::string programm_, benutzer_;
  std::string vorgang_, angaben_;
  std::vector<ProtokollZeile> zusatz_;
  bool notiert_ = false, versiegelt_ = false;
  std::vector<Notiz> notizen_;
  // A row could not be noted: no commit before the transaction is rolled back.
  bool fehlt_ = false;
  // A statement failed or a savepoint was rolled back since the last entry: noted rows may have
  // been undone, the entry reads them from the tables.
  bool zweifel_ = false;
};

}  // namespace lx
