// "u30": the VAT return's upload file for FinanzOnline, written again from the posted journal for
// any period (a correction, a late upload), also for several periods in one file.
#include <ostream>

#include "befehle.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "finanzamt/u30.h"
#include "report/berichtsziel.h"

namespace lxcli {
namespace {

namespace fs = std::filesystem;
using lx::Fehler;

// "07.2026" (a month) or "3.2026" (a quarter): the first month of the period and its year.
std::optional<std::pair<int, int>> zeitraum(const std::string& text, bool quartal) {
  const size_t punkt = text.find('.');
  // Allows one or two digits before the dot and exactly four after it: "7.2026" passes, while
  // ".2026", "123.2026" and "07.26" do not.
  if (punkt == std::string::npos || punkt == 0 || punkt > 2 || text.size() - punkt - 1 != 4) return std::nullopt;
  int n = 0, jahr = 0;
  // Digits left of the dot accumulate into n, those right of it into jahr; any other character
  // makes the text invalid.
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == punkt) continue;
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    (i < punkt ? n : jahr) = (i < punkt ? n : jahr) * 10 + (text[i] - '0');
  }
  if (n < 1 || n > (quartal ? 4 : 12) || jahr < 1) return std::nullopt;
  // A quarter becomes its first month; quarter 3 gives (3-1)*3+1 = 7. The pair is (year, month),
  // so pairs compare in date order.
  return std::pair{jahr, quartal ? (n - 1) * 3 + 1 : n};
}

}  // namespace

int u30(const std::vector<std::string>& a, Umgebung& u) {
  constexpr const char* kAufruf = "u30 --monat MM.JJJJ | --quartal Q.JJJJ [--bis MM.JJJJ|Q.JJJJ] [--datei DATEI]";
  std::optional<std::string> von, bis, datei;
  bool quartal = false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i + 1 >= a.size()) return falscherAufruf(u, kAufruf);
    // --monat and --quartal share von, so giving both, or any option twice, is a wrong call.
    std::optional<std::string>* ziel = a[i] == "--monat" || a[i] == "--quartal" ? &von
                                       : a[i] == "--bis"                         ? &bis
                                       : a[i] == "--datei"                       ? &datei
                                                                                 : nullptr;
    if (!ziel || *ziel) return falscherAufruf(u, kAufruf);
    // The kind of von also decides how --bis is read; "--quartal 1.2026 --bis 07.2026" fails,
    // because 7 is not a quarter.
    if (ziel == &von) quartal = a[i] == "--quartal";
    *ziel = a[++i];
  }
  if (!von) return falscherAufruf(u, kAufruf);
  const auto erster = zeitraum(*von, quartal);
  // Without --bis, the file covers just the one starting period.
  const auto letzter = bis ? zeitraum(*bis, quartal) : erster;
  const char* form = quartal ? "Q.JJJJ (Quartal 1 bis 4)" : "MM.JJJJ";
  if (!erster) throw Fehler("\"" + *von + "\" ist kein Zeitraum der Form " + form + ".");
  if (!letzter) throw Fehler("\"" + *bis + "\" ist kein Zeitraum der Form " + form + ".");
  if (*letzter < *erster) throw Fehler("Der Zeitraum bis \"" + *bis + "\" endet vor seinem Beginn.");
  std::vector<lx::U30Zeitraum> zeitraeume;
  // Steps one month or one quarter at a time, wrapping into the next year; "--quartal 4.2025 --bis
  // 1.2026" yields (2025,10) and then (2026,1).
  for (auto [jahr, monat] = *erster; std::pair{jahr, monat} <= *letzter;) {
    zeitraeume.push_back(lx::u30Zeitraum(jahr, monat, !quartal));
    monat += quartal ? 3 : 1;
    if (monat > 12) {
      monat -= 12;
      ++jahr;
    }
    // Checked inside the loop so a huge range is refused before the list grows further.
    if (zeitraeume.size() > 9999) throw Fehler("Eine Datei hält höchstens 9999 Zeiträume.");
  }
  const lx::IniDatei ini(u.verzeichnis);
  lx::Buecher b(u.verzeichnis, lx::tabellenpasswort(ini));
  const lx::U30Datei d = lx::u30Datei(b.journal(), b.kontenplan().alle(), ini, zeitraeume, lx::u30Jetzt());
  // An empty XML means the file was refused; the first note gives the reason.
  if (d.xml.empty()) throw Fehler(d.hinweise.front());
  const fs::path ziel = datei ? fs::absolute(u.verzeichnis / *datei)
                              : lx::findeDatei(u.verzeichnis, lx::u30Dateiname(zeitraeume.back().bisMonat));
  // The target is checked before anything is written; the atomic write leaves no half-written
  // file.
  lx::pruefeBerichtsziel(u.verzeichnis, ziel);
  lx::schreibeDateiAtomar(ziel, d.xml);
  for (const std::string& h : d.hinweise) u.aus << h << "\n";
  u.aus << "Die Datei für FinanzOnline ist \"" << ziel.string() << "\".\n";
  return 0;
}

}  // namespace lxcli
