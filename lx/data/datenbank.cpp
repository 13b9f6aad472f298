#include "data/datenbank.h"

#include <sqlite3.h>

#include <cctype>

#include "data/schluesselableitung.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

// URI form of a path, so that "mode=rw" forbids creating a missing file.
std::string uri(const fs::path& datei, bool neu) {
  std::string aus = "file:";
  for (unsigned char c : fs::absolute(datei).string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20) {
      static const char hex[] = "0123456789ABCDEF";
      aus += '%';
      aus += hex[c >> 4];
      aus += hex[c & 15];
    } else {
      aus += static_cast<char>(c);
    }
  }
  return aus + (neu ? "?mode=rwc" : "?mode=rw");
}

}  // namespace

Verbindung::Verbindung(const fs::path& datei, std::string_view passwort, bool neu) : datei_(datei) {
  // A connection belongs to one thread at a time (the program has no other): without the
  // engine's lock around every call, which costs several per cent of a long print.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | (neu ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(uri(datei, neu).c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) wirf(rc, "Öffnen");
  // Our tables use 4 KiB pages (full scans decrypt about half as much as with 1 KiB). Attached
  // files take the engine's default rather than the main file's setting, so the default is set.
  if (!passwort.empty()) fuehreAus("PRAGMA cipher_default_page_size = 4096");
  // An empty password leaves the file unencrypted (used by benchmarks for comparison).
  if (!passwort.empty()) {
    // An existing file gets the key derived here, the same one the engine would derive from the
    // password (schluesselableitung.h), in half its time.
    std::optional<std::string> roh = neu ? std::nullopt : rohschluessel(db_, datei, passwort);
    const std::string_view schluessel = roh ? std::string_view(*roh) : passwort;
    rc = sqlite3_key(db_, schluessel.data(), static_cast<int>(schluessel.size()));
    if (roh) vergiss(*roh);
    if (rc != SQLITE_OK) wirf(rc, "Öffnen");
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  // A wrong key shows only at the first read.
  einzelwert("SELECT count(*) FROM main.sqlite_master");
  schemata_.emplace_back("main", datei);
}

Verbindung::~Verbindung() {
  for (auto& [sql, st] : vorrat_) sqlite3_finalize(st);
  sqlite3_close_v2(db_);
}

AnweisungsVorrat::node_type Verbindung::nimm(std::string_view sql) const {
  const auto it = vorrat_.find(sql);
  if (it != vorrat_.end()) return vorrat_.extract(it);
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, nullptr);
  if (rc != SQLITE_OK) wirf(rc, "Lesen");
  AnweisungsVorrat neu;
  return neu.extract(neu.emplace(std::string(sql), st).first);
}

void Verbindung::gibZurueck(AnweisungsVorrat::node_type knoten) const {
  sqlite3_reset(knoten.mapped());
  sqlite3_clear_bindings(knoten.mapped());
  // A nested use of the same text prepared its own statement; the second one back is dropped.
  const auto r = vorrat_.insert(std::move(knoten));
  if (!r.inserted) sqlite3_finalize(r.node.mapped());
}

void Verbindung::haengeAn(const fs::path& datei, std::string_view schema, std::string_view passwort, bool neu) {
  Anweisung a(*this, "ATTACH DATABASE ?1 AS " + std::string(schema) + " KEY ?2");
  a.bindeText(1, uri(datei, neu));
  std::optional<std::string> roh = neu ? std::nullopt : rohschluessel(db_, datei, passwort);
  a.bindeSchluessel(2, roh ? std::string_view(*roh) : passwort);
  if (roh) vergiss(*roh);
  haengeAn(a, datei, schema);
}

void Verbindung::haengeAnMitHauptschluessel(const fs::path& datei, std::string_view schema, bool neu) {
  // Without a key the engine hands the attached file the main file's derived key and salt.
  Anweisung a(*this, "ATTACH DATABASE ?1 AS " + std::string(schema));
  a.bindeText(1, uri(datei, neu));
  haengeAn(a, datei, schema);
}

void Verbindung::haengeAb(std::string_view schema) {
  fuehreAus("DETACH DATABASE " + std::string(schema));
  std::erase_if(schemata_, [&](const auto& s) { return s.first == schema; });
}

