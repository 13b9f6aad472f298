// "import": a bank statement file into prepared journal lines.
#include <ostream>

#include "bankimport/bankimport.h"
#include "befehle.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/inidatei.h"
#include "data/passwort.h"

namespace lxcli {

namespace {
// This usage text is returned for every unknown, repeated or incomplete argument.
constexpr const char* kAufruf = "import DATEI [--konto KNR] [--format camt|mt940|csv-george|csv-elba|csv-NAME] [--probe]";

// Writes one tab-separated line per proposal. A duplicate shows "schon eingelesen" instead of its
// origin, and a missing Anr leaves its field blank.
void zeile(std::ostream& aus, const lx::bank::Vorschlag& v) {
  const lx::JournalZeile& z = v.zeile;
  aus << (v.doppelt ? "doppelt" : "neu") << '\t' << lx::formatiere(z.Datum) << '\t'
      << lx::formatiere(v.eintrag.betrag, lx::BetragFormat::Tausender) << '\t' << z.SollKnt << '\t' << z.HabenKnt
      << '\t' << lx::formatiere(z.SollBetrag, lx::BetragFormat::Tausender) << '\t'
      << lx::formatiere(z.HabenBetrag, lx::BetragFormat::Tausender) << '\t' << z.UstKnt << '\t'
      << (z.Anr ? std::to_string(*z.Anr) : "") << '\t' << z.Beleg << '\t' << z.Buchtext << '\t'
      << (v.doppelt ? "schon eingelesen" : lx::bank::herkunftText(v.herkunft)) << "\n";
}
}  // namespace

int importiere(const std::vector<std::string>& a, Umgebung& u) {
  lx::bank::ImportOptionen o;
  std::string datei;
  bool probe = false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == "--probe") {
      probe = true;
    } else if (a[i] == "--konto" && i + 1 < a.size()) {
      o.konto = a[++i];
    } else if (a[i] == "--format" && i + 1 < a.size()) {
      // An unknown format name yields an empty format, and the call is refused.
      o.format = lx::bank::formatAusName(a[++i]);
      if (!o.format) return falscherAufruf(u, kAufruf);
    } else if (datei.empty() && a[i].rfind("--", 0) != 0) {
      datei = a[i];
    } else {
      return falscherAufruf(u, kAufruf);
    }
  }
  if (datei.empty()) return falscherAufruf(u, kAufruf);
  // When the caller already holds open books (u.buecher set), importing is refused before the file
  // is touched.
  if (u.buecher) throw lx::Fehler("Ein Bankauszug wird nicht innerhalb eines Skripts eingelesen.");
  std::filesystem::path pfad(datei);
  // A relative path is taken from the books' folder, so "auszug.xml" becomes
  // verzeichnis/auszug.xml.
  if (pfad.is_relative()) pfad = u.verzeichnis / pfad;

  lx::IniDatei ini(u.verzeichnis);
  lx::Buecher b(u.verzeichnis, lx::tabellenpasswort(ini));
  // Planning reads the file and marks duplicates without writing anything. That is why "--probe"
  // can stop after the summary and leave the journal as it was.
  const lx::bank::Plan p = lx::bank::plane(b, ini, pfad, o);
  for (const lx::bank::Vorschlag& v : p.vorschlaege) zeile(u.aus, v);
  for (const std::string& w : p.warnungen) u.aus << "WARNUNG: " << w << "\n";
  u.aus << "Format " << lx::bank::formatName(p.format, p.profil) << ": " << p.neu() << " neu, " << p.doppelt()
        << " übersprungen (schon eingelesen), " << p.ohneRegel() << " ohne Regel.\n";
  if (probe) {
    u.aus << "Probe: nichts übernommen.\n";
    return 0;
  }
  // The result is the first new journal line; zero or less means nothing was added. With three new
  // lines and a result of 120, the output is "3 vorbereitete Zeilen ab Journalzeile 120
  // übernommen."
  const int64_t erste = lx::bank::uebernimm(b, ini, p);
  if (erste > 0)
    u.aus << p.neu() << " vorbereitete Zeilen ab Journalzeile " << erste << " übernommen.\n";
  else
    u.aus << "Nichts Neues übernommen.\n";
  return 0;
}

}  // namespace lxcli
