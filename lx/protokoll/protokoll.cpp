/*
 * Keeps a hash-chained change log of the books in SQLite. Temporary triggers on the three tables
 * of protokollTabellen() call lx_notiere, which turns each changed row into a note held in memory.
 * versiegle merges those notes per row, names the operation and writes one entry whose hash covers
 * the previous entry's hash. The commit hook asks hatUngesicherte and turns the commit into a
 * rollback while it reports true, so versiegle must run before each commit that changed logged
 * rows. beginneMitBestand records the tables' full contents as one entry, durchlaufe reads the
 * entries back in order, and uebernimmAlteTabellen copies the former two-table layout into the
 * present one.
 */
#include "protokoll/protokoll.h"

#include <openssl/evp.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "data/betrag.h"
#include "data/datenbank.h"
#include "data/datum.h"
#include "data/dateien.h"
#include "app/programminfo.h"
#include "protokoll/inhalt.h"

namespace lx {
namespace {

// Writes each byte as two lowercase hex digits, high half first: the byte 0xA5 gives "a5", so n
// bytes give 2n characters.
std::string hex(const unsigned char* d, size_t n) {
  static const char z[] = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s += z[d[i] >> 4];
    s += z[d[i] & 15];
  }
  return s;
}

// SHA-256 of OpenSSL, its implementation fetched once: a fetch at every start of a hash costs
// more than the hash of a logged row.
const EVP_MD* sha256() {
  // The static is initialised on the first call only; if the fetch yields null, the built-in
  // digest of EVP_sha256 is used instead.
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md ? md : EVP_sha256();
}

// Owns one OpenSSL digest context from construction to destruction; copying is deleted so the
// context is freed exactly once.
class Sha256 {
 public:
  Sha256() : c_(EVP_MD_CTX_new()) {
    if (!c_ || EVP_DigestInit_ex(c_, sha256(), nullptr) != 1) throw Fehler("SHA-256 steht nicht zur Verfügung.");
  }
  ~Sha256() { EVP_MD_CTX_free(c_); }
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  // Every part with its length, so that no two sequences of parts give one input.
  Sha256& teil(std::string_view s) {
    // Hashes the length, a ':' and then the bytes: "ab" goes in as "2:ab", so the parts "a","b"
    // ("1:a1:b") cannot hash like the single part "ab". The end pointer leaves one byte free for
    // the ':'.
    char laenge[24];
    char* e = std::to_chars(laenge, laenge + sizeof laenge - 1, s.size()).ptr;
    *e++ = ':';
    EVP_DigestUpdate(c_, laenge, static_cast<size_t>(e - laenge));
    EVP_DigestUpdate(c_, s.data(), s.size());
    return *this;
  }
  // An integer is hashed as its decimal text through the same length prefix: 42 becomes "2:42".
  Sha256& teil(int64_t zahl) {
    char z[24];
    return teil(std::string_view(z, static_cast<size_t>(std::to_chars(z, z + sizeof z, zahl).ptr - z)));
  }
  // Finishes the digest; SHA-256 yields 32 bytes, so the result is 64 hex characters.
  std::string hexwert() {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(c_, d, &n);
    return hex(d, n);
  }

 private:
  EVP_MD_CTX* c_;
};

// The canonical content of the n values (inhalt.h), appended to s.
void haengeInhaltAn(std::string& s, sqlite3_value** werte, int n) {
  // Writes one tagged piece per value: NULL "n", integer 5 "i5;", a real as "r" with 17
  // significant digits (enough to read the same double back) and ";", text "ab" as "t2:ab", a blob
  // as "b" with length and bytes.
  char zahl[40];
  for (int i = 0; i < n; ++i) {
    switch (sqlite3_value_type(werte[i])) {
      case SQLITE_NULL: s += 'n'; break;
      case SQLITE_INTEGER: {
        s += 'i';
        s.append(zahl, std::to_chars(zahl, zahl + sizeof zahl, sqlite3_value_int64(werte[i])).ptr);
        s += ';';
        break;
      }
      case SQLITE_FLOAT: {
        const int l = std::snprintf(zahl, sizeof zahl, "r%.17g;", sqlite3_value_double(werte[i]));
        s.append(zahl, static_cast<size_t>(l));
        break;
      }
      default: {
        // Only text and blob reach this branch. The byte count is read after the pointer, so it
        // counts the form just fetched.
        const bool blob = sqlite3_value_type(werte[i]) == SQLITE_BLOB;
        const auto* p = blob ? static_cast<const char*>(sqlite3_value_blob(werte[i]))
                             : reinterpret_cast<const char*>(sqlite3_value_text(werte[i]));
        const int len = sqlite3_value_bytes(werte[i]);
        s += blob ? 'b' : 't';
        s.append(zahl, std::to_chars(zahl, zahl + sizeof zahl, len).ptr);
        s += ':';
        // An empty value may give a null pointer; then only the tag and the length 0 are written.
        if (p) s.append(p, static_cast<size_t>(len));
      }
    }
  }
}

// SQL function lx_inhalt(a, b, ...): the canonical content of a row.
void sqlInhalt(sqlite3_context* ctx, int n, sqlite3_value** werte) {
  std::string s;
  haengeInhaltAn(s, werte, n);
  // SQLITE_TRANSIENT makes SQLite copy the text, since s ends with this call.
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// SQL NULL becomes nullopt; other values keep their full byte length, zero bytes included.
std::optional<std::string> textOderNichts(sqlite3_value* w) {
  if (sqlite3_value_type(w) == SQLITE_NULL) return std::nullopt;
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(w));
  return std::string(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(w)));
}

