// A child window of the main window: created once, lives until the program ends; closing it
// only minimises it. It keeps its geometry in normal size also while minimised, so that a
// window layout can be saved and restored whatever state the window is in.
#pragma once

#include <QMdiSubWindow>

class QMdiArea;
class Kindfenster;

namespace lxq {

// What a child window needs of the frame it lives in; the main window provides it.
struct Rahmen {
  virtual ~Rahmen() = default;
  virtual QMdiArea* mdi() const = 0;
  // The program is ending: the child windows no longer follow activation changes.
  virtual bool endet() const = 0;
  // In normal size, active and on top.
  virtual void bringeNachVorn(Kindfenster* k) = 0;
};

}  // namespace lxq

class Kindfenster : public QMdiSubWindow {
  Q_OBJECT
 public:
  // komponente is the window's component name ("_init"), the key of its window layout.
  Kindfenster(lxq::Rahmen& rahmen, const QString& komponente, const QString& titel, int hilfekontext);

  QString komponente() const { return objectName(); }
  int hilfekontext() const { return hilfekontext_; }

  QRect normalLage() const { return normalLage_; }
  // Geometry in normal size, then minimised unless normal.
  void setzeLage(const QRect& lage, bool normal);

  // Normal size (from minimised or maximised) while the window the user works in stays the
  // active one: a window shown because another one selected something in it is not entered.
  void zeigeNormal();
  bool wirdNurGezeigt() const { return nurGezeigt_; }  // zeigeNormal() is running

  // The window's content; a window made smaller than its content (a saved layout may do that)
  // scrolls it instead of refusing the size.
  void setzeInhalt(QWidget* inhalt);
  // The least size at which the whole content shows without scrolling, frame and title included.
  QSize mindestgroesse() const;

  // The program ends: last chance to keep what the window holds.
  virtual void programmende() {}

 protected:
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // The window became the active one, or stopped being it.
  virtual void aktiviert() {}
  virtual void deaktiviert() {}

  lxq::Rahmen& rahmen_;

 private:
  void merkeLage();
  int hilfekontext_;
  QRect normalLage_;
  bool nurGezeigt_ = false;
};
