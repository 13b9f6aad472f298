// The change log: list it, check it, and the export for a tax audit.
#include <ostream>

#include "befehle.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "data/text.h"
#include "protokoll/protokollansicht.h"
#include "protokoll/protokollpruefung.h"
#include "protokoll/pruefexport.h"
#include "report/berichtsseite.h"

namespace lxcli {
namespace {

// Usage text shown by falscherAufruf for any malformed protokoll call.
constexpr const char* kProtokollAufruf =
    "protokoll [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [--vorgang TEXT] [--konto KNR] [--bnr N] [--pruefen] "
    "[--pdf DATEI]";
constexpr const char* kPruefexportAufruf = "pruefexport [--ziel ORDNER]";

}  // namespace

// Every option except --pruefen consumes the next argument, and a repeated option overwrites the
// earlier value. --pruefen takes precedence over --pdf, which takes precedence over the plain
// listing; the check ignores the filter.
int protokoll(const std::vector<std::string>& a, Umgebung& u) {
  lx::ProtokollFilter f;
  bool pruefen = false;
  std::string pdf;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == "--pruefen") {
      pruefen = true;
      continue;
    }
    // Tested before the value is read, so an option at the end without its value is a wrong call.
    if (i + 1 >= a.size()) return falscherAufruf(u, kProtokollAufruf);
    const std::string& w = a[++i];
    if (a[i - 1] == "--von" || a[i - 1] == "--bis") {
      const auto d = lx::parseDatum(w);
      if (!d) return falscherAufruf(u, kProtokollAufruf);
      (a[i - 1] == "--von" ? f.von : f.bis) = d;
    } else if (a[i - 1] == "--vorgang") {
      f.vorgang = w;
    } else if (a[i - 1] == "--konto") {
      f.konto = w;
    } else if (a[i - 1] == "--bnr") {
      const auto n = lx::parseGanzzahl(w);
      // Range-checked before the cast so it cannot narrow; for example, 3000000000 is refused.
      if (!n || *n < INT32_MIN || *n > INT32_MAX) return falscherAufruf(u, kProtokollAufruf);
      f.bnr = static_cast<int32_t>(*n);
    } else if (a[i - 1] == "--pdf") {
      pdf = w;
    } else {
      return falscherAufruf(u, kProtokollAufruf);
    }
  }
  lx::IniDatei ini(u.verzeichnis);
  std::unique_ptr<lx::Buecher> eigene;
  // Uses books already open in the environment, else opens its own with the table password from
  // the settings; eigene owns them until return.
  if (!u.buecher) eigene = std::make_unique<lx::Buecher>(u.verzeichnis, lx::tabellenpasswort(ini));
  lx::Buecher& b = u.buecher ? *u.buecher : *eigene;
  if (pruefen) {
    const lx::ProtokollPruefergebnis e = lx::pruefeProtokoll(b);
    for (const lx::ProtokollBefund& x : e.befunde) u.aus << x.text << "\n";
    if (e.inOrdnung())
      u.aus << "Änderungsprotokoll in Ordnung: " << e.eintraege
            << " Einträge, die Kette ist lückenlos und die Tabellen entsprechen ihrem protokollierten Stand.\n";
    // Findings are printed first; exit code 1 tells a script that the chain or the tables do not
    // match.
    return e.inOrdnung() ? 0 : 1;
  }
  if (!pdf.empty()) {
    // u.pdf is the PDF writer callback and is empty in a program that cannot write PDFs.
    if (!u.pdf) throw lx::Fehler("Dieses Programm schreibt keine PDF-Dateien.");
    lx::Berichtsseite seite("Courier New", 8);
    lx::protokollSeite(b, f, lx::mandantName(ini), seite);
    // A relative DATEI is taken from the books' directory; an absolute one replaces it, since
    // path's operator/ does so.
    const std::filesystem::path ziel = std::filesystem::absolute(u.verzeichnis / pdf);
    if (!u.pdf(seite, ziel)) throw lx::Fehler("Die Datei \"" + ziel.string() + "\" kann nicht geschrieben werden.");
    return 0;
  }
  lx::durchlaufeProtokoll(b, f, [&](const lx::ProtokollEintrag& e) {
    for (const std::string& z : lx::eintragsZeilen(e)) u.aus << z << "\n";
    return true;
  });
  return 0;
}

int pruefexport(const std::vector<std::string>& a, Umgebung& u) {
  std::string ziel = lx::kPruefexportOrdner;
  // Accepted only as exactly "--ziel ORDNER" or with no arguments at all.
  if (a.size() == 2 && a[0] == "--ziel") ziel = a[1];
  else if (!a.empty()) return falscherAufruf(u, kPruefexportAufruf);
  lx::IniDatei ini(u.verzeichnis);
  std::unique_ptr<lx::Buecher> eigene;
  if (!u.buecher) eigene = std::make_unique<lx::Buecher>(u.verzeichnis, lx::tabellenpasswort(ini));
  lx::Buecher& b = u.buecher ? *u.buecher : *eigene;
  const std::filesystem::path pfad = std::filesystem::absolute(u.verzeichnis / ziel);
  const auto dateien = lx::pruefexport(b, pfad, lx::pruefexportAngaben(ini));
  // One tab-separated line per exported file: name, line count and SHA-256.
  for (const auto& d : dateien) u.aus << d.name << "\t" << d.zeilen << "\t" << d.sha256 << "\n";
  u.aus << "Export für die Außenprüfung in \"" << pfad.lexically_normal().string() << "\" geschrieben.\n";
  return 0;
}

}  // namespace lxcli
