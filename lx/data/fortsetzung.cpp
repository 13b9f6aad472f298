/*
 * Settles what interrupted multi-file operations left in the folder of the books, in a fixed
 * order: a restore, then a pending operation, a password change, a script run, and the salt
 * leftovers of each table. setzeUnterbrochenesFort also clears build leftovers, while
 * setzeVorgaengeFort acts only when a marker exists and takes the lock itself.
 */
#include "data/fortsetzung.h"

#include <system_error>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/reste.h"
#include "data/salz.h"
#include "data/sicherung.h"
#include "data/sperre.h"
#include "data/stapel.h"
#include "data/umschluesselung.h"
#include "data/vorgang.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

constexpr const char* kTabellen[] = {kJournalDatei, kKontenplanDatei, kKontenDatei, kJournal1Datei};

bool dateienFort(const fs::path& verzeichnis) {
  bool einstellungen = vollendeWiederherstellung(verzeichnis);
  // The |= operator, unlike ||, lets setzeVorgangFort run even when the restore already replaced
  // the settings.
  einstellungen |= setzeVorgangFort(verzeichnis);
  setzeUmschluesselungFort(verzeichnis);
  setzeStapelFort(verzeichnis);
  for (const char* t : kTabellen) entferneSalzReste(findeDatei(verzeichnis, t));
  return einstellungen;
}

}  // namespace

bool unterbrochenerVorgang(const fs::path& verzeichnis) {
  return wiederherstellungOffen(verzeichnis) || vorgangOffen(verzeichnis) ||
         vorhanden(verzeichnis / kUmschluesselungsDatei) || vorhanden(verzeichnis / kStapelDatei);
}

bool setzeUnterbrochenesFort(const fs::path& verzeichnis) {
  const bool einstellungen = dateienFort(verzeichnis);
  raeumeResteAuf(verzeichnis);
  return einstellungen;
}

void setzeVorgaengeFort(const fs::path& verzeichnis) {
  // The marker check only tests fixed names, so the lock is taken only when there is work to do.
  if (!unterbrochenerVorgang(verzeichnis)) return;
  const BuecherSperre sperre(verzeichnis);
  dateienFort(verzeichnis);
}

}  // namespace lx
