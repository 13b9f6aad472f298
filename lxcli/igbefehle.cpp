// "ig": the intra-community acquisitions report, as the main window's menu entry runs it; the
// period mode from the option, else from [Einstellungen] Monatsberechnung.
#include <optional>
#include <ostream>

#include "befehle.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "report/berichtsseite.h"
#include "reports/igerwerb.h"

namespace lxcli {
namespace {

namespace fs = std::filesystem;
using lx::Fehler;

// Every box goes to standard output, one text a line; the report asks nothing.
class Meldungen : public lx::Rueckfrage {
 public:
  explicit Meldungen(std::ostream& aus) : aus_(aus) {}
  void meldung(std::string_view text) override { aus_ << text << "\n"; }
  bool frage(std::string_view text) override { return frageMitAbbruch(text) == lx::Antwort::Ja; }
  lx::Antwort frageMitAbbruch(std::string_view text) override {
    aus_ << text << "\n";
    return lx::Antwort::Ja;
  }
  std::optional<std::string> eingabe(std::string_view titel, std::string_view prompt, std::string_view vorgabe) override {
    aus_ << titel << ": " << prompt << "\n";
    return std::string(vorgabe);
  }
  std::optional<std::string> passwort(std::string_view, std::string_view) override { return std::nullopt; }

 private:
  std::ostream& aus_;
};

}  // namespace

int ig(const std::vector<std::string>& a, Umgebung& u) {
  constexpr const char* kAufruf = "ig [--monatlich|--quartal] [--pdf DATEI]";
  std::optional<bool> monatlich;
  std::optional<std::string> pdf;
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
  const fs::path ziel = pdf ? pdfZiel(u, *pdf) : fs::path();
  const lx::IniDatei ini(u.verzeichnis);
  lx::Buecher b(u.verzeichnis, lx::tabellenpasswort(ini));
  Meldungen r(u.aus);
  lx::Berichtsseite seite = lx::igErwerbSeite();
  lx::igErwerb(b.journal(), u.verzeichnis, monatlich.value_or(lx::monatsberechnung(ini)), seite, r);
  if (pdf) {
    if (!u.pdf(seite, ziel)) throw Fehler("Die Datei \"" + ziel.string() + "\" kann nicht geschrieben werden.");
  }
  return 0;
}

}  // namespace lxcli
