// The booking window and its model: the model's state shown in the fields, the typed text of a
// field handed to the model when the field is left, and the focus the model asks for.
#include "booking/lxbuchen.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QTimer>

#include "booking/buchen.h"
#include "booking/eingabe.h"
#include "booking/lxbuchenteile.h"
#include "views/lxziehfeld.h"
#include "booking/werkzeuge.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"

using lx::Steuerelement;
using lxq::q;
using lxq::s;
using lxq::buchen::betragText;
using lxq::buchen::setzeFarben;

QWidget* T_Buchen::feld(Steuerelement s) const {
  switch (s) {
    case Steuerelement::JournalPlus: return JournalPlus;
    case Steuerelement::JournalEinfuegen: return JournalEinfuegen;
    case Steuerelement::SollKnt: return SollKnt;
    case Steuerelement::HabenKnt: return HabenKnt;
    case Steuerelement::SollBetrag: return SollBetrag;
    case Steuerelement::HabenBetrag: return HabenBetrag;
    case Steuerelement::Datum: return Datum;
    case Steuerelement::Anr: return Anr;
    case Steuerelement::Beleg: return Beleg;
    case Steuerelement::Buchtext: return Buchtext;
    case Steuerelement::Keines: break;
  }
  return nullptr;
}

Steuerelement T_Buchen::element(QObject* o) const {
  for (Steuerelement s : {Steuerelement::JournalPlus, Steuerelement::JournalEinfuegen, Steuerelement::SollKnt,
                          Steuerelement::HabenKnt, Steuerelement::SollBetrag, Steuerelement::HabenBetrag,
                          Steuerelement::Datum, Steuerelement::Anr, Steuerelement::Beleg, Steuerelement::Buchtext}) {
    QWidget* w = feld(s);
    if (o == w) return s;
    if (auto* c = qobject_cast<QComboBox*>(w); c && o == c->lineEdit()) return s;
  }
  return Steuerelement::Keines;
}

