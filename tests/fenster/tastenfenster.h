// What the keyboard tests of the booking window share: the program on new books with the sample
// chart, real message and input boxes that the test answers from the keyboard (typing, Enter),
// and keys sent one at a time to whatever widget has the focus, as a user types.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/lx_main.h"
#include "app/lxinit.h"
#include "app/lxrueckfrage.h"
#include "booking/lxbuchen.h"
#include "data/neuebuecher.h"
#include "fenster/fenstertest.h"

namespace lx::test {

// Where a key goes: an open list or menu takes the keyboard; else the widget with the focus, else
// the active window.
inline QWidget* tastenziel() {
  if (QWidget* p = QApplication::activePopupWidget()) return p->focusWidget() ? p->focusWidget() : p;
  return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

// A key as a user presses it.
inline void druecke(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::keyClick(tastenziel(), k, m);
  warte();
}

// Text typed one key at a time, the events between the keys handled (slow typing: a list that
// drops down gets its chance after every key).
inline void tippe(const QString& text) {
  for (const QChar c : text) {
    QWidget* ziel = tastenziel();
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
      QTest::keyClick(ziel, c.toLatin1());
    else  // QTest cannot map umlauts to keys; the event carries the character
      QTest::sendKeyEvent(QTest::Click, ziel, Qt::Key_unknown, QString(c), Qt::NoModifier);
    warte();
  }
}

// The program's own message and input boxes, answered as a user does: typing into an input box
// what the test queued (else keeping its preset), then Enter. Every text shown is kept.
class KastenRueckfrage : public lxq::QtRueckfrage {
 public:
  std::vector<std::string> texte;
  std::deque<QString> eingaben;  // typed into the next input boxes; an empty string keeps the preset
  std::deque<Qt::Key> tasten;    // the key that closes the next boxes; Enter when none is queued

  void meldung(std::string_view t) override {
    texte.emplace_back(t);
    beantworte();
    QtRueckfrage::meldung(t);
    zurueck();
  }
  bool frage(lx::Frage id, std::string_view t) override {
    texte.emplace_back(t);
    beantworte();
    const auto a = QtRueckfrage::frage(id, t);
    zurueck();
    return a;
  }
  lx::Antwort frageMitAbbruch(lx::Frage id, std::string_view t) override {
    texte.emplace_back(t);
    beantworte();
    const auto a = QtRueckfrage::frageMitAbbruch(id, t);
    zurueck();
    return a;
  }
  lx::Antwort frageJaNein(lx::Frage id, std::string_view t) override {
    texte.emplace_back(t);
    beantworte();
    const auto a = QtRueckfrage::frageJaNein(id, t);
    zurueck();
    return a;
  }
  std::optional<std::string> eingabe(lx::Eingabe id, std::string_view titel, std::string_view prompt,
                                     std::string_view vorgabe) override {
    texte.push_back(std::string(titel) + " | " + std::string(prompt));
    QString text;
    if (!eingaben.empty()) {
      text = eingaben.front();
      eingaben.pop_front();
    }
    beantworte(text);
    const auto a = QtRueckfrage::eingabe(id, titel, prompt, vorgabe);
    zurueck();
    return a;
  }
  bool zeigte(const std::string& anfang) const {
    for (const std::string& t : texte)
      if (t.rfind(anfang, 0) == 0) return true;
    return false;
  }

 private:
  // The box closed: the desktop gives the activation back to the window below it (the offscreen
  // platform leaves no window active), which puts the focus back where it was.
  static void zurueck() {
    if (QApplication::activeWindow()) return;
    QWidget* unten = QApplication::activeModalWidget();
    if (!unten) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<T_Talpo*>(w) && w->isVisible()) unten = w;
    }
    if (unten) QApplication::setActiveWindow(unten);
  }
  // Waits for the box to open, types into it and presses Enter.
  void beantworte(const QString& text = QString()) {
    Qt::Key taste = Qt::Key_Return;
    if (!tasten.empty()) {
      taste = tasten.front();
      tasten.pop_front();
    }
    auto* uhr = new QTimer;
    const QDeadlineTimer frist(5000);
    QObject::connect(uhr, &QTimer::timeout, uhr, [uhr, text, frist, taste] {
      QWidget* kasten = QApplication::activeModalWidget();
      if (!kasten || !kasten->isVisible()) {
        if (frist.hasExpired()) uhr->deleteLater();
        return;
      }
      // The box is typed into once it is the active window with its field focused, as the user
      // sees it; a desktop activates a new box itself, here the test does it.
      if (QApplication::activeWindow() != kasten) {
        QApplication::setActiveWindow(kasten);
        return;
      }
      QWidget* f = kasten->focusWidget();
      if (!f) return;
      uhr->stop();
      uhr->deleteLater();
      if (!text.isEmpty()) {
        if (auto* e = qobject_cast<QLineEdit*>(f)) e->selectAll();
        for (const QChar c : text) {
          if (c.unicode() >= 0x20 && c.unicode() < 0x7F) QTest::keyClick(f, c.toLatin1());
          else QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
      }
      QTest::keyClick(f, taste);
    });
    uhr->start(5);
  }
};

// An entry of the main window's "Datei" menu chosen as a person does: a click on the menu's
// title, the arrow keys down to the entry, Enter.
inline void waehleImDateimenue(T_Talpo& t, const char* name) {
  QMenuBar* leiste = t.menuBar();
  QAction* datei = leiste->actions().front();
  QTest::mouseClick(leiste, Qt::LeftButton, {}, leiste->actionGeometry(datei).center());
  warte();
  int schritte = 0;
  for (QAction* a : datei->menu()->actions()) {
    if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
    ++schritte;
    if (a->objectName() == QLatin1String(name)) break;
  }
  for (int i = 0; i < schritte; ++i) druecke(Qt::Key_Down);
  ASSERT_EQ(datei->menu()->activeAction(), t.aktion(QLatin1String(name)));
  druecke(Qt::Key_Return);
}

// The program on new books (sample chart, empty journal), the booking window in front.
struct Tastenumgebung {
  TempVerzeichnis dir;
  KastenRueckfrage r;
  AufzeichnendeSchale schale;
  std::unique_ptr<T_Talpo> talpo;

  // ohneAutoinsert: the settings window's automatic booking text switched off.
  explicit Tastenumgebung(bool ohneAutoinsert = true) {
    legeNeueBuecherAn(dir, true);
    talpo = std::make_unique<T_Talpo>(dir.pfad(), r, schale);
    r.setzeEltern(talpo.get());
    talpo->resize(1400, 1000);
    talpo->show();
    QApplication::setActiveWindow(talpo.get());
    talpo->erzeugeKindfenster();
    warte();
    if (ohneAutoinsert) _init->autoinsert->setChecked(false);
    _Buchen->showNormal();
    talpo->bringeNachVorn(_Buchen);
    warte();
    r.texte.clear();
  }

  // A mouse click into a field, as a user moves there.
  static void klicke(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) w = c->lineEdit();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    warte();
  }
  // Typing into the field that has the focus, then Enter.
  static void feld(const QString& text) {
    tippe(text);
    druecke(Qt::Key_Return);
  }
};

}  // namespace lx::test