// SQL function lx_notiere(tabelle, art, altSchluessel, neuSchluessel, Felder...), called by the
// triggers for every changed row: tabelle indexes protokollTabellen(), art is 'n' (inserted,
// the new row's fields follow), 'a' (changed: the old row's fields, then the new row's) or 'w'
// (deleted: the old row's fields). The row goes to the log's notes in memory; writing nothing
// into a table keeps the trigger from adding pages to the statement.
void sqlNotiere(sqlite3_context* ctx, int n, sqlite3_value** w) {
  // The user data is the Protokoll that registered lx_notiere in its constructor.
  auto* p = static_cast<Protokoll*>(sqlite3_user_data(ctx));
  try {
    const auto& tabellen = protokollTabellen();
    const int64_t t = sqlite3_value_int64(w[0]);
    const auto* art = reinterpret_cast<const char*>(sqlite3_value_text(w[1]));
    if (t < 0 || static_cast<size_t>(t) >= tabellen.size() || !art) throw std::invalid_argument("lx_notiere");
    const int spalten = static_cast<int>(tabellen[static_cast<size_t>(t)].spalten.size());
    // An update carries old and new fields. For kntplan with 10 columns, an update passes 4 + 2·10
    // = 24 arguments and an insert or delete 14; any other count is rejected.
    const int zeilen = *art == 'a' ? 2 : 1;
    if (n != 4 + zeilen * spalten) throw std::invalid_argument("lx_notiere");
    Protokoll::Notiz z;
    z.tabelle = static_cast<size_t>(t);
    z.altSchluessel = textOderNichts(w[2]);
    z.neuSchluessel = textOderNichts(w[3]);
    // Old fields start at w[4]; for an update the new fields follow after spalten more values, for
    // an insert they start at w[4].
    if (*art != 'n') haengeInhaltAn(z.alt.emplace(), w + 4, spalten);
    if (*art != 'w') haengeInhaltAn(z.neu.emplace(), w + 4 + (zeilen - 1) * spalten, spalten);
    // A note needs at least one key, since versiegle files each row under its key.
    if (!z.altSchluessel && !z.neuSchluessel) throw std::invalid_argument("lx_notiere");
    p->notiere(std::move(z));
    sqlite3_result_null(ctx);
  } catch (...) {
    // The change stays in the statement without its note: no commit until it is undone.
    p->notizFehlt();
    sqlite3_result_error(ctx, "Das Änderungsprotokoll kann die Änderung nicht aufnehmen.", -1);
  }
}

// A nonzero return from SQLite's commit hook turns the commit into a rollback, so nothing is
// committed while hatUngesicherte reports true.
int beimCommit(void* p) { return static_cast<Protokoll*>(p)->hatUngesicherte() ? 1 : 0; }
void beimRollback(void* p) { static_cast<Protokoll*>(p)->nachRollback(); }

// Takes the effective user's account name, then the USER variable, and "?" when neither exists.
std::string benutzername() {
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
  if (const char* u = std::getenv("USER")) return u;
  return "?";
}

std::string programmname() {
  // Uses the GNU short invocation name, or "lx" when it is null, followed by the product version.
  std::string name = program_invocation_short_name ? program_invocation_short_name : "lx";
  return name + " " + programminfo::kProduktVersion;
}

// Both texts come from one time() value, so UTC and local time name the same second; e.g.
// "2026-12-31T13:05:00Z" and "31.12.2026 14:05:00" one hour ahead.
std::pair<std::string, std::string> jetzt() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{}, lokal{};
  gmtime_r(&t, &utc);
  localtime_r(&t, &lokal);
  char a[32], b[32];
  std::strftime(a, sizeof a, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::strftime(b, sizeof b, "%d.%m.%Y %H:%M:%S", &lokal);
  return {a, b};
}

// Columns whose integer values are cents and are shown as amounts by zeige.
bool istBetragSpalte(std::string_view s) {
  for (const char* b : {"SollBetrag", "HabenBetrag", "UstSoll", "UstHaben", "SollSaldo2", "HabenSaldo2",
                        "UstSaldo2", "Saldo", "Budget"})
    if (s == b) return true;
  return false;
}

// The field's value as people read it: amounts 1.234,56, dates 31.12.2026, empty "" .
std::string zeige(std::string_view spalte, const std::optional<std::string>& roh, char typ) {
  // An absent value shows as "". Integers in an amount column are cents (123456 gives "1.234,56"),
  // in Datum a day number; every other value shows as stored.
  if (!roh) return "";
  if (typ == 'i') {
    const int64_t z = std::stoll(*roh);
    if (istBetragSpalte(spalte)) return formatiere(Betrag::ausCent(z), BetragFormat::Tausender);
    if (spalte == "Datum") return formatiere(Datum::ausTagnummer(static_cast<int32_t>(z)));
  }
  return *roh;
}

