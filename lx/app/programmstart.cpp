#include "app/programmstart.h"

#include <sqlite3.h>

#include "data/dateien.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "data/sicherung.h"

namespace lx {
namespace fs = std::filesystem;

std::string uebergibTabellenpasswort(const fs::path& verzeichnis) {
  sqlite3* db = nullptr;
  bool mitCipher = false;
  if (sqlite3_initialize() == SQLITE_OK && sqlite3_open(":memory:", &db) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK)
      mitCipher = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  if (!mitCipher) throw Fehler("Die Datenbankmaschine (SQLCipher) lässt sich nicht starten.");
  return tabellenpasswort(IniDatei(verzeichnis));
}

Start starteBuecher(const fs::path& verzeichnis, Rueckfrage& r, const Uebergabe& uebergabe) {
  auto s = std::make_unique<Sitzung>();
  s->verzeichnis = verzeichnis;
  try {
    // A settings file that is no text would give every setting its default: stop here.
    IniDatei(verzeichnis).pruefe();
  } catch (const Fehler& e) {
    r.meldung(e.what() + sicherungsHinweis(verzeichnis));
    return {Startergebnis::Abgelehnt, nullptr};
  }
  std::string grund;
  try {
    s->passwort = uebergabe(verzeichnis);
  } catch (const TabellenpasswortBeschaedigt& e) {
    // Not a matter of the network: the message says what is wrong and how to repair it.
    r.meldung(e.what());
    return {Startergebnis::Abgelehnt, nullptr};
  } catch (const Fehler&) {
    if (!r.frage(Frage::LokalVerwenden, kFrageLokal)) return {Startergebnis::Beendet, nullptr};
    try {
      s->passwort = uebergabe(verzeichnis);
    } catch (const Fehler& e) {
      r.meldung(e.what());
      grund = e.what();
    }
  }
  if (grund.empty()) {
    try {
      // The books lock their directory while open; the session keeps its own hold, so that the
      // lock stays when the books are closed and opened again (a new table password).
      s->buecher = std::make_unique<Buecher>(verzeichnis, s->passwort);
      s->sperre = std::make_unique<BuecherSperre>(verzeichnis);
      return {Startergebnis::Bereit, std::move(s)};
    } catch (const Fehler& e) {
      grund = e.what();
    }
  }
  r.meldung(std::string(kZugriffsmeldung) + "\n" + grund + sicherungsHinweis(verzeichnis));
  return {Startergebnis::Abgelehnt, nullptr};
}

}  // namespace lx
