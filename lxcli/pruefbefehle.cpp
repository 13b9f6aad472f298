// The data check and the ledger export. Neither opens the booking window: lxcli has no journal
// window whose line could differ from the booking window's, so the check posts nothing.
#include <ostream>

#include "befehle.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "gespraech.h"
#include "reports/datenpruefung.h"
#include "reports/hauptbuchexport.h"

namespace lxcli {

int pruefen(const std::vector<std::string>& a, Umgebung& u) {
  if (!a.empty()) return falscherAufruf(u, "pruefen");
  lx::IniDatei ini(u.verzeichnis);
  lx::Buecher buecher(u.verzeichnis, lx::tabellenpasswort(ini));
  Gespraech r(u.aus);
  const lx::Pruefergebnis e =
      lx::datenpruefung(buecher, {u.verzeichnis, lx::ustKonten(ini), lx::Datum::heute()}, r);
  return e.fehler() ? 1 : 0;
}

int exportiere(const std::vector<std::string>& a, Umgebung& u) {
  if (!a.empty()) return falscherAufruf(u, "export");
  lx::IniDatei ini(u.verzeichnis);
  lx::Buecher buecher(u.verzeichnis, lx::tabellenpasswort(ini));
  Gespraech r(u.aus);
  lx::hauptbuchExport(buecher, u.verzeichnis, r);
  return 0;
}

}  // namespace lxcli