void T_Buchen::zeige() {
  const bool vorher = still_;
  still_ = true;
  const lx::JournalZeile& z = modell_->zeile();
  const lx::BuchenWerte& w = modell_->werte();
  lx::Kontenplan& plan = ap_.buecher().kontenplan();
  const auto kontoZeigen = [&](const std::string& knr, Kontofeld* feld, QLineEdit* typ, QLineEdit* name,
                               QLineEdit* budget, QLineEdit* saldo) {
    const std::optional<lx::Konto> k = knr.empty() ? std::nullopt : plan.finde(knr);
    if (feld) {
      const QSignalBlocker sperre(feld);
      feld->setEditText(q(knr));
      if (!feld->hasFocus()) feld->lineEdit()->setCursorPosition(0);  // the number from its start
    }
    typ->setText(k ? q(k->Typ) : QString());
    name->setText(k ? q(k->Name) : QString());
    if (budget) budget->setText(k ? betragText(k->Budget) : QString());
    saldo->setText(k ? betragText(lx::wert(k->Saldo)) : QString());
    if (!feld) name->setCursorPosition(0);
  };
  kontoZeigen(z.SollKnt, SollKnt, sollTyp, sollName, sollBudget, sollSaldo);
  kontoZeigen(z.HabenKnt, HabenKnt, habenTyp, habenName, habenBudget, habenSaldo);
  kontoZeigen(z.UstKnt, nullptr, ustTyp, ustName, nullptr, ustSaldo);
  UstKnt->setText(q(z.UstKnt));
  SollBetrag->setText(q(lx::formatiere(z.SollBetrag, lx::BetragFormat::Einfach)));
  HabenBetrag->setText(q(lx::formatiere(z.HabenBetrag, lx::BetragFormat::Einfach)));
  SollSaldo2->setText(betragText(z.SollSaldo2));
  HabenSaldo2->setText(betragText(z.HabenSaldo2));
  UstSaldo2->setText(betragText(z.UstSaldo2));
  ustSoll->setText(betragText(z.UstSoll));
  UstHaben->setText(betragText(z.UstHaben));
  UstP->setText(QString::fromStdString(lx::formatiere(z.UstP)));
  sollbudgetP->setText(q(w.sollbudgetP));
  HabenBudgetP->setText(q(w.HabenBudgetP));
  if (const QString datum = q(lx::formatiere(z.Datum)); datum != Datum->text()) {
    Datum->setText(datum);
    datumRest_.clear();
  }
  Anr->setText(z.Anr ? QString::number(*z.Anr) : QString());
  Beleg->setText(q(z.Beleg));
  {
    const QSignalBlocker sperre(Buchtext);
    // The list is built anew only when the templates changed: a list rebuilt under an item being
    // picked loses the pick.
    QStringList vorlagen;
    for (const std::string& v : w.vorlagen) vorlagen << q(v);
    bool gleich = Buchtext->count() == vorlagen.size();
    for (int i = 0; gleich && i < vorlagen.size(); ++i) gleich = Buchtext->itemText(i) == vorlagen[i];
    if (!gleich) {
      Buchtext->clear();
      Buchtext->addItems(vorlagen);
    }
    Buchtext->setCurrentIndex(-1);
    Buchtext->setEditText(q(z.Buchtext));
  }
  Bnr->setText(z.Bnr ? QString::number(*z.Bnr) : QString());
  Ok->setText(q(z.Ok));

  meldung->setText(q(w.meldung));  // meldungChange: the colours follow the first character
  meldung->setCursorPosition(0);
  {
    // The whole message is read: a long one is shown a point or three smaller, not cut off.
    QFont f = meldung->font();
    for (int punkte = 10; punkte >= 7; --punkte) {
      f.setPointSize(punkte);
      if (QFontMetrics(f).horizontalAdvance(meldung->text()) <= meldung->width() - 10) break;
    }
    meldung->setFont(f);
  }
  const lx::MeldungsFarben mf = lx::meldungsFarben(w.meldung);
  setzeFarben(meldung, mf.hintergrund, mf.schrift);
  setzeFarben(SollKnt, lx::Farbe::Aqua);
  setzeFarben(HabenKnt, lx::Farbe::Aqua);
  setzeFarben(SollBetrag, w.farbeSollBetrag);
  setzeFarben(HabenBetrag, w.farbeHabenBetrag);
  setzeFarben(Datum, w.farbeDatum);
  setzeFarben(Anr, w.farbeAnr);
  setzeFarben(Beleg, lx::Farbe::Aqua);
  setzeFarben(Buchtext, w.farbeBuchtext);
  still_ = vorher;
}

void T_Buchen::zeigeFokus() {
  if (!fokusWunsch_) return;
  QWidget* w = feld(*fokusWunsch_);
  fokusWunsch_.reset();
  if (!w) return;
  if (w->hasFocus()) {
    // Asked for the field that has the focus already (posting from SOLL): the new line's text
    // is selected as on entering, so that typing replaces it.
    markiere(w);
    return;
  }
  // The model has checked what it needed: leaving the old field runs no exit now.
  const bool vorher = still_;
  still_ = true;
  w->setFocus(Qt::OtherFocusReason);
  still_ = vorher;
  betrete(w);
}

void T_Buchen::arbeite(const std::function<void()>& f, bool mitAusgang) {
  QWidget* fokus = QApplication::focusWidget();
  if (fokus && element(fokus) != Steuerelement::Keines) {
    QWidget* w = feld(element(fokus));
    if (mitAusgang) verlasse(w);
    else uebernimm(w);
  }
  ++arbeitet_;
  try {
    f();
  } catch (const lx::Fehler& e) {
    ap_.rueckfrage().meldung(e.what());
  }
  --arbeitet_;
  zeige();
  zeigeFokus();
}