// The net change of one row over everything noted since the last entry. t points into the static
// vector of protokollTabellen(), so it stays valid.
struct Geaendert {
  const ProtokollTabelle* t;
  std::string schluessel;
  std::optional<std::string> alt, neu;  // canonical contents; nullopt: row absent
  // The fields of alt or neu, taken apart at their first use (once the notes are merged).
  mutable std::optional<std::vector<InhaltFeld>> altFelder, neuFelder;
  // Parses the content once and keeps the result; the members are mutable so const callers can
  // fill the cache. An absent content gives an empty field list.
  const std::vector<InhaltFeld>& felder(bool neuerStand) const {
    auto& f = neuerStand ? neuFelder : altFelder;
    const auto& inhalt = neuerStand ? neu : alt;
    if (!f) f = inhalt ? zerlegeInhalt(*inhalt) : std::vector<InhaltFeld>{};
    return *f;
  }
};

// "Feld=alt; ..." and "Feld=neu; ..." over the fields that differ.
std::pair<std::string, std::string> unterschied(const Geaendert& g) {
  // Walks the table's columns by position; a field missing from a shorter list compares as the
  // default empty field.
  const auto& a = g.felder(false);
  const auto& n = g.felder(true);
  static const InhaltFeld leer{};
  std::string alt, neu;
  for (size_t i = 0; i < g.t->spalten.size(); ++i) {
    const InhaltFeld& fa = i < a.size() ? a[i] : leer;
    const InhaltFeld& fn = i < n.size() ? n[i] : leer;
    // A column equal in type and value before and after leaves the texts; an inserted row shows
    // only its non-null fields, a deleted row only its non-null old ones. E.g. Saldo from 100 to
    // 250 cents gives "Saldo=1,00" and "Saldo=2,50".
    if (g.alt && g.neu && fa.wert == fn.wert && fa.typ == fn.typ) continue;
    if (!g.alt && !fn.wert) continue;
    if (!g.neu && !fa.wert) continue;
    const std::string name = g.t->spalten[i];
    if (g.alt) alt += (alt.empty() ? "" : "; ") + name + "=" + zeige(name, fa.wert, fa.typ);
    if (g.neu) neu += (neu.empty() ? "" : "; ") + name + "=" + zeige(name, fn.wert, fn.typ);
  }
  return {alt, neu};
}

// A field of the row's old or new content; nullopt when the row or the field is empty.
std::optional<std::string> feld(const Geaendert& g, bool neuerStand, std::string_view spalte) {
  // Returns the field by column name; nullopt also when the name is not among the table's columns.
  if (!(neuerStand ? g.neu : g.alt)) return std::nullopt;
  const auto& f = g.felder(neuerStand);
  for (size_t i = 0; i < g.t->spalten.size() && i < f.size(); ++i)
    if (spalte == g.t->spalten[i]) return f[i].wert;
  return std::nullopt;
}

// The Ok values that leiteVorgangAb treats as the state on either side of "=": absent, empty, "~"
// and "*".
bool vorbereitet(const std::optional<std::string>& ok) { return !ok || *ok == "~" || *ok == "*" || ok->empty(); }

