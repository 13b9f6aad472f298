// A thin layer over SQLCipher: one keyed connection, prepared statements, and the German
// message for every failure of the engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/dateien.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lx {

class Verbindung;

// Prepared statements kept by their text (looked up without a copy of it).
struct SqlTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using AnweisungsVorrat = std::unordered_map<std::string, sqlite3_stmt*, SqlTextHash, std::equal_to<>>;

class Anweisung {
 public:
  Anweisung(const Verbindung& v, std::string_view sql);
  ~Anweisung();
  Anweisung(const Anweisung&) = delete;
  Anweisung& operator=(const Anweisung&) = delete;

  // Parameters are numbered from 1. An empty optional binds NULL.
  Anweisung& bindeText(int i, std::string_view text);  // empty text binds NULL
  Anweisung& bindeSchluessel(int i, std::string_view text);  // empty text binds ''
  Anweisung& bindeZahl(int i, std::optional<int64_t> wert);
  Anweisung& bindeFliess(int i, std::optional<double> wert);  // floating point (multi-year tables)
  // Next row: true while there is one. Throws Fehler on failure.
  bool schritt();
  void ausfuehren();  // runs to the end and resets
  void zuruecksetzen();

  bool istLeer(int spalte) const;
  std::string text(int spalte) const;
  // The text without a copy, valid until the next step or reset.
  std::string_view textSicht(int spalte) const;
  void textIn(int spalte, std::string& ziel) const;  // into a string kept by the caller (no new one per row)
  int64_t zahl(int spalte) const;
  std::optional<int64_t> zahlFeld(int spalte) const;
  std::optional<double> fliessFeld(int spalte) const;

 private:
  bool schrittRoh();
  const Verbindung& v_;
  AnweisungsVorrat::node_type knoten_;  // the statement with its text, out of the cache while in use
  sqlite3_stmt* st_ = nullptr;
};

class Verbindung {
 public:
  // Opens an existing database file (never creates one unless neu is set) and keys it.
  Verbindung(const std::filesystem::path& datei, std::string_view passwort, bool neu);
  ~Verbindung();
  Verbindung(const Verbindung&) = delete;
  Verbindung& operator=(const Verbindung&) = delete;

  // Attaches a further keyed file under schema; must exist unless neu.
  void haengeAn(const std::filesystem::path& datei, std::string_view schema, std::string_view passwort,
                bool neu);
  // Attaches a further file with the key the engine derived for the main file (no second key
  // derivation). Only a file with the main file's salt opens so; a new file gets that salt.
  void haengeAnMitHauptschluessel(const std::filesystem::path& datei, std::string_view schema, bool neu);
  void haengeAb(std::string_view schema);
  void fuehreAus(std::string_view sql) const;  // statements without results
  int64_t einzelwert(std::string_view sql) const;
  void setzeSchluesselNeu(std::string_view schema, std::string_view passwort) const;

  sqlite3* handle() const { return db_; }
  // Work that a change must do inside its transaction just before the commit (the change log).
  // A single write outside a transaction is then wrapped in one of its own.
  void setzeVorCommit(std::function<void()> f) { vorCommit_ = std::move(f); }
  // Told when a statement failed or a savepoint was rolled back: rows changed before may have
  // been undone without a transaction's rollback.
  void setzeBeiRuecknahme(std::function<void()> f) { beiRuecknahme_ = std::move(f); }
  // Runs f in a transaction of its own with the work before the commit, when one is set and no
  // transaction is open; otherwise just runs f.
  bool imRahmen(const std::function<bool()>& f) const;
  // Prepared statements are kept for reuse: a statement in use is taken out of the cache, so a
  // nested use of the same SQL prepares its own.
  // The statement's cache entry moves into the Anweisung and back, so that a statement in
  // use costs no copies of its text.
  AnweisungsVorrat::node_type nimm(std::string_view sql) const;
  void gibZurueck(AnweisungsVorrat::node_type knoten) const;
  // Throws the German message for an engine result code; the text names what was being done.
  [[noreturn]] void wirf(int code, std::string_view wobei) const;

 private:
  void fuehreAusRoh(std::string_view sql) const;
  // The damaged file among main and the attached ones (quick check of each); datei_ when
  // none shows damage.
  std::filesystem::path beschaedigteDatei() const;
  void haengeAn(Anweisung& attach, const std::filesystem::path& datei, std::string_view schema);

  sqlite3* db_ = nullptr;
  std::filesystem::path datei_;
  std::vector<std::pair<std::string, std::filesystem::path>> schemata_;  // schema and its file
  mutable AnweisungsVorrat vorrat_;
  std::function<void()> vorCommit_;
  std::function<void()> beiRuecknahme_;
};

}  // namespace lx
