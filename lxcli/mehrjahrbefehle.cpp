// mehrjahr, vorjahre and the multi-year tables of zeige: the tables of the years before, built
// and read as the main menu and the prior-years window do.
#include <ostream>

#include "app/rueckfrage.h"
#include "befehle.h"
#include "data/buecher.h"
#include "data/passwort.h"
#include "data/text.h"
#include "gespraech.h"
#include "maintenance/mehrjahr.h"
#include "maintenance/vorjahre.h"

namespace lxcli {
namespace {

using lx::Fehler;

constexpr const char* kFehlt = "Knt9plan.db(f) u. Journal9 fehlt !";

void zeile(std::ostream& aus, const std::vector<std::string>& felder) {
  for (size_t i = 0; i < felder.size(); ++i) {
    if (i) aus << '\t';
    for (char c : felder[i]) aus << (c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
  }
  aus << '\n';
}

}  // namespace

int mehrjahr(const std::vector<std::string>& a, Umgebung& u) {
  if (!a.empty()) return falscherAufruf(u, "mehrjahr");
  Gespraech r(u.aus);
  const std::string passwort = lx::tabellenpasswort(lx::IniDatei(u.verzeichnis));
  lx::erzeugeMehrjahrestabellen(u.verzeichnis, passwort, lx::Datum::heute().jahr(), r,
                                [&](const std::string& status) { u.aus << status << "\n"; });
  return 0;
}

int vorjahre(const std::vector<std::string>& a, Umgebung& u) {
  constexpr const char* kAufruf = "vorjahre KNR [--suche TEXT]";
  const bool mitSuche = a.size() == 3 && a[1] == "--suche";
  if (a.size() != 1 && !mitSuche) return falscherAufruf(u, kAufruf);
  const std::string passwort = lx::tabellenpasswort(lx::IniDatei(u.verzeichnis));
  lx::Buecher b(u.verzeichnis, passwort);
  lx::Vorjahre v([&](std::string_view t) { return b.kontenplan().findeAnfang(t, true); }, u.verzeichnis);
  if (!v.oeffne(passwort)) {
    u.fehler << kFehlt << "\n";
    return 1;
  }
  v.setzeKonto(lx::grossSchreiben(a[0]));  // the account field takes upper case only
  // The rows as the window shows them: the oldest year at the top, the current one at the bottom.
  for (auto it = v.jahre().rbegin(); it != v.jahre().rend(); ++it) u.aus << it->jahr << "\t" << it->wert << "\n";
  u.aus << "Hochrechnung bis Jahresende\t" << v.hochrechnung() << "\n";
  if (!mitSuche) return 0;
  v.geheZurLetzten();
  const bool gefunden = v.suche(lx::grossSchreiben(a[2]));
  if (!gefunden) {
    u.fehler << "Keine Zeile der alten Journale enthält \"" << a[2] << "\".\n";
    return 1;
  }
  zeile(u.aus, lx::vorjahreSpalten());
  zeile(u.aus, lx::rasterText(v.zeile(*v.aktuell())));
  return 0;
}

void zeigeMehrjahr(const std::filesystem::path& verzeichnis, const std::string& tabelle, std::ostream& aus) {
  const lx::Mehrjahrestabellen t(verzeichnis, lx::tabellenpasswort(lx::IniDatei(verzeichnis)));
  if (tabelle == "knt9plan") {
    zeile(aus, lx::knt9Felder());
    t.durchlaufeKontenplan([&](const lx::Knt9Zeile& z) {
      zeile(aus, lx::alsText(z));
      return true;
    });
  } else {
    zeile(aus, lx::journal9Felder());
    t.durchlaufeJournal([&](const lx::Journal9Zeile& z) {
      zeile(aus, lx::alsText(z));
      return true;
    });
  }
}

}  // namespace lxcli
