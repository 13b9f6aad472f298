// The buttons of the booking window: each runs its operation of the booking model.
#include "booking/lxbuchen.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include "app/lxschale.h"
#include "booking/belege.h"
#include "booking/buchen.h"
#include "booking/lxbuchenteile.h"
#include "booking/lxbuchenumfeld.h"
#include "booking/werkzeuge.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "report/lxdruck.h"

using lx::Steuerelement;
using lxq::q;
using lxq::s;
using lxq::buchen::betragText;
using lxq::buchen::setzeFarben;

void T_Buchen::JournalPlusClick() {
  arbeite([this] { modell_->JournalPlusClick(); }, true);
}
void T_Buchen::JournalMinusClick() {
  arbeite([this] { modell_->JournalMinusClick(); });
}
void T_Buchen::JournalEinfuegenClick() {
  arbeite([this] { modell_->JournalEinfuegenClick(true); });
}
void T_Buchen::JournalLoeschenClick() {
  arbeite([this] { modell_->JournalLoeschenClick(); });
}
void T_Buchen::DatumMinusClick() {
  arbeite([this] { modell_->DatumMinusClick(); });
}
void T_Buchen::DatumPlusClick() {
  arbeite([this] { modell_->DatumPlusClick(); });
}
void T_Buchen::AnrMinusClick() {
  arbeite([this] { modell_->AnrMinusClick(); });
}
void T_Buchen::AnrPlusClick() {
  arbeite([this] { modell_->AnrPlusClick(); });
}
// The document buttons only set the field's text; the line takes it when the field is left.
void T_Buchen::BelegMinusClick() {
  Beleg->setFocus();
  Beleg->setText(QString::number(modell_->werte().BelegNR));
}
void T_Buchen::BelegPlusClick() {
  Beleg->setFocus();
  Beleg->setText(QString::number(modell_->werte().BelegNR + 1));
}
// "x" and the file pick put the reference into the line at once, as leaving the field would:
// the focus may be in another field, which would never hand the document field's text over.
void T_Buchen::B_BelegALTClick() { setzeBeleg(q(modell_->werte().BelegALT)); }

void T_Buchen::setzeBeleg(const QString& text) {
  Beleg->setText(text);
  arbeite([&] { modell_->gibEin(Steuerelement::Beleg, s(text)); });
}

void T_Buchen::B_StoVorlageClick() {
  arbeite([this] { modell_->B_StoVorlageClick(modell_->zeile().Buchtext); });
}

void T_Buchen::B_delVorlageClick() {
  arbeite([this] { modell_->B_delVorlageClick(modell_->zeile().Buchtext); });
}

void T_Buchen::sollNameDblClick() {
  arbeite([this] { lx::kontonameAlsBuchtext(*modell_, ap_.buecher().kontenplan(), false); });
}
void T_Buchen::habenNameDblClick() {
  arbeite([this] { lx::kontonameAlsBuchtext(*modell_, ap_.buecher().kontenplan(), true); });
}

void T_Buchen::L_belegClick() { beleganzeige(Beleg->text()); }

void T_Buchen::beleganzeige(const QString& referenz) {
  lx::Rueckfrage& r = ap_.rueckfrage();
  const lx::Belegsuche b = lx::sucheBeleg(ap_.verzeichnis(), s(referenz));
  if (b.leer) {
    r.meldung(lx::belegHinweisLeer());
    return;
  }
  // Only files inside the documents folder, opened by the desktop's program for them.
  for (const auto& datei : b.kandidaten)
    if (schale_.oeffne(QUrl::fromLocalFile(q(datei.string())))) return;
  if (!b.fehlmeldung.empty()) r.meldung(b.fehlmeldung);
}

void T_Buchen::BelegDblClick() {
  const QString ordner = q(lx::belegOrdner(ap_.verzeichnis()).string());
  const QString datei = dateiWahl ? dateiWahl(ordner)
                                  : QFileDialog::getOpenFileName(this, QString(), ordner, QString(), nullptr,
                                                                 QFileDialog::ReadOnly);
  const QString name = datei.isEmpty() ? Beleg->text() : QFileInfo(datei).fileName();
  setzeBeleg(q(lx::belegAusDateiname(s(name))));
}

void T_Buchen::BetragPlusClick() {
  arbeite([this] {
    if (const auto h = lxq::umfeld::hauptbuchzeile(halter_)) lx::BetragPlusClick(*modell_, *h);
  });
}

void T_Buchen::abgelegt(Ablagefeld* ziel, const QString& text, bool hatText) {
  ziel->setFocus(Qt::OtherFocusReason);
  const QString wert = hatText ? text : SollBetrag->text();
  ziel->setText(q(lx::abgelegterBetrag(s(wert))));
}

void T_Buchen::B_2ATSClick() {
  arbeite([this] { lx::euroUmrechnung(*modell_, true, ap_.einstellungen().euroKurs()); });
}
void T_Buchen::B_2EUROClick() {
  arbeite([this] { lx::euroUmrechnung(*modell_, false, ap_.einstellungen().euroKurs()); });
}
void T_Buchen::Button1Click() {
  arbeite([this] { lx::Button1Click(*modell_); });
}

void T_Buchen::B_sucheClick() {
  arbeite([this] { lx::beginneKontosuche(*suche_, ap_.rueckfrage()); });
  sucheWeiter(true);
}

void T_Buchen::SucheKontoClick() { sucheWeiter(false); }

void T_Buchen::sucheWeiter(bool neu) {
  arbeite([&] {
    namespace u = lxq::umfeld;
    const int64_t n = u::kontenAnzahl(halter_);
    const auto konto = [this](int64_t zeile) { return u::konto(halter_, zeile); };
    const lx::Kontotreffer t =
        lx::sucheKonto(*suche_, n, konto, neu ? n : u::aktuelleKontozeile(halter_), ap_.rueckfrage());
    if (n > 0) u::geheZuKonto(halter_, t.zeile);
    fenster_.journal.setzeSuche(q(suche_->begriff), !t.gefunden);
    if (n > 0) lx::uebernimmKonto(*modell_, konto(t.zeile).Knr);
  });
}

void T_Buchen::KontoWechselClick() {
  arbeite([this] { lx::KontoWechselClick(*modell_); });
}

void T_Buchen::ScrollBoxDblClick() { lxq::umfeld::wechsleHauptbuch(fenster_, modell_->zeile().SollKnt, modell_->zeile().HabenKnt); }

// The VAT closing: the return goes to the printer, or without one into a PDF file beside the
// books; the journal shows the inserted closing lines.
void T_Buchen::B_ustClick() {
  arbeite([this] {
    modell_->B_ustClick([this](const lx::Berichtsseite& seite) {
      lxq::drucke(seite, ap_.verzeichnis(), ap_.rueckfrage());
    });
  });
}

void T_Buchen::BuchenVerbotenClick() {
  arbeite([this] { modell_->BuchenVerbotenClick(); });
}

// A click on Ok: the line is posted first when the journal window shows it in another state,
// then journal and ledger are checked and the protection password asked.
void T_Buchen::OkClick() {
  arbeite([this] { modell_->OkClick(lxq::umfeld::journalOk(halter_)); });
}

void T_Buchen::FormDeactivate() {
  if (!modell_) return;
  arbeite([this] { modell_->FormDeactivate(); });
}

void T_Buchen::programmende() {
  if (!modell_) return;
  QWidget* fokus = QApplication::focusWidget();
  if (fokus && element(fokus) != Steuerelement::Keines) uebernimm(feld(element(fokus)));
  modell_->FormDestroy();
}
