#include "data/buecher.h"
#include "data/dateisatz.h"
#include "data/fortsetzung.h"

#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

#include "data/inidatei.h"
#include "data/passwort.h"
#include "data/reste.h"
#include "data/salz.h"
#include "data/stapel.h"
#include "data/sicherung.h"
#include "data/superjournal.h"
#include "data/text.h"
#include "data/umschluesselung.h"
#include "data/vorgang.h"
#include "protokoll/einstellungsprotokoll.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

constexpr int64_t kAnwendungsKennung = 0x4C58424B;  // "LXBK": a table of these books
constexpr int64_t kSchemaVersion = 1;

struct Tabelle {
  const char* datei;
  const char* schema;
  const char* name;  // table inside the file
};
constexpr Tabelle kTabellen[] = {
    {kJournalDatei, "main", "journal"},
    {kKontenplanDatei, "kntplan", "kntplan"},
    {kKontenDatei, "konten", "konten"},
    {kJournal1Datei, "journal1", "journal"},
};

std::string anzeige(const fs::path& verzeichnis) {
  return verzeichnis.empty() ? fs::current_path().string() : fs::absolute(verzeichnis).string();
}

// Each file must carry our mark and its table.
void pruefe(Verbindung& v, const Tabelle& t, const fs::path& datei) {
  const std::string s = t.schema;
  const bool unsere = v.einzelwert("PRAGMA " + s + ".application_id") == kAnwendungsKennung &&
                      v.einzelwert("SELECT count(*) FROM " + s + ".sqlite_master WHERE type='table' AND name='" +
                                   t.name + "'") == 1;
  if (!unsere) throw Fehler("Die Datei \"" + datei.filename().string() + "\" ist keine Tabelle dieses Programms.");
  if (v.einzelwert("PRAGMA " + s + ".user_version") > kSchemaVersion)
    throw Fehler("Die Tabelle \"" + datei.filename().string() +
                 "\" stammt von einer neueren Programmversion und kann nicht geöffnet werden.");
}

void richteEin(Verbindung& v) {
  v.fuehreAus("PRAGMA cache_size = -8000");
  v.fuehreAus("PRAGMA locking_mode = EXCLUSIVE");
}

}  // namespace

Buecher::Buecher(const fs::path& verzeichnis, std::string_view passwort)
    : Buecher(verzeichnis, passwort, true) {}

Buecher::Buecher(const fs::path& verzeichnis, std::string_view passwortGegeben, bool fortsetzen)
    : verzeichnis_(verzeichnis) {
  std::string passwort(passwortGegeben);
  // What an operation that a crash interrupted left is settled before a table is read, all in
  // one place (fortsetzung.h); when that put another settings file in place, its table password
  // counts. With a marker it runs before the tables are looked for (it may put them back), else
  // once the books are locked. (Not while a change itself opens the books: fortsetzen is then
  // false; only a restore of an older version is finished then.)
  bool einstellungen = false, fortgesetzt = false;
  if (fortsetzen && unterbrochenerVorgang(verzeichnis)) {
    sperre_.emplace(verzeichnis);
    einstellungen = setzeUnterbrochenesFort(verzeichnis);
    fortgesetzt = true;
  } else if (!fortsetzen && wiederherstellungOffen(verzeichnis)) {
    sperre_.emplace(verzeichnis);
    einstellungen = vollendeWiederherstellung(verzeichnis);
  }
  fs::path dateien[4];
  for (int i = 0; i < 4; ++i) {
    dateien[i] = findeDatei(verzeichnis, kTabellen[i].datei);
    std::error_code ec;
    if (!fs::is_regular_file(dateien[i], ec))
      throw Fehler(std::string("Die Tabelle \"") + kTabellen[i].datei + "\" fehlt im Verzeichnis \"" +
                   anzeige(verzeichnis) + "\".");
  }
  if (!sperre_) sperre_.emplace(verzeichnis);
  if (fortsetzen && !fortgesetzt) einstellungen |= setzeUnterbrochenesFort(verzeichnis);
  if (einstellungen) passwort = tabellenpasswort(IniDatei(verzeichnis));
  v_ = std::make_unique<Verbindung>(dateien[0], passwort, false);
  pruefe(*v_, kTabellen[0], dateien[0]);
  // Tables with the salt of journal.DB take its derived key (salz.h); others derive their own.
  const std::optional<Salz> hauptsalz = passwort.empty() ? std::nullopt : leseSalz(dateien[0]);
  bool eigenesSalz[4] = {};
  for (int i = 1; i < 4; ++i) {
    eigenesSalz[i] = !hauptsalz || leseSalz(dateien[i]) != hauptsalz;
    if (eigenesSalz[i]) v_->haengeAn(dateien[i], kTabellen[i].schema, passwort, false);
    else v_->haengeAnMitHauptschluessel(dateien[i], kTabellen[i].schema, false);
    pruefe(*v_, kTabellen[i], dateien[i]);
  }
  if (fortsetzen && hauptsalz)
    for (int i = 1; i < 4; ++i)
      if (eigenesSalz[i]) gibGemeinsamesSalz(*v_, kTabellen[i].schema, dateien[i], passwort);
  if (fortsetzen) {
    Konten::ergaenzeSummenIndex(*v_);
    Journal::ergaenzeSummenIndex(*v_, "main");
  }
  // The log is made (for books without one) before the connection keeps its locks for good. A
  // log that an older version kept in a file of its own is read there first, so that the engine
  // plays back a rollback journal a crash left beside it (never removed unread).
  oeffneProtokoll(verzeichnis, passwort, hauptsalz);
  // Every table has been read, so the engine has rolled back what a crash left half-done; a
  // super-journal that no journal names any more goes.
  entferneVerwaisteSuperjournale(dateien[0]);
  richteEin(*v_);
  journal_ = std::make_unique<Journal>(*v_, "main");
  journal1_ = std::make_unique<Journal>(*v_, "journal1");
  kontenplan_ = std::make_unique<Kontenplan>(*v_);
  konten_ = std::make_unique<Konten>(*v_);
  // A VAT closing of an older version killed between its files and its commit: prepared
  // closing lines (booking number -2) stand in the journal exactly when it committed.
  if (fortsetzen)
    setzeDateisatzFort(verzeichnis, kUstAbschlussMarke, [&] { return journal_->findeBnr(-2).has_value(); });
  // A setting changed since the last logged one (a crash right after writing Talpo.Ini, or
  // another program) gets its entry now.
  if (fortsetzen) {
    try {
      protokolliereEinstellungen(*this);
    } catch (const Fehler&) {
      // An unreadable settings file: the books open, the change is logged once it reads again.
    }
  }
}