// The operation as it shows in what changed, when the change has not named it.
std::string leiteVorgangAb(const std::vector<Geaendert>& g) {
  bool journal = false, plan = false, konten = false;
  for (const Geaendert& x : g) {
    const std::string n = x.t->name;
    journal |= n == "journal";
    plan |= n == "kntplan";
    konten |= n == "konten";
  }
  if (journal) {
    int gebucht = 0, storniert = 0, gesichert = 0, entsichert = 0, neu = 0, weg = 0;
    for (const Geaendert& x : g) {
      if (std::string_view(x.t->name) != "journal") continue;
      if (!x.alt) ++neu;
      else if (!x.neu) ++weg;
      const auto okAlt = feld(x, false, "Ok"), okNeu = feld(x, true, "Ok");
      if (x.alt && x.neu) {
        if (vorbereitet(okAlt) && okNeu == "=") ++gebucht;
        if (okAlt == "=" && vorbereitet(okNeu)) ++storniert;
        if (okAlt == "=" && okNeu == "#") ++gesichert;
        if (okAlt == "#" && okNeu == "=") ++entsichert;
      }
    }
    if (gesichert) return "Buchungsschutz";
    if (entsichert) return "Buchungsschutz aufgehoben";
    if (gebucht) return "Buchung";
    if (storniert) return "Storno";
    if (weg) return "Zeile gelöscht";
    if (neu) return "Zeile eingefügt";
    return "Zeile geändert";
  }
  // Changes to konten and kntplan together, with no journal row, count as cleared balances.
  if (konten && plan) return "Salden gelöscht";
  if (plan) {
    // Every row in g is counted here; inserted and deleted rows are told apart by the missing old
    // or new content.
    int neu = 0, weg = 0, schutz = 0, budget = 0, sonst = 0, reset = 0;
    for (const Geaendert& x : g) {
      if (!x.alt) ++neu;
      else if (!x.neu) ++weg;
      else {
        const auto [a, n] = unterschied(x);
        // The first-booking reset empties balance, statement number and page of every account.
        if (!feld(x, true, "Saldo") && !feld(x, true, "LastAnr") && !feld(x, true, "Seite") &&
            a.find("Typ=") == std::string::npos && a.find("Name=") == std::string::npos &&
            a.find("Budget=") == std::string::npos && a.find("Ust") == std::string::npos &&
            a.find("Gruppe=") == std::string::npos && a.find("Knr=") == std::string::npos) {
          ++reset;
          continue;
        }
        const auto typA = feld(x, false, "Typ"), typN = feld(x, true, "Typ");
        // Protection counts only when Typ alone changed between two one-letter values that differ
        // by case, e.g. "a" to "A".
        if (a.rfind("Typ=", 0) == 0 && a.find(';') == std::string::npos && typA && typN && *typA != *typN &&
            typA->size() == 1 && typN->size() == 1 && std::tolower(static_cast<unsigned char>((*typA)[0])) ==
                                                            std::tolower(static_cast<unsigned char>((*typN)[0])))
          ++schutz;
        else if (a.rfind("Budget=", 0) == 0 && a.find(';') == std::string::npos) ++budget;
        else ++sonst;
      }
    }
    // Only a run of nothing but resets is "Salden gelöscht"; mixtures that no rule matches fall
    // through to "Konto geändert".
    if (reset && !neu && !weg && !sonst && !schutz && !budget) return "Salden gelöscht";
    if (neu && !weg && !sonst) return "Konto angelegt";
    if (weg && !neu && !sonst) return "Konto gelöscht";
    if (schutz && !sonst && !budget) return "Kontoschutz";
    if (budget && !sonst && !schutz) return "Budget geändert";
    return "Konto geändert";
  }
  // Reached when only konten rows changed.
  return "Hauptbuch geändert";
}

// A journal row is named by its Bnr, taken from the new state first and the old one if the row was
// deleted; other rows by their key text.
std::string leute(const Geaendert& g) {
  const std::string n = g.t->name;
  if (n == "journal") {
    auto bnr = feld(g, true, "Bnr");
    if (!bnr) bnr = feld(g, false, "Bnr");
    return bnr ? "Bnr " + *bnr : "Zeile ohne Bnr";
  }
  return g.schluessel;
}

}  // namespace

void hinterlasseProtokollVermerk(const std::filesystem::path& verzeichnis, const std::string& text) {
  schreibeDateiAtomar(verzeichnis / kProtokollVermerk, text);
}

// The vector's index is the number the triggers pass as lx_notiere's first argument and
// Notiz::tabelle stores. The column order fixes each row's canonical content and so its row hash.
// "$." in a key stands for the row prefix.
const std::vector<ProtokollTabelle>& protokollTabellen() {
  static const std::vector<ProtokollTabelle> t = {
      {"journal", "main", "$.Pos",
       {"Bnr", "SollKnt", "HabenKnt", "UstKnt", "UstP", "SollBetrag", "HabenBetrag", "UstSoll", "UstHaben",
        "Buchtext", "Anr", "Beleg", "Datum", "SollSaldo2", "HabenSaldo2", "UstSaldo2", "Ok"}},
      {"kntplan", "kntplan", "$.Knr",
       {"Knr", "Typ", "Name", "UstKnt", "UstP", "Saldo", "Budget", "Gruppe", "LastAnr", "Seite"}},
      {"konten", "konten", "$.Knr || '|' || $.Bnr",
       {"Knr", "Bnr", "SollBetrag", "HabenBetrag", "GKnt", "Buchtext", "Anr", "Beleg", "Datum", "Saldo", "Kz"}},
  };
  return t;
}

// Replaces every "$." by the prefix and a dot: the konten key with "NEW" becomes "NEW.Knr || '|'
// || NEW.Bnr", with "" it becomes "Knr || '|' || Bnr".
std::string schluesselAusdruck(const ProtokollTabelle& t, const std::string& zeile) {
  std::string s = t.schluessel;
  const std::string ersatz = zeile.empty() ? "" : zeile + ".";
  for (size_t p; (p = s.find("$.")) != std::string::npos;) s.replace(p, 2, ersatz);
  return s;
}

// The content goes through the length prefix, so "n" is hashed as "1:n".
std::string zeilenHash(std::string_view inhalt) { return Sha256().teil(inhalt).hexwert(); }