bool T_Buchen::eingefuegt() const { return modell_->werte().einfuegung; }

std::string T_Buchen::zeilenOk() const { return modell_->zeile().Ok; }

int64_t T_Buchen::fuegeZeilenEin(const std::function<int64_t()>& einfuegen) {
  QWidget* fokus = QApplication::focusWidget();
  if (fokus && element(fokus) != Steuerelement::Keines) uebernimm(feld(element(fokus)));
  modell_->sichereZeile();
  const int64_t erste = einfuegen();
  if (erste > 0) modell_->zeilenEingefuegt(erste);
  zeige();
  return erste;
}

// The typed text goes to the model, which reads and normalises it (booking/eingabe.h); a text
// that the field cannot take is told there, and the field shows the line's value again.
void T_Buchen::uebernimm(QWidget* w) {
  const Steuerelement el = element(w);
  if (!lx::istEingabefeld(el)) return;  // buttons: no text for the line
  const QString text = qobject_cast<QComboBox*>(w) ? static_cast<QComboBox*>(w)->currentText()
                                                   : static_cast<QLineEdit*>(w)->text();
  try {
    modell_->nimmText(el, s(text));
  } catch (const lx::Fehler& e) {
    ap_.rueckfrage().meldung(e.what());
  }
}

void T_Buchen::verlasse(QWidget* w) {
  const Steuerelement el = element(w);
  const QString text = qobject_cast<QComboBox*>(w) ? static_cast<QComboBox*>(w)->currentText()
                       : qobject_cast<QLineEdit*>(w) ? static_cast<QLineEdit*>(w)->text()
                                                      : QString();
  ++arbeitet_;
  try {
    if (lx::istEingabefeld(el)) modell_->gibEin(el, s(text));
    else modell_->SollKntExit();
  } catch (const lx::Fehler& e) {
    ap_.rueckfrage().meldung(e.what());
  }
  --arbeitet_;
  zeige();
}

// Typing over the selected day: once the typed part holds a ".", the user types a whole date
// ("01.01.2026"), and the old month and year behind it go, instead of making
// "01.01.2026.12.2026" of it.
void T_Buchen::DatumGetippt(const QString& text) {
  if (datumRest_.isEmpty()) return;
  if (!text.endsWith(datumRest_)) {
    datumRest_.clear();
    return;
  }
  const QString getippt = text.left(text.size() - datumRest_.size());
  if (!getippt.contains(QLatin1Char('.'))) return;
  datumRest_.clear();
  Datum->setText(getippt);
}

void T_Buchen::markiere(QWidget* w) {
  if (w == Datum) {
    // DatumEnter: the day part selected.
    QTimer::singleShot(0, Datum, [this] {
      const int punkt = Datum->text().indexOf(QLatin1Char('.'));
      Datum->setSelection(0, punkt < 0 ? Datum->text().size() : punkt);
      datumRest_ = punkt < 0 ? QString() : Datum->text().mid(punkt);
    });
  } else {
    // Entering a field selects its text, so that typing replaces it.
    QLineEdit* e = qobject_cast<QComboBox*>(w) ? static_cast<QComboBox*>(w)->lineEdit() : qobject_cast<QLineEdit*>(w);
    if (e) QTimer::singleShot(0, e, [e] { e->selectAll(); });
  }
}

void T_Buchen::betrete(QWidget* w) {
  const Steuerelement el = element(w);
  if (el != Steuerelement::Keines) modell_->setzeFokus(el);
  markiere(w);
  if (w == SollBetrag || w == HabenBetrag) {
    modell_->SollBetragEnter();
  } else if (w == Buchtext) {
    const bool autoinsert = ap_.einstellungen().autoinsert();
    lx::BuchtextEnter(*modell_, ap_.buecher().kontenplan(), autoinsert);
    zeige();
    Buchtext->lineEdit()->selectAll();
    zeigeFokus();
  }
}