Buecher::~Buecher() = default;

// Books made before the log get it at their first opening, starting with an entry that records
// their state; so does a log whose first entry a crash prevented. A log kept in a file of its
// own moves into journal.DB in one transaction (a crash leaves it where it was); the file goes
// once the move is committed.
void Buecher::oeffneProtokoll(const fs::path& verzeichnis, const std::string& passwort,
                              const std::optional<Salz>& hauptsalz) {
  const fs::path alteDatei = findeDatei(verzeichnis, kProtokollDatei);
  std::error_code ec;
  const bool alteDa = fs::is_regular_file(fs::symlink_status(alteDatei, ec));
  if (!Protokoll::hatTabelle(*v_)) {
    const bool angehaengt = alteDa && fs::file_size(alteDatei, ec) > 0;
    if (angehaengt) {
      if (hauptsalz && leseSalz(alteDatei) == hauptsalz) v_->haengeAnMitHauptschluessel(alteDatei, "altprotokoll", false);
      else v_->haengeAn(alteDatei, "altprotokoll", passwort, false);
    }
    const auto abhaengen = [&] {
      if (angehaengt) v_->haengeAb("altprotokoll");
    };
    v_->fuehreAus("BEGIN IMMEDIATE");
    try {
      Protokoll::legeAn(*v_);
      if (angehaengt && v_->einzelwert("SELECT count(*) FROM altprotokoll.sqlite_master WHERE type='table' AND "
                                       "name='protokoll'") == 1)
        Protokoll::uebernimmAlteTabellen(*v_, "altprotokoll");
      v_->fuehreAus("COMMIT");
    } catch (...) {
      try {
        v_->fuehreAus("ROLLBACK");
        abhaengen();
      } catch (...) {
      }
      throw;
    }
    abhaengen();
  }
  // The former file is a copy of what journal.DB holds now: it goes.
  if (alteDa) {
    fs::remove(alteDatei, ec);
    fs::remove(alteDatei.string() + "-journal", ec);
    synchronisiereVerzeichnis(verzeichnis.empty() ? fs::path(".") : verzeichnis);
  }
  legeEinstellungsstandAn(*v_);
  protokoll_ = std::make_unique<Protokoll>(*v_);
  const fs::path vermerkDatei = findeDatei(verzeichnis, kProtokollVermerk);
  std::string vermerk;
  if (fs::is_regular_file(vermerkDatei, ec)) vermerk = trimme(leseDatei(vermerkDatei));
  if (protokoll_->leer()) {
    // The settings that change results belong to the state the log starts from.
    Einstellungsstand einstellungen;
    try {
      einstellungen = ergebnisEinstellungen(IniDatei(verzeichnis));
    } catch (const Fehler&) {
      // An unreadable settings file is logged once it reads again (protokolliereEinstellungen).
    }
    v_->fuehreAus("BEGIN");
    try {
      protokoll_->beginneMitBestand(vermerk.empty() ? "Protokollbeginn" : vermerk,
                                    einstellungsZeilen({}, einstellungen));
      speichereEinstellungsstand(*v_, einstellungen);
      v_->fuehreAus("COMMIT");
    } catch (...) {
      v_->fuehreAus("ROLLBACK");
      throw;
    }
  } else if (!vermerk.empty()) {
    v_->fuehreAus("BEGIN");
    try {
      protokoll_->setzeVorgang(vermerk);
      protokoll_->versiegle();
      v_->fuehreAus("COMMIT");
    } catch (...) {
      v_->fuehreAus("ROLLBACK");
      throw;
    }
  }
  if (!vermerk.empty() || fs::exists(vermerkDatei, ec)) fs::remove(vermerkDatei, ec);
  v_->setzeVorCommit([this] { protokoll_->versiegle(); });
}

