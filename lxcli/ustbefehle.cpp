// The VAT closing and the booking protection: "ust", "sperren", "freigeben" run the booking
// window's buttons on a run of the window (opened as its creation does, closed as its
// destruction does); "pruefe-ok" is the consistency check of journal and ledger alone.
#include <istream>
#include <optional>
#include <ostream>

#include "app/rueckfrage.h"
#include "befehle.h"
#include "booking/buchen.h"
#include "booking/buchungsschutz.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/passwort.h"
#include "zeilenlesen.h"

namespace lxcli {
namespace {

namespace fs = std::filesystem;
using lx::Fehler;

// Every box goes to standard output; questions are answered Yes unless told No; the input boxes
// take the prepared answers (their preset text without one); the password comes prepared.
class Antworten : public lx::Rueckfrage {
 public:
  explicit Antworten(std::ostream& aus) : aus_(aus) {}
  bool nein = false;
  std::optional<std::string> buchungstext, beleg, datum;
  std::optional<std::string> kennwort;

  void meldung(std::string_view text) override { aus_ << text << "\n"; }
  bool frage(std::string_view text) override { return frageMitAbbruch(text) == lx::Antwort::Ja; }
  lx::Antwort frageMitAbbruch(std::string_view text) override {
    aus_ << text << "\n";
    return nein ? lx::Antwort::Nein : lx::Antwort::Ja;
  }
  std::optional<std::string> eingabe(std::string_view titel, std::string_view prompt,
                                     std::string_view vorgabe) override {
    aus_ << titel << ": " << prompt << "\n";
    const std::optional<std::string>& a = prompt == "Buchungstext" ? buchungstext
                                          : prompt == "Belegnummer" ? beleg
                                                                    : datum;
    return a.value_or(std::string(vorgabe));
  }
  std::optional<std::string> passwort(std::string_view titel, std::string_view prompt) override {
    aus_ << titel << ": " << prompt << "\n";
    return kennwort;
  }

 private:
  std::ostream& aus_;
};

struct Lauf {
  lx::IniDatei ini;
  lx::Buecher buecher;
  lx::BuchenNachbarn nachbarn;
  lx::Buchen buchen;

  Lauf(const fs::path& dir, Antworten& r)
      : ini(dir), buecher(dir, lx::tabellenpasswort(ini)), buchen(buecher, ini, r, nachbarn) {
    buchen.FormCreate();
  }
  // The window closes also when an operation failed.
  template <typename F>
  bool fuehreAus(F&& f) {
    bool erledigt;
    try {
      erledigt = f(buchen);
    } catch (...) {
      buchen.FormDestroy();
      throw;
    }
    buchen.FormDestroy();
    return erledigt;
  }
};

}  // namespace

int ust(const std::vector<std::string>& a, Umgebung& u) {
  constexpr const char* kAufruf = "ust [--Buchungstext T] [--Beleg T] [--Datum TT.MM.JJJJ] [--nein] [--pdf DATEI]";
  Antworten r(u.aus);
  std::optional<std::string> pdf;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == "--nein") {
      r.nein = true;
      continue;
    }
    std::optional<std::string>* ziel = a[i] == "--Buchungstext" ? &r.buchungstext
                                       : a[i] == "--Beleg"      ? &r.beleg
                                       : a[i] == "--Datum"      ? &r.datum
                                       : a[i] == "--pdf"        ? &pdf
                                                                : nullptr;
    if (!ziel || *ziel || i + 1 >= a.size()) return falscherAufruf(u, kAufruf);
    *ziel = a[++i];
  }
  const fs::path ziel = pdf ? pdfZiel(u, *pdf) : fs::path();
  const auto drucke = [&](const lx::Berichtsseite& seite) {
    if (!pdf) return;
    if (!u.pdf(seite, ziel)) throw Fehler("Die Datei \"" + ziel.string() + "\" kann nicht geschrieben werden.");
  };
  Lauf lauf(u.verzeichnis, r);
  return lauf.fuehreAus([&](lx::Buchen& b) { return b.B_ustClick(drucke); }) ? 0 : 1;
}

int sperren(const std::vector<std::string>& a, Umgebung& u) {
  if (a.size() > 1 || (a.size() == 1 && a[0] != "--nein")) return falscherAufruf(u, "sperren [--nein]");
  Antworten r(u.aus);
  r.nein = a.size() == 1;
  Lauf lauf(u.verzeichnis, r);
  return lauf.fuehreAus([](lx::Buchen& b) { return b.BuchenVerbotenClick(); }) ? 0 : 1;
}

int freigeben(const std::vector<std::string>& a, Umgebung& u) {
  if (!a.empty()) return falscherAufruf(u, "freigeben (Passwort von der Standardeingabe)");
  Antworten r(u.aus);
  // The first line of standard input; none is a cancelled box.
  r.kennwort = leseZeile(u.ein, kPasswortzeileHoechstens, "Die Passworteingabe");
  Lauf lauf(u.verzeichnis, r);
  return lauf.fuehreAus([](lx::Buchen& b) { return b.OkClick(); }) ? 0 : 1;
}

int pruefeOk(const std::vector<std::string>& a, Umgebung& u) {
  if (!a.empty()) return falscherAufruf(u, "pruefe-ok");
  lx::IniDatei ini(u.verzeichnis);
  lx::Buecher buecher(u.verzeichnis, lx::tabellenpasswort(ini));
  if (lx::stimmeAb(buecher).stimmt()) return 0;
  u.aus << lx::kKonsistenzFehler << "\n";
  return 1;
}

}  // namespace lxcli
