// "sicherung anlegen|liste|zurueck NAME": backups of the books.
#include <ostream>

#include "befehle.h"
#include "data/buecher.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "data/sicherung.h"

namespace lxcli {

namespace {
std::string mitGroesse(const lx::Sicherungsstand& s) {
  return s.name + "\t" + s.zeit + "\t" + std::to_string(s.groesse) + " Bytes";
}
}  // namespace

int sicherung(const std::vector<std::string>& a, Umgebung& u) {
  constexpr const char* kAufruf = "sicherung anlegen|liste|zurueck NAME";
  if (a.size() == 1 && a[0] == "liste") {
    for (const auto& s : lx::sicherungen(u.verzeichnis)) u.aus << mitGroesse(s) << "\n";
    return 0;
  }
  if (a.size() == 1 && a[0] == "anlegen") {
    lx::Buecher b(u.verzeichnis, lx::tabellenpasswort(lx::IniDatei(u.verzeichnis)));
    const auto s = lx::legeSicherungAn(b);
    u.aus << "Sicherung \"" << s.name << "\" angelegt in \"" << (lx::sicherungsordner(u.verzeichnis) / s.name).string()
          << "\".\n";
    return 0;
  }
  if (a.size() == 2 && a[0] == "zurueck") {
    // Also books that do not open (a table missing or damaged, the settings damaged) are
    // restored; their state before is then kept as files.
    const auto w = lx::stelleWiederHer(u.verzeichnis, a[1]);
    if (w.beiseite.empty())
      u.aus << "Der bisherige Stand ist gesichert als \"" << w.vorher << "\".\n";
    else
      u.aus << "Die Bücher ließen sich nicht öffnen (" << w.grund << "). Ihr bisheriger Stand liegt unverändert als "
            << "Dateien in \"" << w.beiseite.string() << "\".\n";
    u.aus << "Die Bücher sind auf den Stand der Sicherung \"" << a[1] << "\" zurückgesetzt.\n";
    return 0;
  }
  return falscherAufruf(u, kAufruf);
}

}  // namespace lxcli
