// The ledger window's state without the window: its own cursor on the chart (the account
// shown), the account choice "kontoWahl" that follows the chart unless "fixeKontowahl" is set,
// the account's ledger lines newest first, and the print mode. The grid reads its rows on
// demand: only the booking numbers of the account are kept, a row is read when it is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/buecher.h"
#include "report/berichtsseite.h"

namespace lx {

class KontoAnsicht {
 public:
  explicit KontoAnsicht(Buecher& b);  // stands on the first account, as a cursor just opened

  const std::optional<Konto>& konto() const { return konto_; }

  // "kontoWahl" (upper case; "KONTOWAHL" until the first choice): setting it shows the first
  // account whose Knr begins with it, case as given; with no such account the shown one stays.
  const std::string& kontoWahl() const { return kontoWahl_; }
  void setzeKontoWahl(std::string_view text);

  // "fixeKontowahl": while set, the account no longer follows the chart.
  bool fixeKontowahl() const { return fixe_; }
  void setzeFixeKontowahl(bool fix) { fixe_ = fix; }
  // The chart's cursor moved to knr: shown unless fixeKontowahl is set.
  void folgeKontoplan(std::string_view knr);
  // Picked from the drop-down list of all accounts; an empty pick changes nothing.
  void waehleAusListe(std::string_view knr);

  // The ledger lines of the account, row 0 the newest.
  int64_t zeilenAnzahl() const { return static_cast<int64_t>(bnrs_.size()); }
  KontenZeile zeile(int64_t row) const;
  std::optional<int64_t> markierteZeile() const { return markiert_; }
  void markiereZeile(int64_t row);
  // Selects the row of this booking number; false (selection unchanged) when the account has none.
  bool markiereBnr(int32_t bnr);

  // After posting or a reversal: re-reads the account (its balance included) and its lines and
  // selects the newest line. Of the booking numbers only those the ledger changed since are
  // looked up again.
  void neuLesen();

  // The balance check walked this cursor over the whole chart: the account choice is empty,
  // the cursor stands on the last account with its balance as the check left it.
  void nachSaldenpruefung();

  // The print mode handed over by the main menu (1, 2) or the print button (3); drucke() uses
  // it and sets it back to 0. After modes 1 and 2 the cursor stands on the last account.
  int druckModus = 0;
  Berichtsseite drucke(std::string_view mandant, const Druckzeit& zeit, const Zeilenabnehmer& abnehmer = {});

 private:
  void zeige(std::optional<Konto> k);
  void zumLetztenKonto();

  Buecher& b_;
  std::optional<Konto> konto_;
  std::string kontoWahl_ = "KONTOWAHL";
  bool fixe_ = false;
  std::vector<int32_t> bnrs_;
  uint64_t stand_ = 0;  // the ledger's change count when bnrs_ was last brought up to date
  std::optional<int64_t> markiert_;
  mutable std::unordered_map<int64_t, KontenZeile> zwischenspeicher_;
};

}  // namespace lx
