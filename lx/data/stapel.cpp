#include "data/stapel.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <system_error>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/dateikopie.h"
#include "data/inidatei.h"
#include "data/vorgang.h"
#include "data/systemfehler.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

constexpr const char* kSchema = "stapel";
constexpr int64_t kStapelCache = -262144;  // KiB per table file: a busy year's tables whole
// The files beside the tables that commands of a run write.
constexpr const char* kGeschuetzt[] = {"Talpo.Ini", "vorlagen.txt"};

fs::path kopieVon(const fs::path& datei) { return datei.string() + kStapelEndung; }

void entferneKopien(const fs::path& verzeichnis) {
  for (const char* name : kGeschuetzt) entferneRest(kopieVon(findeDatei(verzeichnis, name)));
  synchronisiereVerzeichnis(verzeichnis);
}

void entferneStapel(const fs::path& verzeichnis) {
  const fs::path stapel = verzeichnis / kStapelDatei;
  entferneRest(stapel);
  entferneRest(stapel.string() + "-journal");
  synchronisiereVerzeichnis(verzeichnis);
}

// What a run of an older version of the program left: its own list of copied files.
// Puts every listed file back as it was before the run; repeatable after an interruption
// (a file whose copy is gone was put back already).
void stelleZurueck(Verbindung& v, const std::string& schema, const fs::path& verzeichnis) {
  Anweisung a(v, "SELECT Name, Vorhanden FROM " + schema + ".dateien");
  while (a.schritt()) {
    const fs::path datei = findeDatei(verzeichnis, a.text(0));
    std::error_code ec;
    if (a.zahl(1)) {
      if (vorhanden(kopieVon(datei))) fs::rename(kopieVon(datei), datei, ec);
    } else {
      fs::remove(datei, ec);
    }
    if (ec)
      throw Fehler("Die Datei \"" + datei.filename().string() + "\" kann nicht zurückgestellt werden (" +
                   systemursache(ec) + ").");
  }
  synchronisiereVerzeichnis(verzeichnis);
}

}  // namespace

Stapel::Stapel(Buecher& b) : b_(b) {
  const fs::path& dir = b.verzeichnis();
  const fs::path stapel = dir / kStapelDatei;
  entferneStapel(dir);
  vorgang_ = std::make_unique<Vorgang>(dir);
  try {
    for (const char* name : kGeschuetzt) {
      const fs::path datei = findeDatei(dir, name);
      try {
        vorgang_->bewahre(datei);
      } catch (const fs::filesystem_error& e) {
        throw Fehler("Die Datei \"" + datei.filename().string() + "\" kann vor dem Skript nicht gesichert werden (" +
                     ursache(e.code()) + ").");
      }
    }
    vorgang_->legeEntscheidungAn(stapel);
    b.verbindung().haengeAn(stapel, kSchema, "", false);
    // Every page the run changes stays in memory until its commit: a page written out in the
    // middle would be written, encrypted and read back again.
    for (size_t i = 0; i < std::size(kTabellenSchemata); ++i) {
      const std::string s = kTabellenSchemata[i];
      cache_[i] = b.verbindung().einzelwert("PRAGMA " + s + ".cache_size");
      b.verbindung().fuehreAus("PRAGMA " + s + ".cache_size = " + std::to_string(kStapelCache));
    }
    b.verbindung().fuehreAus("BEGIN IMMEDIATE");
    b.setzeStapel(true);
  } catch (...) {
    try {
      b.verbindung().haengeAb(kSchema);
    } catch (...) {
    }
    try {
      vorgang_->verwirf();
    } catch (...) {
      // The next opening of the books undoes it.
    }
    throw;
  }
  offen_ = true;
}

Stapel::~Stapel() {
  if (!offen_) return;
  try {
    verwirf();
  } catch (...) {
    // What is left is finished at the next opening of the books.
  }
}

void Stapel::bestaetige() {
  Verbindung& v = b_.verbindung();
  // A change that failed halfway has left its part in the transaction.
  if (b_.stapelVerdorben()) {
    verwirf();
    throw Fehler("Eine Änderung des Skripts ist gescheitert; das Skript wurde nicht übernommen.");
  }
  b_.setzeStapel(false);
  b_.protokoll().versiegle();  // what no change of the run has logged yet
  v.fuehreAus(std::string("UPDATE ") + kSchema + ".stand SET Fertig = 1");
  v.fuehreAus("COMMIT");  // tables and flag together: from here on the run holds
  offen_ = false;
  stelleCacheZurueck();
  v.haengeAb(kSchema);
  vorgang_->schliesseAb();
}

void Stapel::verwirf() {
  Verbindung& v = b_.verbindung();
  offen_ = false;
  b_.setzeStapel(false);
  try {
    v.fuehreAus("ROLLBACK");
  } catch (...) {
    // The engine may have ended the transaction itself after a failure.
  }
  b_.journal().ladeReihenfolge();
  b_.journal1().ladeReihenfolge();
  stelleCacheZurueck();
  v.haengeAb(kSchema);
  vorgang_->verwirf();
}

void Stapel::stelleCacheZurueck() {
  for (size_t i = 0; i < std::size(kTabellenSchemata); ++i)
    b_.verbindung().fuehreAus("PRAGMA " + std::string(kTabellenSchemata[i]) + ".cache_size = " +
                              std::to_string(cache_[i]));
}

void setzeStapelFort(const fs::path& verzeichnis) {
  const fs::path stapel = verzeichnis / kStapelDatei;
  if (!vorhanden(stapel)) {
    bool kopien = false;
    for (const char* name : kGeschuetzt) kopien |= vorhanden(kopieVon(findeDatei(verzeichnis, name)));
    if (kopien) {
      const BuecherSperre sperre(verzeichnis);
      entferneKopien(verzeichnis);
    }
    return;
  }
  const BuecherSperre sperre(verzeichnis);
  {
    // Opened alone, the engine settles its journal against the run's super-journal: still
    // there, the commit did not happen and the flag is rolled back. A flag database without its
    // table ended while it was being made: nothing of the run happened yet. One that cannot be
    // read at all stops here (Fehler): without it nothing is decided.
    Verbindung s(stapel, "", false);
    const bool vollstaendig =
        s.einzelwert("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('stand', 'dateien')") == 2;
    if (vollstaendig && s.einzelwert("SELECT Fertig FROM stand") != 1) stelleZurueck(s, "main", verzeichnis);
  }
  entferneKopien(verzeichnis);
  entferneStapel(verzeichnis);
}

}  // namespace lx
