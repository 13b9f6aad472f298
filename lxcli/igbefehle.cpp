// "ig": the intra-community acquisitions report, as the main window's menu entry runs it; the
// period mode from the option, else from [Einstellungen] Monatsberechnung.
#include <optional>
#include <ostream>

#include "befehle.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "gespraech.h"
#include "report/berichtsseite.h"
#include "reports/igerwerb.h"

namespace lxcli {
namespace fs = std::filesystem;
using lx::Fehler;

int ig(const std::vector<std::string>& a, Umgebung& u) {
  constexpr const char* kAufruf = "ig [--monatlich|--quartal] [--pdf DATEI]";
  std::optional<bool> monatlich;
  std::optional<std::string> pdf;
  // Only one of the two mode flags may appear, once, so "--monatlich --quartal" is refused.
  // "--pdf" may appear once and needs a following argument; anything else makes the call wrong.
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == "--monatlich" || a[i] == "--quartal") {
      if (monatlich) return falscherAufruf(u, kAufruf);
      monatlich = a[i] == "--monatlich";
    } else if (a[i] == "--pdf" && !pdf && i + 1 < a.size()) {
      pdf = a[++i];
    } else {
      return falscherAufruf(u, kAufruf);
    }
  }
  // The PDF target is resolved before the books are opened; without "--pdf" the path stays empty
  // and is never used.
  const fs::path ziel = pdf ? pdfZiel(u, *pdf) : fs::path();
  const lx::IniDatei ini(u.verzeichnis);
  lx::Buecher b(u.verzeichnis, lx::tabellenpasswort(ini));
  Gespraech r(u.aus);
  lx::Berichtsseite seite = lx::igErwerbSeite();
  // Without a flag, the period mode comes from the settings file. With no flag and a true
  // Monatsberechnung, periods are monthly.
  lx::igErwerb(b.journal(), u.verzeichnis, monatlich.value_or(lx::monatsberechnung(ini)), seite, r);
  if (pdf) {
    // The page is first filled by igErwerb and only then written. A false result becomes an error
    // rather than an exit status of 1.
    if (!u.pdf(seite, ziel)) throw Fehler("Die Datei \"" + ziel.string() + "\" kann nicht geschrieben werden.");
  }
  return 0;
}

}  // namespace lxcli
