// Year and data maintenance: "neues-jahr" sets up the next year's books beside the working
// directory, "umrechnen" makes a converted copy of the books in a sub-directory, "budget"
// overwrites the budgets with the balances. Every message, question and input box is printed,
// one per line.
#include <optional>
#include <ostream>

#include "app/rueckfrage.h"
#include "befehle.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "maintenance/budget.h"
#include "maintenance/neuesjahr.h"
#include "maintenance/waehrung.h"

namespace lxcli {
namespace {

namespace fs = std::filesystem;

// Questions are answered by their options, input boxes by theirs (their preset without one).
class Antworten : public lx::Rueckfrage {
 public:
  explicit Antworten(std::ostream& aus) : aus_(aus) {}
  std::optional<std::string> datum, jahr;
  bool saldouebertrag = true, ueberschreiben = false, budget = false;

  void meldung(std::string_view text) override { aus_ << text << "\n"; }
  bool frage(std::string_view text) override { return frageMitAbbruch(text) == lx::Antwort::Ja; }
  lx::Antwort frageMitAbbruch(std::string_view text) override {
    aus_ << text << "\n";
    const bool ja = text.rfind("Saldoübertrag", 0) == 0 ? saldouebertrag
                    : text.rfind("ACHTUNG", 0) == 0     ? ueberschreiben
                                                        : budget;
    return ja ? lx::Antwort::Ja : lx::Antwort::Nein;
  }
  std::optional<std::string> eingabe(std::string_view titel, std::string_view prompt,
                                     std::string_view vorgabe) override {
    aus_ << titel << ": " << prompt << "\n";
    const std::optional<std::string>& a = prompt.rfind("Jahr", 0) == 0 ? jahr : datum;
    return a.value_or(std::string(vorgabe));
  }
  std::optional<std::string> passwort(std::string_view titel, std::string_view prompt) override {
    aus_ << titel << ": " << prompt << "\n";
    return std::nullopt;
  }

 private:
  std::ostream& aus_;
};

// "ja" or "nein" into ziel; false for anything else.
bool jaNein(const std::string& wert, bool& ziel) {
  if (wert != "ja" && wert != "nein") return false;
  ziel = wert == "ja";
  return true;
}

}  // namespace

int neuesJahr(const std::vector<std::string>& a, Umgebung& u) {
  constexpr const char* kAufruf =
      "neues-jahr --jahr J [--datum TT.MM.JJJJ] [--saldouebertrag ja|nein] [--ueberschreiben ja|nein]";
  Antworten r(u.aus);
  for (size_t i = 0; i < a.size(); ++i) {
    if (i + 1 >= a.size()) return falscherAufruf(u, kAufruf);
    const std::string& wert = a[++i];
    if (a[i - 1] == "--jahr" && !r.jahr) r.jahr = wert;
    else if (a[i - 1] == "--datum" && !r.datum) r.datum = wert;
    else if (a[i - 1] == "--saldouebertrag") { if (!jaNein(wert, r.saldouebertrag)) return falscherAufruf(u, kAufruf); }
    else if (a[i - 1] == "--ueberschreiben") { if (!jaNein(wert, r.ueberschreiben)) return falscherAufruf(u, kAufruf); }
    else return falscherAufruf(u, kAufruf);
  }
  if (!r.jahr) return falscherAufruf(u, kAufruf);
  lx::IniDatei ini(u.verzeichnis);
  const std::string passwort = lx::tabellenpasswort(ini);
  lx::Buecher b(u.verzeichnis, passwort);
  return lx::richteNeuesJahrEin(b, passwort, r, false, lx::Datum::heute()) ? 0 : 1;
}

int umrechnen(const std::vector<std::string>& a, Umgebung& u) {
  constexpr const char* kAufruf = "umrechnen --einheit TEXT (--mal|--durch) --kurs K [--ueberschreiben ja|nein]";
  Antworten r(u.aus);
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
    else if (a[i - 1] == "--ueberschreiben") { if (!jaNein(wert, r.ueberschreiben)) return falscherAufruf(u, kAufruf); }
    else return falscherAufruf(u, kAufruf);
  }
  if (!einheit || !kurs || !mal) return falscherAufruf(u, kAufruf);
  lx::IniDatei ini(u.verzeichnis);
  const std::string passwort = lx::tabellenpasswort(ini);
  lx::Buecher b(u.verzeichnis, passwort);
  if (!lx::nurGeschuetzteBuchungen(b.journal())) r.meldung(lx::kNurGeschuetzte);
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
  Antworten r(u.aus);
  r.budget = a.size() == 1 && a[0] == "--ja";
  lx::IniDatei ini(u.verzeichnis);
  lx::Buecher b(u.verzeichnis, lx::tabellenpasswort(ini));
  return lx::ueberschreibeBudget(b, r) ? 0 : 1;
}

}  // namespace lxcli
