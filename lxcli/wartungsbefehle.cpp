// Year and data maintenance: "neues-jahr" sets up the next year's books beside the working
// directory, "umrechnen" makes a converted copy of the books in a sub-directory, "budget"
// overwrites the budgets with the balances. Every message, question and input box is printed,
// one per line.
#include <optional>
#include <ostream>

#include "befehle.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "gespraech.h"
#include "maintenance/budget.h"
#include "maintenance/neuesjahr.h"
#include "maintenance/waehrung.h"

namespace lxcli {

int neuesJahr(const std::vector<std::string>& a, Umgebung& u) {
  constexpr const char* kAufruf =
      "neues-jahr --jahr J [--datum TT.MM.JJJJ] [--saldouebertrag ja|nein] [--ueberschreiben ja|nein]";
  Gespraech r(u.aus);
  r.antworte(lx::Frage::Saldouebertrag, true);
  std::optional<std::string> jahr, datum;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i + 1 >= a.size()) return falscherAufruf(u, kAufruf);
    const std::string& wert = a[++i];
    if (a[i - 1] == "--jahr" && !jahr) jahr = wert;
    else if (a[i - 1] == "--datum" && !datum) datum = wert;
    else if (a[i - 1] == "--saldouebertrag") { if (!jaNeinOption(r, lx::Frage::Saldouebertrag, wert)) return falscherAufruf(u, kAufruf); }
    else if (a[i - 1] == "--ueberschreiben") { if (!jaNeinOption(r, lx::Frage::UeberschreibenBestaetigen, wert)) return falscherAufruf(u, kAufruf); }
    else return falscherAufruf(u, kAufruf);
  }
  if (!jahr) return falscherAufruf(u, kAufruf);
  r.gib(lx::Eingabe::Jahr, *jahr);
  // Without --datum the opening bookings are dated 1 January of the new year.
  r.gib(lx::Eingabe::Datum, datum.value_or("01.01." + *jahr));
  lx::IniDatei ini(u.verzeichnis);
  const std::string passwort = lx::tabellenpasswort(ini);
  lx::Buecher b(u.verzeichnis, passwort);
  return lx::richteNeuesJahrEin(b, passwort, r, false, lx::Datum::heute()) ? 0 : 1;
}

int umrechnen(const std::vector<std::string>& a, Umgebung& u) {
  constexpr const char* kAufruf = "umrechnen --einheit TEXT (--mal|--durch) --kurs K [--ueberschreiben ja|nein]";
  Gespraech r(u.aus);
  std::optional<std::string> einheit, kurs;
  std::optional<bool> mal;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] == "--mal" || a[i] == "--durch") && !mal) {
      mal = a[i] == "--mal";
      continue;
    }
    if (i + 1 >= a.size()) return falscherAufruf(u, kAufruf);
    const std::string& wert = a[++i];
    if (a[i - 1] == "--einheit" && !einheit) einheit = wert;
    else if (a[i - 1] == "--kurs" && !kurs) kurs = wert;
    else if (a[i - 1] == "--ueberschreiben") { if (!jaNeinOption(r, lx::Frage::UeberschreibenBestaetigen, wert)) return falscherAufruf(u, kAufruf); }
    else return falscherAufruf(u, kAufruf);
  }
  if (!einheit || !kurs || !mal) return falscherAufruf(u, kAufruf);
  lx::IniDatei ini(u.verzeichnis);
  const std::string passwort = lx::tabellenpasswort(ini);
  lx::Buecher b(u.verzeichnis, passwort);
  // Each lxcli run starts afresh, as the program after a restart: no line was inserted in it.
  if (!lx::pruefeVorUmrechnung(b.journal(), false, r)) return 1;
  // The window keeps its values in the settings; so do the options, once they are checked.
  const lx::Umrechnung umrechnung{*einheit, *mal, *kurs};
  lx::merkeUmrechnung(ini, umrechnung);
  const auto n = lx::rechneUm(u.verzeichnis, passwort, umrechnung, r, [&](int schritt) {
    u.aus << (schritt == 1 ? "Daten erfolgreich kopiert" : "Währungsumrechnung erfolgreich") << "\n";
  });
  if (!n) return 1;
  u.aus << "Umgerechnete Buchhaltung: \"" << n->string() << "/\"\n";
  return 0;
}

int budget(const std::vector<std::string>& a, Umgebung& u) {
  if (a.size() > 1 || (a.size() == 1 && a[0] != "--ja" && a[0] != "--nein")) return falscherAufruf(u, "budget [--ja|--nein]");
  Gespraech r(u.aus);
  r.antworte(lx::Frage::BudgetUeberschreiben, a.size() == 1 && a[0] == "--ja");
  lx::IniDatei ini(u.verzeichnis);
  lx::Buecher b(u.verzeichnis, lx::tabellenpasswort(ini));
  return lx::ueberschreibeBudget(b, r) ? 0 : 1;
}

}  // namespace lxcli
