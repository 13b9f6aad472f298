/*
 * Adapts the workplace and the view holder to the booking model's neighbour interface, and gives
 * the booking window thin access to the chart, ledger and journal views. Fensternachbarn forwards
 * each model call: re-read requests become events reported on the workplace, display requests go
 * to the neighbour services, and focus requests go to the stored callback. The free functions read
 * or move the views reached through the holder.
 */
#include "booking/lxbuchenumfeld.h"

#include "app/arbeitsplatz.h"
#include "views/journalansicht.h"
#include "views/kontoansicht.h"
#include "views/kontoplanansicht.h"
#include "views/lxansichten.h"
#include "views/lxnachbardienste.h"

namespace lxq::umfeld {
namespace {

struct Fensternachbarn : lx::BuchenNachbarn {
  Fensternachbarn(lx::Arbeitsplatz& a, Ansichtenhalter& h, const Buchennachbarn& n,
                  std::function<void(lx::Steuerelement)> f)
      : ap(a), halter(h), fenster(n), fokusWunsch(std::move(f)) {}
  // Gives nullopt when the chart has no current account, so the model falls back to its own
  // default.
  std::optional<std::string> aktuellesKonto() override {
    if (const lx::Konto* k = halter.ansichten().kontoplan().aktuell()) return k->Knr;
    return std::nullopt;
  }
  std::optional<bool> strengesDatum() override { return ap.einstellungen().strengesDatum(); }
  // An empty booking number clears the journal's shown line with an empty string; 17 is passed on
  // as "17".
  void zeigeBnr(const lx::ZahlFeld& bnr) override { fenster.journal.zeigeBnr(bnr ? QString::number(*bnr) : QString()); }
  void journalNeuLesen() override { ap.ereignisse().melde(lx::Ereignis::JournalGeaendert); }
  void hauptbuchNeuLesen() override { ap.ereignisse().melde(lx::Ereignis::HauptbuchGeaendert); }
  void saldenGeprueft() override { fenster.hauptbuch.saldenGeprueft(); }
  void kontoplanNeuLesen() override { ap.ereignisse().melde(lx::Ereignis::KontoplanGeaendert); }
  void suchwortLeeren() override { fenster.kontoplan.setzeSuchwort(QString()); }
  void fokus(lx::Steuerelement s) override { fokusWunsch(s); }

  lx::Arbeitsplatz& ap;
  Ansichtenhalter& halter;
  // A copy of the struct, but its members are references, so the services must outlive this
  // object.
  Buchennachbarn fenster;
  std::function<void(lx::Steuerelement)> fokusWunsch;
};

}  // namespace

std::unique_ptr<lx::BuchenNachbarn> nachbarn(lx::Arbeitsplatz& ap, Ansichtenhalter& halter, const Buchennachbarn& n,
                                             std::function<void(lx::Steuerelement)> fokus) {
  return std::make_unique<Fensternachbarn>(ap, halter, n, std::move(fokus));
}

void habenKontoHatFokus(Ansichtenhalter& halter, std::function<bool()> f) { halter.habenKontoHatFokus = std::move(f); }

int64_t kontenAnzahl(Ansichtenhalter& halter) { return halter.ansichten().kontoplan().zeilenAnzahl(); }
lx::Konto konto(Ansichtenhalter& halter, int64_t zeile) { return halter.ansichten().kontoplan().zeile(zeile); }
int64_t aktuelleKontozeile(Ansichtenhalter& halter) { return halter.ansichten().kontoplan().aktuelleZeile(); }

void geheZuKonto(Ansichtenhalter& halter, int64_t zeile) {
  halter.ansichten().kontoplan().geheZu(zeile);
  // Emitted after the move, so listeners read the new row.
  emit halter.kontoplanBewegt();
}

std::optional<lx::KontenZeile> hauptbuchzeile(Ansichtenhalter& halter) {
  const lx::KontoAnsicht& k = halter.ansichten().konto();
  // Without a marked line no row is read and the result is nullopt.
  if (!k.markierteZeile()) return std::nullopt;
  return k.zeile(*k.markierteZeile());
}

void wechsleHauptbuch(const Buchennachbarn& n, const std::string& soll, const std::string& haben) {
  n.hauptbuch.folgeKontoplan();
  const QString s = QString::fromStdString(soll);
  // With the search word already "2800" and soll "2800", the HABEN account is set instead, so
  // repeated calls alternate between the two sides.
  n.kontoplan.setzeSuchwort(n.kontoplan.suchwort() != s ? s : QString::fromStdString(haben));
}

std::optional<std::string> journalOk(Ansichtenhalter& halter) {
  if (const std::optional<lx::JournalZeile> z = halter.ansichten().journal().aktuelleZeile()) return z->Ok;
  return std::nullopt;
}

}  // namespace lxq::umfeld
