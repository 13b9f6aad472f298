// The data check and the ledger export. Neither opens the booking window: lxcli has no journal
// window whose line could differ from the booking window's, so the check posts nothing.
#include <ostream>

#include "app/rueckfrage.h"
#include "befehle.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "reports/datenpruefung.h"
#include "reports/hauptbuchexport.h"

namespace lxcli {
namespace {

// The message boxes of the reports, one text per line on standard output; they ask nothing.
class Meldungen : public lx::Rueckfrage {
 public:
  explicit Meldungen(std::ostream& aus) : aus_(aus) {}
  void meldung(std::string_view text) override { aus_ << text << "\n"; }
  bool frage(std::string_view text) override { return frageMitAbbruch(text) == lx::Antwort::Ja; }
  lx::Antwort frageMitAbbruch(std::string_view text) override {
    aus_ << text << "\n";
    return lx::Antwort::Nein;
  }
  std::optional<std::string> eingabe(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> passwort(std::string_view, std::string_view) override { return std::nullopt; }

 private:
  std::ostream& aus_;
};

}  // namespace

int pruefen(const std::vector<std::string>& a, Umgebung& u) {
  if (!a.empty()) return falscherAufruf(u, "pruefen");
  lx::IniDatei ini(u.verzeichnis);
  lx::Buecher buecher(u.verzeichnis, lx::tabellenpasswort(ini));
  Meldungen r(u.aus);
  const lx::Pruefergebnis e =
      lx::datenpruefung(buecher, {u.verzeichnis, lx::ustKonten(ini), lx::Datum::heute()}, r);
  return e.fehler() ? 1 : 0;
}

int exportiere(const std::vector<std::string>& a, Umgebung& u) {
  if (!a.empty()) return falscherAufruf(u, "export");
  lx::IniDatei ini(u.verzeichnis);
  lx::Buecher buecher(u.verzeichnis, lx::tabellenpasswort(ini));
  Meldungen r(u.aus);
  lx::hauptbuchExport(buecher, u.verzeichnis, r);
  return 0;
}

}  // namespace lxcli
