/*
 * Builds the account print in one pass. Mode 3 prints only the given account; the other modes
 * print every chart entry in order. Each account's ledger lines are walked newest first, with the
 * heading written only when the first line arrives. anzahl counts the accounts that got a heading
 * and is reported in the closing line of modes 1 and 2.
 */
#include "views/kontodruck.h"

#include <stdexcept>

#include "report/zeilenformat.h"
#include "app/programminfo.h"

namespace lx {
namespace {

constexpr const char* kKonto = "%-10.10s %1.1s %-60.60s                          %7.7s %2.0d %14.2n";
constexpr const char* kSpalten = "%-4.4s %-10.10s %5.5s %-8.8s %10.10s %14.14s %14.14s %-52.52s%14.14s";
constexpr const char* kZeile = "%-4d %-10.10s %5.0d %-8.8s %10.10s %14.2n %14.2n %-52.52s%14.2n";

bool bankOderKasse(const std::string& typ) { return typ == "B" || typ == "b" || typ == "K" || typ == "k"; }

}  // namespace

Berichtsseite kontoDruck(Buecher& b, int modus, const std::optional<Konto>& aktuelles, std::string_view mandant,
                         const Druckzeit& zeit, const Zeilenabnehmer& abnehmer) {
  if (modus < 1 || modus > 3) throw std::invalid_argument("Kontodruck: Modus " + std::to_string(modus));
  Berichtsseite s("Courier New", 9);
  s.einrichten(Ausrichtung::Querformat);
  s.setzeJobTitel("Talpo-Konto-Druck");
  s.leiteUm(abnehmer);
  s.titelzeile(mandant, "   -   Talpo-Konto-Druck");
  int anzahl = 0;
  static const Zeilenformat zeileFormat(kZeile);
  const auto druckeKonto = [&](const Konto& k) {
    // Mode 1 skips bank and cash types in either case.
    if (modus == 1 && bankOderKasse(k.Typ)) return;
    // An account without ledger lines is left out: its heading comes with its first line.
    bool ersteZeile = true;
    b.konten().durchlaufeKonto(k.Knr, Reihenfolge::Absteigend, [&](const KontenZeile& z) {
      if (ersteZeile) {
        ersteZeile = false;
        ++anzahl;
        s.zeile("");
        s.setzeGroesse(10);
        s.setzeFett(true);
        s.zeile(formatZeile(kKonto, {k.Knr, k.Typ, k.Name, k.UstKnt, k.UstP.value_or(0), wert(k.Saldo)}));
        s.setzeFarbe(kGrau);
        s.zeile(formatZeile(kSpalten, {"Bnr", "Datum", "Anr", "Beleg", "Gegenknt", "  SOLL", "  HABEN",
                                       "Buchungstext", "  Saldo"}));
      }
      s.zeile(zeileFormat({z.Bnr, formatiere(z.Datum), z.Anr.value_or(0), z.Beleg, z.GKnt, wert(z.SollBetrag),
                           wert(z.HabenBetrag), z.Buchtext, wert(z.Saldo)}));
      return true;
    });
  };
  if (modus == 3) {
    // Without a current account the page holds only the title and closing line.
    if (aktuelles) druckeKonto(*aktuelles);
  } else {
    b.kontenplan().durchlaufe([&](const Konto& k) {
      druckeKonto(k);
      return true;
    });
  }
  s.zeile("");
  if (modus == 3)
    s.zeile("Gedruckt am " + datumUmZeit(zeit) + " von Programm " + programminfo::kProgramm + " Version " + programminfo::kProduktVersion);
  else
    s.zeile(std::to_string(anzahl) + " bebuchte Konten (ohne Bank Konten) gedruckt am " + datumUmZeit(zeit));
  return s;
}

}  // namespace lx