void Verbindung::haengeAn(Anweisung& a, const fs::path& datei, std::string_view schema) {
  // Failures while attaching name the attached file.
  struct Zurueck {
    fs::path& ziel;
    fs::path alt;
    ~Zurueck() { ziel = alt; }
  } zurueck{datei_, datei_};
  datei_ = datei;
  a.ausfuehren();
  einzelwert("SELECT count(*) FROM " + std::string(schema) + ".sqlite_master");
  schemata_.emplace_back(std::string(schema), datei);
}

bool Verbindung::imRahmen(const std::function<bool()>& f) const {
  if (!vorCommit_ || !sqlite3_get_autocommit(db_)) return f();
  fuehreAus("BEGIN IMMEDIATE");
  try {
    const bool r = f();
    vorCommit_();
    fuehreAus("COMMIT");
    return r;
  } catch (...) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void Verbindung::fuehreAus(std::string_view sql) const {
  // A change of rows outside a transaction gets one of its own (see setzeVorCommit).
  if (vorCommit_ && sqlite3_get_autocommit(db_)) {
    size_t p = sql.find_first_not_of(" \t\r\n");
    const std::string_view anfang = p == std::string_view::npos ? std::string_view() : sql.substr(p, 7);
    auto beginnt = [&](std::string_view w) {
      if (anfang.size() < w.size()) return false;
      for (size_t i = 0; i < w.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(anfang[i])) != w[i]) return false;
      return true;
    };
    if (beginnt("INSERT") || beginnt("UPDATE") || beginnt("DELETE") || beginnt("REPLACE")) {
      imRahmen([&] {
        fuehreAusRoh(sql);
        return true;
      });
      return;
    }
  }
  fuehreAusRoh(sql);
}

void Verbindung::fuehreAusRoh(std::string_view sql) const {
  if (beiRuecknahme_ && sql.size() > 8) {
    // "ROLLBACK TO name" (also "ROLLBACK TRANSACTION TO SAVEPOINT name"); a whole rollback is
    // seen by the engine's rollback hook.
    std::string anfang;
    for (char c : sql.substr(0, 64)) anfang += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t p = anfang.find_first_not_of(" \t\r\n");
    if (p != std::string::npos && anfang.compare(p, 8, "ROLLBACK") == 0 && anfang.find(" TO ", p) != std::string::npos)
      beiRuecknahme_();
  }
  char* meldung = nullptr;
  const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &meldung);
  sqlite3_free(meldung);
  if (rc != SQLITE_OK) wirf(rc, "Schreiben");
}

int64_t Verbindung::einzelwert(std::string_view sql) const {
  Anweisung a(*this, sql);
  return a.schritt() ? a.zahl(0) : 0;
}

void Verbindung::setzeSchluesselNeu(std::string_view schema, std::string_view passwort) const {
  const std::string s(schema);
  const int rc = sqlite3_rekey_v2(db_, s.c_str(), passwort.data(), static_cast<int>(passwort.size()));
  if (rc != SQLITE_OK) wirf(rc, "Ändern des Passworts");
}

fs::path Verbindung::beschaedigteDatei() const {
  // Only files that have been opened whole can be told apart; while one is being attached,
  // datei_ names it.
  if (schemata_.size() < 2 || datei_ != schemata_.front().second) return datei_;
  for (const auto& [schema, datei] : schemata_) {
    const std::string sql = "PRAGMA " + schema + ".quick_check(1)";
    sqlite3_stmt* st = nullptr;
    bool heil = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
    if (heil) {
      const auto* t = sqlite3_column_text(st, 0);
      heil = t && std::string_view(reinterpret_cast<const char*>(t)) == "ok";
    }
    sqlite3_finalize(st);
    if (!heil) return datei;
  }
  return datei_;
}

