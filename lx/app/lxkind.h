// A child window of the main window: created once, lives until the program ends; closing it
// only minimises it. It keeps its geometry in normal size also while minimised, so that a
// window layout can be saved and restored whatever state the window is in. The frame is what
// the child windows share of the main window: its MDI area, the order of the windows in it and
// the two window layouts.
#pragma once

#include <QMdiSubWindow>
#include <filesystem>
#include <vector>

#include "app/rueckfrage.h"

class QMdiArea;
class Kindfenster;

namespace lxq {

class Fensterrahmen {
 public:
  // The layouts are kept in the settings of verzeichnis; a failure to read or write them is
  // told through r.
  Fensterrahmen(QMdiArea* bereich, std::filesystem::path verzeichnis, lx::Rueckfrage& r)
      : bereich_(bereich), verzeichnis_(std::move(verzeichnis)), r_(r) {}

  QMdiArea* bereich() const { return bereich_; }
  // The program is ending: the child windows no longer follow activation changes.
  bool programmEndet() const { return endet_; }
  void setzeProgrammende() { endet_ = true; }

  // The child windows in the frame's order: index 0 is the most recently active one.
  std::vector<Kindfenster*> fensterliste() const;
  Kindfenster* fenster(const QString& komponente) const;
  // In normal size, active and on top.
  void holeNachVorn(Kindfenster* k);

  // Window layouts 1 and 2 ([Fenster], [Fenster2]).
  void ladeLagen(int n);
  void speichereLagen(int n);
  // The working state: the main window maximised, the booking window in front.
  void arbeitsstand();

 private:
  QMdiArea* bereich_;
  std::filesystem::path verzeichnis_;
  lx::Rueckfrage& r_;
  bool endet_ = false;
};

}  // namespace lxq

class Kindfenster : public QMdiSubWindow {
  Q_OBJECT
 public:
  // komponente is the window's component name ("_init"), the key of its window layout.
  Kindfenster(lxq::Fensterrahmen& rahmen, const QString& komponente, const QString& titel, int hilfekontext);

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

  lxq::Fensterrahmen& rahmen_;

 private:
  void merkeLage();
  int hilfekontext_;
  QRect normalLage_;
  bool nurGezeigt_ = false;
};
