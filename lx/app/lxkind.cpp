#include "app/lxkind.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QScrollArea>

#include "app/lxhilfefenster.h"

Kindfenster::Kindfenster(lxq::Rahmen& rahmen, const QString& komponente, const QString& titel, int hilfekontext)
    : rahmen_(rahmen), hilfekontext_(hilfekontext) {
  setObjectName(komponente);
  setWindowTitle(titel);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowIcon(rahmen.mdi()->window()->windowIcon());
  lxq::setzeHilfekontext(this, hilfekontext);
  connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates alt, Qt::WindowStates neu) {
    if (rahmen_.endet()) return;
    if (!(alt & Qt::WindowActive) && (neu & Qt::WindowActive)) aktiviert();
    if ((alt & Qt::WindowActive) && !(neu & Qt::WindowActive)) deaktiviert();
  });
  rahmen.mdi()->addSubWindow(this);
}

void Kindfenster::setzeInhalt(QWidget* inhalt) {
  auto* rahmen = new QScrollArea;
  rahmen->setFrameShape(QFrame::NoFrame);
  rahmen->setWidgetResizable(true);
  rahmen->setWidget(inhalt);
  setWidget(rahmen);
}

QSize Kindfenster::mindestgroesse() const {
  const auto* rahmen = qobject_cast<const QScrollArea*>(widget());
  const QWidget* inhalt = rahmen ? rahmen->widget() : widget();
  if (!inhalt) return minimumSizeHint();
  // Frame and title bar: the window's size around its content widget.
  const QSize ausserhalb = widget() ? size() - widget()->size() : QSize();
  return inhalt->minimumSizeHint().expandedTo(inhalt->minimumSize()) + ausserhalb;
}

void Kindfenster::setzeLage(const QRect& lage, bool normal) {
  if (isMinimized() || isMaximized()) showNormal();
  setGeometry(lage);
  merkeLage();
  if (!normal) showMinimized();
}

void Kindfenster::zeigeNormal() {
  QMdiArea* mdi = rahmen_.mdi();
  QMdiSubWindow* aktiv = mdi->activeSubWindow();
  nurGezeigt_ = true;
  if (isMinimized() || isMaximized()) showNormal();
  if (aktiv && aktiv != this && mdi->activeSubWindow() != aktiv) mdi->setActiveSubWindow(aktiv);
  nurGezeigt_ = false;
}

void Kindfenster::closeEvent(QCloseEvent* e) {
  e->ignore();
  showMinimized();
}

void Kindfenster::merkeLage() {
  if (!isMinimized() && !isMaximized() && isVisible()) normalLage_ = geometry();
}

void Kindfenster::moveEvent(QMoveEvent* e) {
  QMdiSubWindow::moveEvent(e);
  merkeLage();
}

void Kindfenster::resizeEvent(QResizeEvent* e) {
  QMdiSubWindow::resizeEvent(e);
  merkeLage();
}