// The field order is fixed; vorHash chains the entry to its predecessor, and the row count comes
// before the rows so that the row list cannot shift against the fields. e.hash itself is not an
// input.
std::string eintragsHash(const ProtokollEintrag& e) {
  Sha256 h;
  h.teil(e.nr).teil(e.zeitUtc).teil(e.zeitLokal).teil(e.vorgang).teil(e.tabelle);
  h.teil(e.schluessel).teil(e.programm).teil(e.benutzer).teil(e.angaben).teil(e.vorHash);
  h.teil(static_cast<int64_t>(e.zeilen.size()));
  for (const ProtokollZeile& z : e.zeilen) h.teil(z.tabelle).teil(z.schluessel).teil(z.alt).teil(z.neu).teil(z.hash);
  return h.hexwert();
}

// The functions are registered before the triggers because the triggers call lx_notiere; lx_inhalt
// is deterministic and needs no object, lx_notiere gets this as user data.
Protokoll::Protokoll(Verbindung& v) : v_(v), programm_(programmname()), benutzer_(benutzername()) {
  sqlite3* db = v_.handle();
  if (sqlite3_create_function_v2(db, "lx_inhalt", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlInhalt,
                                 nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_create_function_v2(db, "lx_notiere", -1, SQLITE_UTF8, this, sqlNotiere, nullptr, nullptr, nullptr) !=
          SQLITE_OK)
    throw Fehler("Das Änderungsprotokoll kann nicht eingerichtet werden.");
  // Temporary tables of this connection stay in memory.
  v_.fuehreAus("PRAGMA temp_store = MEMORY");
  // Creates three triggers per table. For a kntplan insert the body reads: SELECT lx_notiere(1,
  // 'n', NULL, CAST(NEW.Knr AS TEXT), NEW.Knr, NEW.Typ, …). Keys are cast to text so they match
  // the keys versiegle and leseJetzigenStand compare.
  const auto& tabellen = protokollTabellen();
  for (size_t nr = 0; nr < tabellen.size(); ++nr) {
    const ProtokollTabelle& t = tabellen[nr];
    auto felder = [&](const char* zeile) {
      std::string s;
      for (const char* spalte : t.spalten) s += std::string(", ") + zeile + "." + spalte;
      return s;
    };
    auto schluessel = [&](const std::string& zeile) { return "CAST(" + schluesselAusdruck(t, zeile) + " AS TEXT)"; };
    const std::string ziel = std::string(t.schema) + "." + t.name;
    const std::string kopf = "SELECT lx_notiere(" + std::to_string(nr) + ", ";
    v_.fuehreAus(std::string("CREATE TEMP TRIGGER IF NOT EXISTS lx_neu_") + t.name + " AFTER INSERT ON " + ziel +
                 " BEGIN " + kopf + "'n', NULL, " + schluessel("NEW") + felder("NEW") + "); END");
    v_.fuehreAus(std::string("CREATE TEMP TRIGGER IF NOT EXISTS lx_aendern_") + t.name + " AFTER UPDATE ON " +
                 ziel + " BEGIN " + kopf + "'a', " + schluessel("OLD") + ", " + schluessel("NEW") + felder("OLD") +
                 felder("NEW") + "); END");
    v_.fuehreAus(std::string("CREATE TEMP TRIGGER IF NOT EXISTS lx_weg_") + t.name + " AFTER DELETE ON " + ziel +
                 " BEGIN " + kopf + "'w', " + schluessel("OLD") + ", NULL" + felder("OLD") + "); END");
  }
  // Both hooks get this as their argument, so they must be removed before the object dies.
  sqlite3_commit_hook(db, beimCommit, this);
  sqlite3_rollback_hook(db, beimRollback, this);
  // Only notes that exist can have been undone (a failed statement's own notes are there when
  // it reports its failure).
  v_.setzeBeiRuecknahme([this] { zweifel_ = zweifel_ || !notizen_.empty(); });
}

// Re-registering lx_notiere with no function removes it, so a trigger firing after this fails its
// statement instead of calling a destroyed object.
Protokoll::~Protokoll() {
  v_.setzeBeiRuecknahme(nullptr);
  sqlite3_commit_hook(v_.handle(), nullptr, nullptr);
  sqlite3_rollback_hook(v_.handle(), nullptr, nullptr);
  sqlite3_create_function_v2(v_.handle(), "lx_notiere", -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void Protokoll::legeAn(Verbindung& v) {
  // One row per entry, its changed rows inside it: a posting adds one row at the end of one
  // table, so its commit touches as few pages as the entry needs.
  v.fuehreAus(std::string("CREATE TABLE ") + kProtokollSchema +
              ".protokoll(Nr INTEGER PRIMARY KEY, ZeitUTC TEXT NOT NULL, ZeitLokal TEXT NOT NULL, "
              "Vorgang TEXT NOT NULL, Tabelle TEXT, Schluessel TEXT, Programm TEXT, Benutzer TEXT, Angaben TEXT, "
              "VorHash TEXT NOT NULL, Hash TEXT NOT NULL, Zeilen TEXT)");
}

// True when the log schema's sqlite_master lists a table named protokoll.
bool Protokoll::hatTabelle(Verbindung& v) {
  return v.einzelwert(std::string("SELECT count(*) FROM ") + kProtokollSchema +
                      ".sqlite_master WHERE type='table' AND name='protokoll'") == 1;
}

// The first named operation holds until vergiss; details accumulate with "; ": "a" then "b" gives
// "a; b".
void Protokoll::setzeVorgang(std::string vorgang, std::string angaben) {
  if (vorgang_.empty()) vorgang_ = std::move(vorgang);
  if (!angaben.empty()) angaben_ += (angaben_.empty() ? "" : "; ") + angaben;
}

// The rows are added after the changed rows of the next entry versiegle writes.
void Protokoll::merkeZeilen(std::vector<ProtokollZeile> zeilen) {
  for (ProtokollZeile& z : zeilen) zusatz_.push_back(std::move(z));
}

// Clears what the next entry would carry; the notes themselves are cleared by versiegle.
void Protokoll::vergiss() {
  vorgang_.clear();
  angaben_.clear();
  zusatz_.clear();
  notiert_ = false;
}

int64_t Protokoll::anzahl() const {
  return v_.einzelwert(std::string("SELECT count(*) FROM ") + kProtokollSchema + ".protokoll");
}

bool Protokoll::leer() const {
  return v_.einzelwert(std::string("SELECT NOT EXISTS (SELECT 1 FROM ") + kProtokollSchema + ".protokoll)") == 1;
}

namespace {

// The rows of an entry in one field: five length-prefixed texts per row (the canonical form of
// inhalt.h).
std::string zeilenText(const std::vector<ProtokollZeile>& zeilen) {
  // Each field becomes "t", its length, ":" and its text: a row with table "kntplan", key "7" and
  // three empty fields gives "t7:kntplant1:7t0:t0:t0:".
  std::string s;
  for (const ProtokollZeile& z : zeilen)
    for (const std::string* f : {&z.tabelle, &z.schluessel, &z.alt, &z.neu, &z.hash})
      s += 't' + std::to_string(f->size()) + ':' + *f;
  return s;
}

// Reads the rows into zeilen, reusing its strings (the log is read entry after entry). The
// fields are read as zerlegeInhalt reads them.
void ausZeilenText(std::string_view s, std::vector<ProtokollZeile>& zeilen) {
  // anzahl counts complete rows and feld the field within the current row; ziel appends a row only
  // when no earlier row can be reused. Reading stops at the first piece that cannot be parsed.
  size_t anzahl = 0, feld = 0, p = 0;
  auto ziel = [&]() -> std::string& {
    if (feld == 0 && anzahl == zeilen.size()) zeilen.emplace_back();
    ProtokollZeile& z = zeilen[anzahl];
    std::string* f[] = {&z.tabelle, &z.schluessel, &z.alt, &z.neu, &z.hash};
    return *f[feld];
  };
  auto weiter = [&] {
    if (++feld == 5) {
      feld = 0;
      ++anzahl;
    }
  };
  while (p < s.size()) {
    const char typ = s[p++];
    if (typ == 'n') {
      ziel().clear();
    } else if (typ == 'i' || typ == 'r') {
      const size_t e = s.find(';', p);
      if (e == std::string_view::npos) break;
      ziel().assign(s.substr(p, e - p));
      p = e + 1;
    } else if (typ == 't' || typ == 'b') {
      const size_t e = s.find(':', p);
      size_t n = 0;
      // The length must fit in what follows the ':'; since e lies inside s, the subtraction cannot
      // wrap.
      if (e == std::string_view::npos || std::from_chars(s.data() + p, s.data() + e, n).ec != std::errc() ||
          n > s.size() - e - 1)
        break;
      ziel().assign(s.substr(e + 1, n));
      p = e + 1 + n;
    } else {
      break;
    }
    weiter();
  }
  // A malformed rest stays a row of its own, so that the entry's hash shows it.
  if (feld) {
    zeilen[anzahl] = {"?", "", "", "", ""};
    ++anzahl;
  }
  // Drops rows left over from the previous entry.
  zeilen.resize(anzahl);
}

void schreibeEintrag(Verbindung& v, ProtokollEintrag& e) {
  {
    // The newest entry gives the next number and the previous hash; the first entry gets Nr 1 and
    // 64 zeros. The block ends the SELECT before the INSERT.
    Anweisung a(v, std::string("SELECT Nr, Hash FROM ") + kProtokollSchema + ".protokoll ORDER BY Nr DESC LIMIT 1");
    if (a.schritt()) {
      e.nr = a.zahl(0) + 1;
      e.vorHash = a.text(1);
    } else {
      e.nr = 1;
      e.vorHash = std::string(64, '0');
    }
  }
  // The time is set before the hash because both times are hashed.
  std::tie(e.zeitUtc, e.zeitLokal) = jetzt();
  e.hash = eintragsHash(e);
  Anweisung a(v, std::string("INSERT INTO ") + kProtokollSchema +
                     ".protokoll VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)");
  a.bindeZahl(1, e.nr);
  a.bindeSchluessel(2, e.zeitUtc);
  a.bindeSchluessel(3, e.zeitLokal);
  a.bindeSchluessel(4, e.vorgang);
  a.bindeText(5, e.tabelle);
  a.bindeText(6, e.schluessel);
  a.bindeText(7, e.programm);
  a.bindeText(8, e.benutzer);
  a.bindeText(9, e.angaben);
  a.bindeSchluessel(10, e.vorHash);
  a.bindeSchluessel(11, e.hash);
  a.bindeText(12, zeilenText(e.zeilen));
  a.ausfuehren();
}

// The noted rows' present contents, read from the tables.
void leseJetzigenStand(Verbindung& v, std::vector<Geaendert>& geaendert) {
  // Reads each table fully once, matching rows by their key text. neu is cleared first, so a row
  // no longer present ends up absent.
  for (const ProtokollTabelle& t : protokollTabellen()) {
    std::unordered_map<std::string, Geaendert*> gesucht;
    for (Geaendert& g : geaendert)
      if (g.t == &t) gesucht.emplace(g.schluessel, &g);
    if (gesucht.empty()) continue;
    for (auto& [k, g] : gesucht) {
      g->neu.reset();
      g->neuFelder.reset();
    }
    const std::string k = schluesselAusdruck(t, "");
    std::string sql = "SELECT CAST(" + k + " AS TEXT), lx_inhalt(";
    for (size_t i = 0; i < t.spalten.size(); ++i) sql += std::string(i ? "," : "") + t.spalten[i];
    Anweisung a(v, sql + ") FROM " + t.schema + "." + t.name);
    while (a.schritt())
      if (const auto it = gesucht.find(a.text(0)); it != gesucht.end()) it->second->neu = a.text(1);
  }
}

}  // namespace

// Merges the notes per row, optionally re-reads the present contents, drops net-zero changes and
// writes one entry.
void Protokoll::versiegle() {
  std::vector<Geaendert> geaendert;
  if (!notizen_.empty()) {
    const auto& tabellen = protokollTabellen();
    std::unordered_map<std::string, size_t> index;
    std::string id;
    auto nimm = [&](const ProtokollTabelle* t, std::string& k, std::optional<std::string> alt,
                    std::optional<std::string> neu) {
      // The id joins table name and key with a unit separator so distinct pairs cannot collide.
      // The first note of a row keeps its old content; later notes only replace the new one: an
      // insert followed by an update ends with no old content and the updated one as new.
      id.assign(t->name).append(1, '\x1f').append(k);
      const auto [it, neuerEintrag] = index.try_emplace(id, geaendert.size());
      if (neuerEintrag) geaendert.push_back({t, std::move(k), std::move(alt), std::move(neu), {}, {}});
      else geaendert[it->second].neu = std::move(neu);
    };
    for (Notiz& n : notizen_) {
      const ProtokollTabelle* t = &tabellen[n.tabelle];
      auto& ka = n.altSchluessel;
      auto& kn = n.neuSchluessel;
      // A changed key is logged as a deletion at the old key and an insertion at the new one.
      if (ka && kn && *ka != *kn) {  // the key itself changed: the row left one place for another
        nimm(t, *ka, std::move(n.alt), std::nullopt);
        nimm(t, *kn, std::nullopt, std::move(n.neu));
      } else {
        nimm(t, ka ? *ka : *kn, std::move(n.alt), std::move(n.neu));
      }
    }
    notizen_.clear();
    // A statement that failed or a savepoint rolled back may have undone rows after they were
    // noted: each noted row then takes its content from the tables as they are now. The first
    // note of a row holds its content before the change (nothing touched it earlier), and
    // whatever was undone came back to that or to a later noted content.
    if (zweifel_) leseJetzigenStand(v_, geaendert);
  }
  zweifel_ = false;
  // Rows that end as they began drop out, e.g. a row inserted and deleted again, or changed and
  // changed back.
  std::erase_if(geaendert, [](const Geaendert& g) { return g.alt == g.neu; });
  // With nothing to record no entry is written, yet the transaction counts as sealed.
  if (geaendert.empty() && vorgang_.empty() && zusatz_.empty()) {
    vergiss();
    versiegelt_ = true;
    return;
  }
  ProtokollEintrag e;
  e.vorgang = vorgang_.empty() ? leiteVorgangAb(geaendert) : vorgang_;
  e.angaben = angaben_;
  e.programm = programm_;
  e.benutzer = benutzer_;
  if (!geaendert.empty()) {
    // What the entry is about: the first journal line, else the first row.
    const Geaendert* haupt = &geaendert.front();
    for (const Geaendert& g : geaendert)
      if (std::string_view(g.t->name) == "journal") {
        haupt = &g;
        break;
      }
    e.tabelle = haupt->t->name;
    e.schluessel = leute(*haupt);
  }
  // The row hash covers only the new content; a deleted row gets an empty hash.
  for (const Geaendert& g : geaendert) {
    auto [alt, neu] = unterschied(g);
    e.zeilen.push_back({g.t->name, g.schluessel, std::move(alt), std::move(neu), g.neu ? zeilenHash(*g.neu) : ""});
  }
  // When only extra rows exist, the first one names table and key.
  if (e.tabelle.empty() && !zusatz_.empty()) {
    e.tabelle = zusatz_.front().tabelle;
    e.schluessel = zusatz_.front().schluessel;
  }
  for (ProtokollZeile& z : zusatz_) e.zeilen.push_back(std::move(z));
  schreibeEintrag(v_, e);
  vergiss();
  versiegelt_ = true;
}

// Writes every row of every table, sorted by key, with empty old and new texts and its row hash.
// The details per table give the row count and one hash over all keys and contents, e.g. "journal:
// 3 Zeilen, SHA-256 …".
void Protokoll::beginneMitBestand(std::string_view vorgang, std::vector<ProtokollZeile> zusatz) {
  ProtokollEintrag e;
  e.vorgang = vorgang;
  e.tabelle = kBestandsTabelle;
  e.programm = programm_;
  e.benutzer = benutzer_;
  std::string angaben;
  for (const ProtokollTabelle& t : protokollTabellen()) {
    const std::string k = schluesselAusdruck(t, "");
    std::string sql = "SELECT CAST(" + k + " AS TEXT), lx_inhalt(";
    for (size_t i = 0; i < t.spalten.size(); ++i) sql += std::string(i ? "," : "") + t.spalten[i];
    sql += std::string(") FROM ") + t.schema + "." + t.name + " ORDER BY " + k;
    Anweisung a(v_, sql);
    Sha256 gesamt;
    int64_t n = 0;
    while (a.schritt()) {
      const std::string inhalt = a.text(1);
      e.zeilen.push_back({t.name, a.text(0), "", "", zeilenHash(inhalt)});
      gesamt.teil(a.text(0)).teil(inhalt);
      ++n;
    }
    angaben += (angaben.empty() ? "" : "; ") + std::string(t.name) + ": " + std::to_string(n) + " Zeilen, SHA-256 " +
               gesamt.hexwert();
  }
  e.angaben = angaben;
  for (ProtokollZeile& z : zusatz) e.zeilen.push_back(std::move(z));
  schreibeEintrag(v_, e);
  versiegelt_ = true;
}

// Calls f for each entry in ascending Nr until f returns false. The same entry object is refilled
// for each row, so f must copy whatever it keeps.
void Protokoll::durchlaufe(const std::function<bool(const ProtokollEintrag&)>& f) const {
  Anweisung a(v_, std::string("SELECT Nr, ZeitUTC, ZeitLokal, Vorgang, Tabelle, Schluessel, Programm, Benutzer, "
                              "Angaben, VorHash, Hash, Zeilen FROM ") + kProtokollSchema + ".protokoll ORDER BY Nr");
  // One entry filled again for every row: its strings keep their memory from entry to entry.
  ProtokollEintrag e;
  while (a.schritt()) {
    e.nr = a.zahl(0);
    e.zeitUtc.assign(a.textSicht(1));
    e.zeitLokal.assign(a.textSicht(2));
    e.vorgang.assign(a.textSicht(3));
    e.tabelle.assign(a.textSicht(4));
    e.schluessel.assign(a.textSicht(5));
    e.programm.assign(a.textSicht(6));
    e.benutzer.assign(a.textSicht(7));
    e.angaben.assign(a.textSicht(8));
    e.vorHash.assign(a.textSicht(9));
    e.hash.assign(a.textSicht(10));
    ausZeilenText(a.textSicht(11), e.zeilen);
    if (!f(e)) return;
  }
}

// Walks two cursors ordered by Nr: rows whose Nr has no entry are skipped, and the rest are
// gathered into their entry. The stored hashes are carried over unchanged.
void Protokoll::uebernimmAlteTabellen(Verbindung& v, const std::string& schema) {
  // The former layout: the entries in "protokoll", their rows in "protokollzeile".
  Anweisung a(v, "SELECT Nr, ZeitUTC, ZeitLokal, Vorgang, Tabelle, Schluessel, Programm, Benutzer, Angaben, "
                 "VorHash, Hash FROM " + schema + ".protokoll ORDER BY Nr");
  Anweisung z(v, "SELECT Nr, Tabelle, Schluessel, Alt, Neu, Hash FROM " + schema + ".protokollzeile ORDER BY Nr, Lfd");
  Anweisung neu(v, std::string("INSERT INTO ") + kProtokollSchema +
                       ".protokoll VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)");
  bool zeileDa = z.schritt();
  while (a.schritt()) {
    const int64_t nr = a.zahl(0);
    std::vector<ProtokollZeile> zeilen;
    while (zeileDa && z.zahl(0) < nr) zeileDa = z.schritt();
    while (zeileDa && z.zahl(0) == nr) {
      zeilen.push_back({z.text(1), z.text(2), z.text(3), z.text(4), z.text(5)});
      zeileDa = z.schritt();
    }
    neu.bindeZahl(1, nr);
    // Columns 1 to 10 of the SELECT go to parameters 2 to 11; NULL columns are stored as empty
    // text.
    for (int i = 1; i < 11; ++i) {
      if (a.istLeer(i)) neu.bindeText(i + 1, "");
      else neu.bindeSchluessel(i + 1, a.text(i));
    }
    neu.bindeText(12, zeilenText(zeilen));
    neu.ausfuehren();
  }
}

}  // namespace lx
