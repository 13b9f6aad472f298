// "uebersicht": the year at a glance, as the overview window shows it: its figures as
// tab-separated lines for scripts, or with "--pdf" its printed page with the charts.
#include <charconv>
#include <optional>
#include <ostream>

#include "befehle.h"
#include "data/buecher.h"
#include "data/passwort.h"
#include "uebersicht/uebersicht.h"

namespace lxcli {
namespace fs = std::filesystem;

int uebersicht(const std::vector<std::string>& a, Umgebung& u) {
  constexpr const char* kAufruf = "uebersicht [--jahr J] [--kennung K]... [--monatlich|--quartal] [--pdf DATEI]";
  lx::UebersichtWahl wahl;
  std::optional<std::string> pdf;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only one of --monatlich and --quartal may be given.
    if (a[i] == "--monatlich" || a[i] == "--quartal") {
      if (wahl.monatlich) return falscherAufruf(u, kAufruf);
      wahl.monatlich = a[i] == "--monatlich";
    } else if (a[i] == "--pdf" && !pdf && i + 1 < a.size()) {
      pdf = a[++i];
    } else if (a[i] == "--jahr" && !wahl.jahr && i + 1 < a.size()) {
      const std::string& t = a[++i];
      int jahr = 0;
      // The whole text must be consumed: "2026x" and "+2026" are refused, as is any year outside 1
      // to 9998.
      const auto [ende, fehler] = std::from_chars(t.data(), t.data() + t.size(), jahr);
      if (fehler != std::errc() || ende != t.data() + t.size() || jahr < 1 || jahr > 9998)
        return falscherAufruf(u, kAufruf);
      wahl.jahr = jahr;
    } else if (a[i] == "--kennung" && i + 1 < a.size()) {
      // --kennung may repeat; the list exists only once one is given, so without any the choice
      // stays empty.
      if (!wahl.kennungen) wahl.kennungen.emplace();
      wahl.kennungen->push_back(a[++i]);
    } else {
      return falscherAufruf(u, kAufruf);
    }
  }
  // Checked before the books are opened, so a program without a PDF writer fails before doing any
  // work.
  if (pdf && !u.uebersichtPdf) throw lx::Fehler("Dieses Programm schreibt keine PDF-Dateien.");
  const lx::IniDatei ini(u.verzeichnis);
  std::optional<lx::Buecher> eigene;
  // Same borrowing as the other commands: the environment's books if present, else books owned
  // here until return.
  if (!u.buecher) eigene.emplace(u.verzeichnis, lx::tabellenpasswort(ini));
  lx::Buecher& b = u.buecher ? *u.buecher : *eigene;
  const lx::Uebersicht ue = lx::uebersicht(b, ini, wahl);
  if (pdf) {
    const fs::path ziel = fs::absolute(u.verzeichnis / *pdf);
    if (!u.uebersichtPdf(ue, ziel)) throw lx::Fehler("Die Datei \"" + ziel.string() + "\" kann nicht geschrieben werden.");
    return 0;
  }
  for (const std::string& zeile : lx::uebersichtTabelle(ue)) u.aus << zeile << "\n";
  return 0;
}

}  // namespace lxcli