void Buecher::legeAn(const fs::path& verzeichnis, std::string_view passwort) {
  for (const Tabelle& t : kTabellen) {
    std::error_code ec;
    const fs::path vorhanden = findeDatei(verzeichnis, t.datei);
    // A link, also one that points nowhere, would make the engine create the table elsewhere.
    if (fs::is_symlink(fs::symlink_status(vorhanden, ec)))
      throw Fehler("Im Verzeichnis \"" + anzeige(verzeichnis) + "\" ist \"" + vorhanden.filename().string() +
                   "\" ein Verweis auf eine andere Stelle; Bücher werden dort nicht angelegt.");
    if (fs::exists(vorhanden, ec))
      throw Fehler("Im Verzeichnis \"" + anzeige(verzeichnis) + "\" gibt es schon Bücher (\"" +
                   vorhanden.filename().string() + "\"); es wird nichts überschrieben.");
  }
  std::vector<fs::path> angelegt;
  try {
    // The files are made here, each a new one of our own with the permission bits of the folder
    // (a folder kept 700 gets tables of 600); the engine takes an empty file as an empty database.
    for (const Tabelle& t : kTabellen) {
      ::close(legeNeueDateiAn(verzeichnis / t.datei));
      angelegt.push_back(verzeichnis / t.datei);
    }
    Verbindung v(verzeichnis / kTabellen[0].datei, passwort, true);
    // The engine derives the main file's key at its first write; only then can the other
    // tables take it.
    v.fuehreAus("PRAGMA main.application_id = " + std::to_string(kAnwendungsKennung));
    for (int i = 1; i < 4; ++i) {
      // One salt and one derived key for all tables (salz.h).
      if (passwort.empty()) v.haengeAn(verzeichnis / kTabellen[i].datei, kTabellen[i].schema, passwort, true);
      else v.haengeAnMitHauptschluessel(verzeichnis / kTabellen[i].datei, kTabellen[i].schema, true);
    }
    v.fuehreAus("BEGIN");
    Journal::legeAn(v, "main");
    Journal::legeAn(v, "journal1");
    Kontenplan::legeAn(v);
    Konten::legeAn(v);
    for (const Tabelle& t : kTabellen) {
      v.fuehreAus(std::string("PRAGMA ") + t.schema + ".application_id = " + std::to_string(kAnwendungsKennung));
      v.fuehreAus(std::string("PRAGMA ") + t.schema + ".user_version = " + std::to_string(kSchemaVersion));
    }
    v.fuehreAus("COMMIT");
    if (!passwort.empty())
      for (const fs::path& p : angelegt)
        if (leseSalz(p) != leseSalz(angelegt.front()))
          throw Fehler("Die Tabelle \"" + p.filename().string() + "\" wurde nicht verschlüsselt angelegt.");
    // New books have their change log from the start (so they also open in a folder that later
    // becomes read-only).
    const fs::path sperre = verzeichnis / kSperrDatei;
    std::error_code ec;
    const bool sperreDa = fs::exists(fs::symlink_status(sperre, ec));
    Buecher(verzeichnis, passwort);
    if (!sperreDa) fs::remove(sperre, ec);  // new books leave no lock file behind, as before
  } catch (...) {
    std::error_code ec;
    for (const fs::path& p : angelegt) {
      fs::remove(p, ec);
      fs::remove(p.string() + "-journal", ec);
    }
    throw;
  }
}

// Inside a transaction that is already open (a whole script as one step) the change becomes
// a savepoint of it: undone on its own when it fails, committed only with the whole.
Buecher::Transaktion::Transaktion(Buecher& b)
    : b_(b), imStapel_(b.stapel_), innen_(!sqlite3_get_autocommit(b.v_->handle())) {
  if (!imStapel_) b_.v_->fuehreAus(innen_ ? "SAVEPOINT aenderung" : "BEGIN IMMEDIATE");
}

Buecher::Transaktion::~Transaktion() {
  if (!offen_) return;
  if (!innen_ || imStapel_) b_.protokoll_->vergiss();
  if (imStapel_) {
    b_.stapelVerdorben_ = true;
    return;
  }
  try {
    if (innen_) {
      b_.v_->fuehreAus("ROLLBACK TO aenderung");
      b_.v_->fuehreAus("RELEASE aenderung");
    } else {
      b_.v_->fuehreAus("ROLLBACK");
    }
  } catch (...) {
    // A failed statement may already have ended the transaction.
  }
  b_.journal_->ladeReihenfolge();
  b_.journal1_->ladeReihenfolge();
}

void Buecher::Transaktion::bestaetige() {
  // The change and its log entry commit together; a savepoint inside a change leaves the entry
  // to the change around it.
  if (!innen_ || imStapel_) b_.protokoll_->versiegle();
  if (!imStapel_) b_.v_->fuehreAus(innen_ ? "RELEASE aenderung" : "COMMIT");
  offen_ = false;
}

}  // namespace lx
