#include "data/salz.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data/dateien.h"
#include "data/datenbank.h"
#include "data/vorgang.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

constexpr const char* kNeu = "salzneu";  // schema of the new file while it is filled

// The CREATE statement of the old file, made to create the same object in the new one; empty
// for anything but our tables and indices.
std::string imNeuen(const std::string& sql) {
  for (const char* anfang : {"CREATE TABLE ", "CREATE INDEX ", "CREATE UNIQUE INDEX "}) {
    const std::string a = anfang;
    if (sql.compare(0, a.size(), a) == 0) return a + kNeu + "." + sql.substr(a.size());
  }
  return {};
}

// Copies schema and rows of the table file into the new file, in one transaction.
void kopiere(Verbindung& v, const std::string& schema) {
  std::vector<std::pair<std::string, std::string>> objekte;  // type, sql
  {
    Anweisung a(v, "SELECT type, name, sql FROM " + schema +
                       ".sqlite_master WHERE sql IS NOT NULL ORDER BY type = 'table' DESC, rowid");
    while (a.schritt()) {
      const std::string sql = imNeuen(a.text(2));
      if (sql.empty()) throw Fehler("unbekanntes Objekt " + a.text(1));
      objekte.emplace_back(a.text(0) == "table" ? a.text(1) : std::string(), sql);
    }
  }
  v.fuehreAus("BEGIN");
  try {
    for (const auto& [tabelle, sql] : objekte) v.fuehreAus(sql);
    for (const auto& [tabelle, sql] : objekte)
      if (!tabelle.empty())
        v.fuehreAus("INSERT INTO " + std::string(kNeu) + ".\"" + tabelle + "\" SELECT * FROM " + schema + ".\"" +
                    tabelle + "\"");
    for (const char* pragma : {"application_id", "user_version"})
      v.fuehreAus("PRAGMA " + std::string(kNeu) + "." + pragma + " = " +
                  std::to_string(v.einzelwert("PRAGMA " + schema + "." + pragma)));
    v.fuehreAus("COMMIT");
  } catch (...) {
    try {
      v.fuehreAus("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
}

}  // namespace

std::optional<Salz> leseSalz(const fs::path& datei) {
  std::ifstream ein(datei, std::ios::binary);
  Salz s;
  if (!ein.read(reinterpret_cast<char*>(s.data()), s.size())) return std::nullopt;
  return s;
}

void entferneSalzReste(const fs::path& datei) {
  const std::string neu = datei.string() + kSalzEndung;
  entferneRest(neu + "-journal");
  entferneRest(neu);
}

bool gibGemeinsamesSalz(Verbindung& v, std::string_view schemaName, const fs::path& datei,
                        std::string_view passwort) {
  const std::string schema(schemaName);
  entferneSalzReste(datei);
  // The new file takes the table's place as one change of the books (vorgang.h): a crash leaves
  // the old or the new file, both whole.
  std::optional<Vorgang> vorgang;
  bool angehaengt = false;
  try {
    vorgang.emplace(datei.parent_path());
    const fs::path neu = vorgang->neueFassung(datei);
    // The connection was opened without the right to create files: an empty file is an empty
    // database to the engine. The new file is made here, by this program alone and with the
    // table's permission bits.
    ::close(legeNeueDateiAn(neu, datei));
    v.haengeAnMitHauptschluessel(neu, kNeu, false);
    angehaengt = true;
    kopiere(v, schema);
    v.haengeAb(kNeu);
    angehaengt = false;
  } catch (const Fehler&) {
    if (angehaengt) {
      try {
        v.haengeAb(kNeu);
      } catch (const Fehler&) {
      }
    }
    if (vorgang) {
      try {
        vorgang->verwirf();
      } catch (const Fehler&) {
      }
    }
    return false;
  }
  // The engine synced the new file at its commit; the change makes it the table.
  v.haengeAb(schema);
  bool gelungen = true;
  try {
    vorgang->schliesseAb();
  } catch (const Fehler&) {
    // Recorded as done but not yet in place: the books must not go on with the old file, whose
    // changes the next opening would drop for the new one.
    if (vorgangOffen(datei.parent_path())) throw;
    gelungen = false;  // undone: the old file is still the table
  }
  if (gelungen) v.haengeAnMitHauptschluessel(datei, schema, false);
  else v.haengeAn(datei, schema, passwort, false);
  return gelungen;
}

}  // namespace lx
