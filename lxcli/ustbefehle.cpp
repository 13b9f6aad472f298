// The VAT closing and the booking protection: "ust", "sperren", "freigeben" run the booking
// window's buttons on a run of the window (opened as its creation does, closed as its
// destruction does); "pruefe-ok" is the consistency check of journal and ledger alone.
#include <istream>
#include <optional>
#include <ostream>

#include "befehle.h"
#include "booking/buchen.h"
#include "booking/buchungsschutz.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/passwort.h"
#include "gespraech.h"
#include "zeilenlesen.h"

namespace lxcli {
namespace {

namespace fs = std::filesystem;
using lx::Fehler;

struct Lauf {
  lx::IniDatei ini;
  lx::Buecher buecher;
  lx::BuchenNachbarn nachbarn;
  lx::Buchen buchen;

  Lauf(const fs::path& dir, Gespraech& r)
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
  // The closing is confirmed unless --nein; the input boxes take the options, else their presets.
  Gespraech r(u.aus);
  r.antworte(lx::Frage::UstAbschlussEinfuegen, true);
  std::optional<std::string> pdf;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == "--nein") {
      r.antworte(lx::Frage::UstAbschlussEinfuegen, false);
      continue;
    }
    const std::optional<lx::Eingabe> feld = a[i] == "--Buchungstext" ? std::optional(lx::Eingabe::Buchungstext)
                                            : a[i] == "--Beleg"      ? std::optional(lx::Eingabe::Beleg)
                                            : a[i] == "--Datum"      ? std::optional(lx::Eingabe::Datum)
                                                                     : std::nullopt;
    if (feld && !r.hat(*feld) && i + 1 < a.size()) {
      r.gib(*feld, a[++i]);
      continue;
    }
    if (a[i] != "--pdf" || pdf || i + 1 >= a.size()) return falscherAufruf(u, kAufruf);
    pdf = a[++i];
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
  Gespraech r(u.aus);
  r.antworte(lx::Frage::BuchungsschutzSetzen, a.size() != 1);
  Lauf lauf(u.verzeichnis, r);
  return lauf.fuehreAus([](lx::Buchen& b) { return b.BuchenVerbotenClick(); }) ? 0 : 1;
}

int freigeben(const std::vector<std::string>& a, Umgebung& u) {
  if (!a.empty()) return falscherAufruf(u, "freigeben (Passwort von der Standardeingabe)");
  Gespraech r(u.aus);
  // The first line of standard input; none is a cancelled box.
  r.gib(lx::Eingabe::Schutzpasswort, leseZeile(u.ein, kPasswortzeileHoechstens, "Die Passworteingabe"));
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
