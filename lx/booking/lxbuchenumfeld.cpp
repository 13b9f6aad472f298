#include "booking/lxbuchenumfeld.h"

#include <QCheckBox>
#include <QLineEdit>

#include "app/lx_main.h"
#include "app/lxinit.h"
#include "views/journalansicht.h"
#include "views/kontoansicht.h"
#include "views/kontoplanansicht.h"
#include "views/lxansichten.h"
#include "views/lxjournal.h"
#include "views/lxkonto.h"
#include "views/lxmodelle.h"
#include "views/lxplan.h"

namespace lxq::umfeld {
namespace {

struct Fensternachbarn : lx::BuchenNachbarn {
  Fensternachbarn(T_Talpo& t, std::function<void(lx::Steuerelement)> f) : talpo(t), fokusWunsch(std::move(f)) {}
  std::optional<std::string> aktuellesKonto() override {
    if (_Kontoplan)
      if (const lx::Konto* k = _Kontoplan->kontoplan().aktuell()) return k->Knr;
    return std::nullopt;
  }
  std::optional<bool> strengesDatum() override {
    if (_init) return _init->strengesDatum->isChecked();
    return std::nullopt;
  }
  void zeigeBnr(const lx::ZahlFeld& bnr) override {
    if (_Journal) _Journal->setzeSucheBnr(bnr ? QString::number(*bnr) : QString());
  }
  void journalNeuLesen() override {
    if (_Journal) _Journal->modell()->aktualisiere();
  }
  void hauptbuchNeuLesen() override {
    if (_Konto) _Konto->neuLesen();
  }
  void saldenGeprueft() override {
    if (_Konto) _Konto->saldenGeprueft();
  }
  void kontoplanNeuLesen() override { ansichtenhalter(talpo).kontoplanGeaendert(); }
  void suchwortLeeren() override {
    if (_Kontoplan) _Kontoplan->setzeSuchwort(QString());
  }
  void fokus(lx::Steuerelement s) override { fokusWunsch(s); }

  T_Talpo& talpo;
  std::function<void(lx::Steuerelement)> fokusWunsch;
};

}  // namespace

std::unique_ptr<lx::BuchenNachbarn> nachbarn(T_Talpo& talpo, std::function<void(lx::Steuerelement)> fokus) {
  return std::make_unique<Fensternachbarn>(talpo, std::move(fokus));
}

void habenKontoHatFokus(T_Talpo& talpo, std::function<bool()> f) { ansichtenhalter(talpo).habenKontoHatFokus = std::move(f); }

int64_t kontenAnzahl() { return _Kontoplan ? _Kontoplan->kontoplan().zeilenAnzahl() : 0; }
lx::Konto konto(int64_t zeile) { return _Kontoplan->kontoplan().zeile(zeile); }
int64_t aktuelleKontozeile() { return _Kontoplan ? _Kontoplan->kontoplan().aktuelleZeile() : 0; }

void geheZuKonto(T_Talpo& talpo, int64_t zeile) {
  if (!_Kontoplan) return;
  _Kontoplan->kontoplan().geheZu(zeile);
  emit ansichtenhalter(talpo).kontoplanBewegt();
}

std::optional<lx::KontenZeile> hauptbuchzeile() {
  if (!_Konto) return std::nullopt;
  const lx::KontoAnsicht& k = _Konto->konto();
  if (!k.markierteZeile()) return std::nullopt;
  return k.zeile(*k.markierteZeile());
}

void wechsleHauptbuch(const std::string& soll, const std::string& haben) {
  if (!_Konto || !_Kontoplan) return;
  _Konto->zeigeNormal();
  _Konto->fixeKontowahl->setChecked(false);
  const QString s = QString::fromStdString(soll);
  _Kontoplan->setzeSuchwort(_Kontoplan->Suchwort->text() != s ? s : QString::fromStdString(haben));
}

std::optional<std::string> journalOk() {
  if (!_Journal) return std::nullopt;
  if (const std::optional<lx::JournalZeile> z = _Journal->journal().aktuelleZeile()) return z->Ok;
  return std::nullopt;
}

void journalSuche(const QString& begriff, bool suchen) {
  if (!_Journal) return;
  _Journal->SucheText->setText(begriff);
  if (suchen) _Journal->sucheLastClick();
}

}  // namespace lxq::umfeld
