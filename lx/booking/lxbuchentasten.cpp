// The keyboard and the mouse in the booking window: Enter moves on, a blank searches an account,
// "+" and "-" work the small buttons, Alt keys press the buttons, double clicks.
#include "booking/lxbuchen.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "booking/buchen.h"
#include "booking/lxbuchenteile.h"
#include "booking/eingabe.h"

using lx::Steuerelement;
using lxq::q;
using lxq::s;
using lxq::buchen::betragText;
using lxq::buchen::setzeFarben;

bool T_Buchen::eventFilter(QObject* o, QEvent* e) {
  if (!modell_) return Kindfenster::eventFilter(o, e);
  const Steuerelement el = element(o);
  switch (e->type()) {
    case QEvent::FocusIn:
      if (o == meldung) {
        QTimer::singleShot(0, JournalPlus, [this] { JournalPlus->setFocus(); });
      } else if (el != Steuerelement::Keines && !still_ && feld(el) == o) {
        betrete(feld(el));
      }
      break;
    case QEvent::FocusOut: {
      const auto grund = static_cast<QFocusEvent*>(e)->reason();
      // An editable drop-down list reports the change of focus on its edit line.
      if (el != Steuerelement::Keines && !still_ && arbeitet_ == 0 && !feld(el)->hasFocus() &&
          grund != Qt::PopupFocusReason && grund != Qt::ActiveWindowFocusReason && el != Steuerelement::JournalPlus &&
          el != Steuerelement::JournalEinfuegen)
        verlasse(feld(el));
      break;
    }
    case QEvent::MouseButtonDblClick:
      if (o == sollName) sollNameDblClick();
      else if (o == habenName) habenNameDblClick();
      else if (o == Beleg) BelegDblClick();
      else if (o->objectName() == QLatin1String("PanelBuchen")) ScrollBoxDblClick();
      else break;
      return true;
    case QEvent::MouseButtonPress:
      if (o == L_beleg) {
        L_belegClick();
        return true;
      }
      if (o == Ok && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        OkClick();
        return true;
      }
      break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      if (el == Steuerelement::Keines) break;
      auto* k = static_cast<QKeyEvent*>(e);
      // Alt+D, U, T, S, W and < press their buttons wherever the focus is in the window.
      if (k->modifiers() & Qt::AltModifier) {
        const int taste = k->key();
        std::function<void()> aktion;
        if (taste == Qt::Key_D) aktion = [this] { JournalPlusClick(); };
        else if (taste == Qt::Key_U) aktion = [this] { JournalMinusClick(); };
        else if (taste == Qt::Key_T) aktion = [this] { KontoWechselClick(); };
        else if (taste == Qt::Key_S) aktion = [this] { B_sucheClick(); };
        else if (taste == Qt::Key_W) aktion = [this] { SucheKontoClick(); };
        else if (taste == Qt::Key_Less) aktion = [this] { BetragPlusClick(); };
        else if (taste == Qt::Key_H) aktion = [this] { HabenKnt->setFocus(Qt::ShortcutFocusReason); };
        if (!aktion) break;
        e->accept();
        if (e->type() == QEvent::KeyPress) aktion();
        return true;
      }
      if (e->type() != QEvent::KeyPress) break;
      if (SollKnt->offen() || HabenKnt->offen()) break;
      const int taste = k->key();
      const QString t = k->text();
      if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
        // An open list of templates takes Enter itself.
        if (el == Steuerelement::Buchtext &&
            (Buchtext->view()->isVisible() || (Buchtext->completer() && Buchtext->completer()->popup()->isVisible())))
          break;
        focusNextChild();
        return true;
      }
      if (t == QLatin1String(" ") && (el == Steuerelement::SollKnt || el == Steuerelement::HabenKnt)) {
        B_sucheClick();
        return true;
      }
      const bool plus = t == QLatin1String("+"), minus = t == QLatin1String("-");
      if (el == Steuerelement::Datum && (plus || minus)) {
        plus ? DatumPlusClick() : DatumMinusClick();
        return true;
      }
      if (el == Steuerelement::Anr && (plus || minus)) {
        plus ? AnrPlusClick() : AnrMinusClick();
        return true;
      }
      if (el == Steuerelement::Beleg && t == QLatin1String("#")) {
        L_belegClick();
        return true;
      }
      if (el == Steuerelement::Beleg && (plus || minus)) {
        // A reference of letters keeps its "-" and "+" ("R-4711"); a number or an empty field
        // (the selection being what the key replaces) takes the buttons' numbers.
        QString rest = Beleg->text();
        if (Beleg->hasSelectedText()) rest.remove(Beleg->selectionStart(), Beleg->selectedText().size());
        if (!lx::belegTasteIstKnopf(s(rest))) break;
        plus ? BelegPlusClick() : BelegMinusClick();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return Kindfenster::eventFilter(o, e);
}
