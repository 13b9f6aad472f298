/*
 * Keeps the ledger window's account and the descending list of its booking numbers in step with
 * the ledger. zeige is the one place that changes the account: it refreshes bnrs_ either in full
 * or from the booking numbers changed since stand_, then drops the row cache and selects the
 * newest row. The account arrives from the chart through setzeKontoWahl, folgeKontoplan and
 * waehleAusListe, or is the chart's first or last entry.
 */
#include "views/kontoansicht.h"

#include <algorithm>
#include <functional>

#include "data/text.h"
#include "views/kontodruck.h"

namespace lx {

KontoAnsicht::KontoAnsicht(Buecher& b) : b_(b) {
  std::optional<Konto> erstes;
  // Returning false stops the walk after the first account.
  b_.kontenplan().durchlaufe([&](const Konto& k) {
    erstes = k;
    return false;
  });
  zeige(erstes);
}

void KontoAnsicht::zeige(std::optional<Konto> k) {
  // The same account again (after a posting, or the chart's cursor coming back to it): only the
  // booking numbers the ledger changed since are looked up.
  const bool dasselbe = konto_ && k && k->Knr == konto_->Knr;
  // When the ledger returns nullopt, the whole list is read again below.
  const auto geaendert = dasselbe ? b_.konten().geaenderteBnrSeit(stand_) : std::nullopt;
  konto_ = std::move(k);
  stand_ = b_.konten().stand();
  if (geaendert) {
    for (const int32_t bnr : *geaendert) {
      // bnrs_ is kept descending, and lower_bound with greater<> finds a number's place. Example:
      // in {9, 5, 2}, 7 lands before 5 and is inserted, giving {9, 7, 5, 2}.
      const auto it = std::lower_bound(bnrs_.begin(), bnrs_.end(), bnr, std::greater<>());
      const bool gezeigt = it != bnrs_.end() && *it == bnr;
      const bool da = b_.konten().finde(konto_->Knr, bnr).has_value();
      if (da && !gezeigt) bnrs_.insert(it, bnr);
      if (!da && gezeigt) bnrs_.erase(it);
    }
  } else {
    bnrs_ = konto_ ? b_.konten().bnrListe(konto_->Knr, Reihenfolge::Absteigend) : std::vector<int32_t>{};
  }
  // Cached rows are keyed by row index, which shifts after an insert or erase, so the cache is
  // dropped.
  zwischenspeicher_.clear();
  markiert_ = bnrs_.empty() ? std::nullopt : std::optional<int64_t>(0);
}

void KontoAnsicht::setzeKontoWahl(std::string_view text) {
  kontoWahl_ = grossSchreiben(text);
  if (auto k = b_.kontenplan().findeAnfang(kontoWahl_, false)) zeige(std::move(k));
}

void KontoAnsicht::folgeKontoplan(std::string_view knr) {
  if (!fixe_) setzeKontoWahl(knr);
}

void KontoAnsicht::waehleAusListe(std::string_view knr) {
  if (!knr.empty()) setzeKontoWahl(knr);
}

KontenZeile KontoAnsicht::zeile(int64_t row) const {
  if (row < 0 || row >= zeilenAnzahl()) throw Fehler("Die Kontenzeile " + std::to_string(row + 1) + " gibt es nicht.");
  // Once the cache passes 2000 rows it is emptied whole rather than trimmed.
  if (zwischenspeicher_.size() > 2000) zwischenspeicher_.clear();
  auto it = zwischenspeicher_.find(row);
  if (it == zwischenspeicher_.end()) {
    auto z = b_.konten().finde(konto_->Knr, bnrs_[row]);
    if (!z) throw Fehler("Die Kontenzeile " + konto_->Knr + "/" + std::to_string(bnrs_[row]) + " fehlt.");
    it = zwischenspeicher_.emplace(row, std::move(*z)).first;
  }
  return it->second;
}

void KontoAnsicht::markiereZeile(int64_t row) {
  if (row >= 0 && row < zeilenAnzahl()) markiert_ = row;
}

bool KontoAnsicht::markiereBnr(int32_t bnr) {
  const auto it = std::lower_bound(bnrs_.begin(), bnrs_.end(), bnr, std::greater<>());
  if (it == bnrs_.end() || *it != bnr) return false;
  markiert_ = it - bnrs_.begin();
  return true;
}

void KontoAnsicht::neuLesen() {
  if (!konto_) return;
  auto k = b_.kontenplan().finde(konto_->Knr);
  // An account that is no longer in the chart is shown again from the copy held.
  zeige(k ? std::move(k) : std::optional<Konto>(konto_));
}

Berichtsseite KontoAnsicht::drucke(std::string_view mandant, const Druckzeit& zeit, const Zeilenabnehmer& abnehmer) {
  const int modus = druckModus;
  druckModus = 0;
  if (konto_ && modus == 3) neuLesen();  // the balance as it stands now
  Berichtsseite s = kontoDruck(b_, modus, konto_, mandant, zeit, abnehmer);
  if (modus == 1 || modus == 2) zumLetztenKonto();
  return s;
}

void KontoAnsicht::nachSaldenpruefung() {
  kontoWahl_.clear();
  zumLetztenKonto();
}

void KontoAnsicht::zumLetztenKonto() {
  std::optional<Konto> letztes;
  b_.kontenplan().durchlaufe([&](const Konto& k) {
    letztes = k;
    return true;
  });
  if (letztes) zeige(std::move(letztes));
}

}  // namespace lx
