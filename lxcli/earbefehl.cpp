// "ear": the income-expense statement into the working directory, every message on standard
// output. The statement's year is that of the journal's first line, as in the desktop program.
#include <ostream>

#include "befehle.h"
#include "data/buecher.h"
#include "data/passwort.h"
#include "gespraech.h"
#include "reports/earechnung.h"
#include "reports/zeilenziel.h"

namespace lxcli {

int ear(const std::vector<std::string>& a, Umgebung& u) {
  if (!a.empty()) return falscherAufruf(u, "ear");
  lx::IniDatei ini(u.verzeichnis);
  lx::Buecher b(u.verzeichnis, lx::tabellenpasswort(ini));
  Gespraech r(u.aus);
  lx::Textdateien ziel(u.verzeichnis);
  const lx::EaRechnung e = lx::eaRechnung(b, ini, u.verzeichnis, ziel, r);
  return e.mitKennungen ? 0 : 1;
}

}  // namespace lxcli