void Verbindung::wirf(int code, std::string_view wobei) const {
  if (beiRuecknahme_) beiRuecknahme_();
  const int art = code & 0xFF;
  const std::string datei =
      (art == SQLITE_CORRUPT || art == SQLITE_NOTADB ? beschaedigteDatei() : datei_).filename().string();
  const std::string verzeichnis = datei_.parent_path().empty() ? "." : datei_.parent_path().string();
  switch (code & 0xFF) {
    case SQLITE_NOTADB:
      throw Fehler("Die Tabelle \"" + datei + "\" lässt sich nicht öffnen: falsches Tabellenpasswort "
                   "oder keine Tabelle dieses Programms.");
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      throw Fehler("Keine Schreib- oder Leserechte für die Bücher im Verzeichnis \"" + verzeichnis +
                   "\" (" + std::string(wobei) + ").");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw Fehler("Die Bücher im Verzeichnis \"" + verzeichnis +
                   "\" werden gerade von einem anderen Programm benutzt.");
    case SQLITE_FULL:
      throw Fehler("Der Datenträger ist voll: die Bücher können nicht geschrieben werden.");
    case SQLITE_CORRUPT:
      throw Fehler("Die Tabelle \"" + datei + "\" ist beschädigt.");
    case SQLITE_IOERR:
      throw Fehler("Lese- oder Schreibfehler bei den Büchern im Verzeichnis \"" + verzeichnis + "\" (" +
                   std::string(wobei) + ").");
    case SQLITE_CONSTRAINT:
      throw Fehler("Der Datensatz verletzt einen Schlüssel der Tabelle (" + std::string(wobei) + ").");
    default:
      throw Fehler("Datenbankfehler bei " + std::string(wobei) + ": " + sqlite3_errstr(code) + " (" +
                   sqlite3_errmsg(db_) + ").");
  }
}

Anweisung::Anweisung(const Verbindung& v, std::string_view sql) : v_(v), knoten_(v.nimm(sql)), st_(knoten_.mapped()) {}

Anweisung::~Anweisung() { v_.gibZurueck(std::move(knoten_)); }

Anweisung& Anweisung::bindeText(int i, std::string_view text) {
  if (text.empty()) sqlite3_bind_null(st_, i);
  else sqlite3_bind_text(st_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Anweisung& Anweisung::bindeSchluessel(int i, std::string_view text) {
  sqlite3_bind_text(st_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Anweisung& Anweisung::bindeZahl(int i, std::optional<int64_t> wert) {
  if (wert) sqlite3_bind_int64(st_, i, *wert);
  else sqlite3_bind_null(st_, i);
  return *this;
}

Anweisung& Anweisung::bindeFliess(int i, std::optional<double> wert) {
  if (wert) sqlite3_bind_double(st_, i, *wert);
  else sqlite3_bind_null(st_, i);
  return *this;
}

bool Anweisung::schritt() {
  if (!sqlite3_stmt_readonly(st_) && !sqlite3_stmt_busy(st_) && sqlite3_get_autocommit(v_.handle()))
    return v_.imRahmen([&] { return schrittRoh(); });
  return schrittRoh();
}

bool Anweisung::schrittRoh() {
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(st_);
  v_.wirf(rc, sqlite3_stmt_readonly(st_) ? "Lesen" : "Schreiben");
}

void Anweisung::ausfuehren() {
  while (schritt()) {
  }
  zuruecksetzen();
}

void Anweisung::zuruecksetzen() {
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
}

bool Anweisung::istLeer(int s) const { return sqlite3_column_type(st_, s) == SQLITE_NULL; }

std::string Anweisung::text(int s) const {
  const auto* p = sqlite3_column_text(st_, s);
  return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(st_, s)) : std::string();
}

std::string_view Anweisung::textSicht(int s) const {
  const auto* p = sqlite3_column_text(st_, s);
  return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st_, s)))
           : std::string_view();
}

void Anweisung::textIn(int s, std::string& ziel) const {
  const auto* p = sqlite3_column_text(st_, s);
  if (p) ziel.assign(reinterpret_cast<const char*>(p), sqlite3_column_bytes(st_, s));
  else ziel.clear();
}

int64_t Anweisung::zahl(int s) const { return sqlite3_column_int64(st_, s); }

std::optional<int64_t> Anweisung::zahlFeld(int s) const {
  if (istLeer(s)) return std::nullopt;
  return zahl(s);
}

std::optional<double> Anweisung::fliessFeld(int s) const {
  if (istLeer(s)) return std::nullopt;
  return sqlite3_column_double(st_, s);
}

}  // namespace lx
