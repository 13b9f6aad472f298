/*
 * Builds the chart print and its CSV text in one walk over the chart, writes that CSV into the
 * working directory, and builds the group sums page from sums gathered in a second walk. Both
 * pages use Courier New 8 in portrait, so the fixed-width format strings line up as columns.
 */
#include "views/kontoplandruck.h"

#include <algorithm>
#include <map>
#include <vector>

#include "data/dateien.h"
#include "data/text.h"
#include "report/zeilenformat.h"
#include "app/programminfo.h"
#include "views/textordnung.h"

namespace lx {
namespace {

constexpr const char* kKopf = "Ty Gru       Budget    UST % Kontonummer        Saldo Kontobezeichnung";
constexpr const char* kZeile = "%1.1s  %3.3s%13.2n%6.6s %2.0d %-11.11s%13.2n %-51.51s";

// Orders texts by textVor. It sorts the CSV lines, and as the map's comparator it also decides
// which group codes count as one.
struct TextOrdnung {
  bool operator()(const std::string& a, const std::string& b) const { return textVor(a, b); }
};

}  // namespace

Kontoplandruck kontoplanDruck(const Kontenplan& plan, int modus, std::string_view mandant, const Druckzeit& zeit) {
  Kontoplandruck d{Berichtsseite("Courier New", 8), {}};
  Berichtsseite& s = d.seite;
  s.einrichten(Ausrichtung::Hochformat);
  s.setzeJobTitel("Talpo-Kontoplan");
  s.titelzeile(mandant, "   -   KONTOPLAN");
  s.zeile(kKopf);
  std::vector<std::string> gru;
  int gedruckt = 0, alle = 0;
  // Every account goes into the CSV, and the mode only decides whether it is also printed. In mode
  // 1 the closing line may read "12 von 40 Konten", while the CSV still has all 40 lines.
  plan.durchlaufe([&](const Konto& k) {
    ++alle;
    const auto felder = alsText(k);
    std::string z;
    for (size_t i = 0; i < felder.size(); ++i) z += (i ? ";" : "") + felder[i];
    gru.push_back(std::move(z));
    if (modus == 0 || !k.Gruppe.empty()) {
      ++gedruckt;
      // An account without a VAT rate prints 0 in the %2.0d field.
      s.zeile(formatZeile(kZeile, {k.Typ, k.Gruppe, wert(k.Budget), k.UstKnt, k.UstP.value_or(0), k.Knr, wert(k.Saldo),
                                   k.Name}));
    }
    return true;
  });
  s.zeile(kKopf);
  s.zeile("");
  s.zeile(std::to_string(gedruckt) + " von " + std::to_string(alle) + " Konten gedruckt am " + datumUmZeit(zeit) +
          " (" + programminfo::kProgramm + ")");
  // stable_sort keeps lines that textVor finds equal in chart order. Each line is converted to
  // Windows-1252 only after sorting, so the order is that of the unconverted text.
  std::stable_sort(gru.begin(), gru.end(), TextOrdnung{});
  for (const std::string& z : gru) d.csv += nachCp1252(z) + "\r\n";
  return d;
}

void schreibeKontoplanCsv(const std::filesystem::path& verzeichnis, std::string_view csv) {
  schreibeDateiAtomar(findeDatei(verzeichnis, kKontoplanCsv), csv);
}

Berichtsseite gruppensummenDruck(const Kontenplan& plan, std::string_view mandant, std::string_view pfad,
                                 const Druckzeit& zeit) {
  constexpr const char* kKopfFormat = "%14.14s %14.14s   %14.14s %3.3s %14.14s       %14.14s";
  Berichtsseite s("Courier New", 8);
  s.einrichten(Ausrichtung::Hochformat);
  s.setzeJobTitel("Talpo-Gruppensummen");
  s.titelzeile(mandant, " - GUPPENSUMMEN");
  s.zeile("");

  struct Summen {
    Betrag budget, saldo;
  };
  std::map<std::string, Summen, TextOrdnung> gruppen;  // first spelling of a code stands for it
  plan.durchlaufe([&](const Konto& k) {
    // Codes are trimmed first, so " A1" and "A1" add into one group, and a code of only blanks
    // drops out like an empty one.
    const std::string g = trimme(k.Gruppe);
    if (g.empty()) return true;
    Summen& summe = gruppen[g];
    summe.budget += wert(k.Budget);
    summe.saldo += wert(k.Saldo);
    return true;
  });

  s.zeile(formatZeile(kKopfFormat, {"Budget", "Budget-Saldo", "Saldo", "Gru", "Summe-##", "Summe-#"}));
  Betrag b1, s1, s2, t;
  if (!gruppen.empty()) {
    // haupt and unter start at the first code's prefixes, so no sub-total comes before the first
    // group. With codes A1, A2, B1: at A2 the two-character prefix changes and A1's Summe-## line
    // appears. At B1 the A2 line comes first, then A's Summe-# line and the heading "B:".
    std::string haupt = schneide(gruppen.begin()->first, 1), unter = schneide(gruppen.begin()->first, 2);
    for (const auto& [g, summe] : gruppen) {
      if (schneide(g, 2) != unter) {
        s.zeile(formatZeile("          %52.2n %-2.2s", {s2, unter}));
        s2 = Betrag{};
      }
      if (schneide(g, 1) != haupt) {
        // A main group's line shows its budget, its budget minus balance, and its balance. The
        // Summe-## lines carry balances only.
        s.zeile(formatZeile("%14.2n %14.2n %-1.1s               %38.2n %-1.1s", {b1, b1 - s1, haupt, s1, haupt}));
        s.zeile(schneide(g, 1) + ":");
        b1 = s1 = Betrag{};
      }
      s.zeile(formatZeile("%14.2n %14.2n   %14.2n %-14.14s", {summe.budget, summe.budget - summe.saldo, summe.saldo, g}));
      haupt = schneide(g, 1);
      unter = schneide(g, 2);
      b1 += summe.budget;
      s1 += summe.saldo;
      s2 += summe.saldo;
      t += summe.saldo;
    }
    // The last prefix and the last main group are closed together on one line, and that line shows
    // only their balances.
    s.zeile(formatZeile("%62.2n %-2.2s     %14.2n %-1.1s", {s2, unter, s1, haupt}));
  }
  s.zeile(formatZeile(kKopfFormat, {"Budget", "Budget-Saldo", "______________", "Gru", "Summe-##", "Summe-#"}));
  // t sums the balance of every group, and no grand budget total is printed. With no groups, only
  // the heads and a total of 0 appear.
  s.zeile(formatZeile("                  Summe Saldo : %14.2n  ", {t}));
  s.zeile("");
  s.zeile(" Gruppensummen gedruckt am " + datumUmZeit(zeit) + " (" + programminfo::kProgramm + ")");
  s.zeile(" Pfad: " + std::string(pfad));
  return s;
}

}  // namespace lx
