// The keyboard and the mouse in the booking window: Enter moves on, a blank searches an account,
// "+" and "-" work the small buttons, the window's Alt keys press the buttons, double clicks.
#include "booking/lxbuchen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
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

namespace {

// Sees every key before Qt's shortcuts do. A button's mnemonic ("&Dn") and a main menu's title
// ("&Druck") with the same letter are one ambiguous shortcut to Qt, which then only moves the
// focus to the button instead of pressing it; a key of the booking window's table is therefore
// taken here, whatever widget of the window has the focus.
class Tastenfilter : public QObject {
 public:
  explicit Tastenfilter(T_Buchen& fenster) : QObject(&fenster), fenster_(fenster) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    if (!o->isWidgetType() || !fenster_.nimmtTasten(static_cast<QWidget*>(o))) return false;
    const auto aktion = fenster_.tastenbefehl(*static_cast<QKeyEvent*>(e));
    if (!aktion) return false;
    e->accept();
    if (e->type() == QEvent::KeyPress) {
      if (o == fenster_.Buchtext->completer()->popup()) fenster_.Buchtext->completer()->popup()->hide();
      (fenster_.*aktion)();
    }
    return true;
  }

 private:
  T_Buchen& fenster_;
};

}  // namespace

void T_Buchen::installiereTasten() { new Tastenfilter(*this); }

bool T_Buchen::nimmtTasten(QWidget* w) const {
  if (!modell_ || !isVisible() || isMinimized()) return false;
  if (w == this || isAncestorOf(w)) return true;
  // The templates dropping down while the booking text is typed: the keys are still typed there.
  if (w == Buchtext->completer()->popup()) return true;
  // No widget of a child window has the focus (its window was just minimised): the keys typed
  // into the main window belong to the active child window.
  QMdiArea* mdi = rahmen_.bereich();
  return mdi->activeSubWindow() == this && (w == mdi->window() || w == mdi || w == mdi->viewport());
}

// The keyboard table of the window: Alt and a letter, each the work of a button (the buttons show
// the letter underlined or name it in their hint).
T_Buchen::Tastenbefehl T_Buchen::tastenbefehl(const QKeyEvent& k) const {
  if ((k.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return nullptr;
  for (const auto& [taste, aktion] : kTastentabelle)
    if (k.key() == taste) return aktion;
  return nullptr;
}

const std::pair<int, T_Buchen::Tastenbefehl> T_Buchen::kTastentabelle[] = {
    {Qt::Key_D, &T_Buchen::JournalPlusClick},      // "&Dn"
    {Qt::Key_U, &T_Buchen::JournalMinusClick},     // "&Up"
    {Qt::Key_T, &T_Buchen::KontoWechselClick},     // "&T"
    {Qt::Key_S, &T_Buchen::B_sucheClick},          // "&s"
    {Qt::Key_W, &T_Buchen::SucheKontoClick},       // "&w"
    {Qt::Key_Less, &T_Buchen::BetragPlusClick},    // "&<"
    {Qt::Key_H, &T_Buchen::HabenKntFokus},         // "&HABEN"
    {Qt::Key_E, &T_Buchen::JournalEinfuegenClick}, // insert a line
    {Qt::Key_L, &T_Buchen::JournalLoeschenClick},  // delete the line
    {Qt::Key_M, &T_Buchen::B_ustClick},            // "UST": the VAT closing and return ("Meldung")
    {Qt::Key_Z, &T_Buchen::BuchenVerbotenClick},   // "#": lock the bookings ("zusperren")
    {Qt::Key_P, &T_Buchen::B_StoVorlageClick},     // "Vorlagentext s&peichern"
    {Qt::Key_R, &T_Buchen::B_delVorlageClick},     // "Vo&rlagentext löschen"
};

void T_Buchen::HabenKntFokus() { HabenKnt->setFocus(Qt::ShortcutFocusReason); }

bool T_Buchen::eventFilter(QObject* o, QEvent* e) {
  if (!modell_) return Kindfenster::eventFilter(o, e);
  if (o == Buchtext->completer()->popup()) {
    // Enter in the templates that dropped down while typing: a template the user moved to is
    // taken (the list does that); with none chosen, the list closes and Enter moves on as in
    // the field, with the text as typed.
    if (e->type() == QEvent::KeyPress) {
      const int taste = static_cast<QKeyEvent*>(e)->key();
      auto* liste = static_cast<QAbstractItemView*>(o);
      if ((taste == Qt::Key_Return || taste == Qt::Key_Enter) && !liste->selectionModel()->hasSelection()) {
        liste->hide();
        focusNextChild();
        return true;
      }
    }
    return Kindfenster::eventFilter(o, e);
  }
  const Steuerelement el = element(o);
  switch (e->type()) {
    case QEvent::FocusIn:
      if (o == meldung) {
        QTimer::singleShot(0, JournalPlus, [this] { JournalPlus->setFocus(); });
      } else if (el != Steuerelement::Keines && !still_ && feld(el) == o) {
        // A list that closes (the templates dropping down while typing, a drop-down list) or
        // the window coming back after a message gives the focus back: the field was never
        // left, and entering it again would put the line's text back over what was typed.
        const auto grund = static_cast<QFocusEvent*>(e)->reason();
        if (grund != Qt::PopupFocusReason && grund != Qt::ActiveWindowFocusReason) betrete(feld(el));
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
    case QEvent::KeyPress: {
      if (el == Steuerelement::Keines) break;
      auto* k = static_cast<QKeyEvent*>(e);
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
