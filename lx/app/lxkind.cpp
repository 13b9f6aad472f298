/*
 * Implements the child windows of the MDI area and the frame they share. Each child window watches
 * its own window state and turns a change of the active flag into aktiviert or deaktiviert, unless
 * the frame marks the program as ending. It records its normal-size geometry on every move and
 * resize, so a layout saved while it is minimised still has a position to restore. The frame lists
 * the windows by activation history, most recent first, and loads or saves the two layouts by
 * component name through the settings file, telling a failure through its Rueckfrage.
 */
#include "app/lxkind.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QScrollArea>

#include "app/fensteranordnung.h"
#include "app/lxhilfefenster.h"
#include "app/lxhilfen.h"
#include "data/dateien.h"
#include "data/inidatei.h"

Kindfenster::Kindfenster(lxq::Fensterrahmen& rahmen, const QString& komponente, const QString& titel, int hilfekontext)
    : rahmen_(rahmen), hilfekontext_(hilfekontext) {
  setObjectName(komponente);
  setWindowTitle(titel);
  // Closing never destroys the window: closeEvent minimises it instead, so the object lives until
  // the program ends.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowIcon(rahmen.bereich()->window()->windowIcon());
  lxq::setzeHilfekontext(this, hilfekontext);
  // Only a change of the active flag counts, so a state change that keeps it calls neither hook.
  // Once the frame marks the program as ending, no hook runs.
  connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates alt, Qt::WindowStates neu) {
    if (rahmen_.programmEndet()) return;
    if (!(alt & Qt::WindowActive) && (neu & Qt::WindowActive)) aktiviert();
    if ((alt & Qt::WindowActive) && !(neu & Qt::WindowActive)) deaktiviert();
  });
  rahmen.bereich()->addSubWindow(this);
}

void Kindfenster::setzeInhalt(QWidget* inhalt) {
  // widgetResizable lets the content grow with the window, while the scroll area takes over when
  // the window is smaller than the content.
  auto* rahmen = new QScrollArea;
  rahmen->setFrameShape(QFrame::NoFrame);
  rahmen->setWidgetResizable(true);
  rahmen->setWidget(inhalt);
  setWidget(rahmen);
}

QSize Kindfenster::mindestgroesse() const {
  const auto* rahmen = qobject_cast<const QScrollArea*>(widget());
  // Handles both content set through setzeInhalt, which sits inside a scroll area, and a widget
  // set directly.
  const QWidget* inhalt = rahmen ? rahmen->widget() : widget();
  if (!inhalt) return minimumSizeHint();
  // Frame and title bar: the window's size around its content widget.
  const QSize ausserhalb = widget() ? size() - widget()->size() : QSize();
  return inhalt->minimumSizeHint().expandedTo(inhalt->minimumSize()) + ausserhalb;
}

void Kindfenster::setzeLage(const QRect& lage, bool normal) {
  // merkeLage only records the geometry of a visible window in normal size, so the window is
  // brought to normal size first and minimised again only after recording.
  if (isMinimized() || isMaximized()) showNormal();
  setGeometry(lage);
  merkeLage();
  if (!normal) showMinimized();
}

void Kindfenster::zeigeNormal() {
  QMdiArea* mdi = rahmen_.bereich();
  QMdiSubWindow* aktiv = mdi->activeSubWindow();
  // While the flag is set, activation handlers can see through wirdNurGezeigt that the window is
  // only shown. If showNormal activated this window, the previously active one is made active
  // again.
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
  // Minimised or maximised geometry is not kept, so normalLage_ holds the last normal-size one.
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

// --- the frame -----------------------------------------------------------------------------------

namespace lxq {

std::vector<Kindfenster*> Fensterrahmen::fensterliste() const {
  std::vector<Kindfenster*> aus;
  // ActivationHistoryOrder puts the most recent window last, and reversing puts it at index 0.
  // Subwindows that are no Kindfenster are skipped.
  const QList<QMdiSubWindow*> liste = bereich_->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = liste.rbegin(); it != liste.rend(); ++it)
    if (auto* k = qobject_cast<Kindfenster*>(*it)) aus.push_back(k);
  return aus;
}

Kindfenster* Fensterrahmen::fenster(const QString& komponente) const {
  for (Kindfenster* k : fensterliste())
    if (k->komponente() == komponente) return k;
  return nullptr;
}

void Fensterrahmen::holeNachVorn(Kindfenster* k) {
  if (!k) return;
  if (k->isMinimized()) k->showNormal();
  bereich_->setActiveSubWindow(k);
  k->raise();
}

void Fensterrahmen::ladeLagen(int n) {
  const std::vector<Kindfenster*> fenster = fensterliste();
  std::vector<std::string> namen;
  for (Kindfenster* k : fenster) namen.push_back(s(k->komponente()));
  try {
    const auto lagen = lx::ladeFensteranordnung(lx::IniDatei(verzeichnis_), n, namen);
    // Each window gets its position in normal size first and its state after, so that a
    // minimised window keeps the position it returns to.
    for (int i = static_cast<int>(fenster.size()) - 1; i >= 0; --i) {
      const lx::GeladeneLage& l = lagen[static_cast<size_t>(i)];
      Kindfenster* k = fenster[static_cast<size_t>(i)];
      // lagen is indexed like fenster because it is built from namen in the same order. When the
      // layout holds no state, the window keeps its current one, so a minimised window stays
      // minimised.
      k->setzeLage(QRect(l.lage.links, l.lage.oben, l.lage.breite, l.lage.hoehe), l.normal.value_or(!k->isMinimized()));
    }
  } catch (const lx::Fehler& e) {
    r_.meldung(e.what());
  }
}

void Fensterrahmen::speichereLagen(int n) {
  std::vector<lx::Fensterstand> staende;
  for (Kindfenster* k : fensterliste()) {
    const QRect g = k->normalLage();
    // The normal-size rectangle is saved even for a minimised window, with the state kept
    // separately. The fields go in the order top, left, height, width.
    staende.push_back({s(k->komponente()), {g.top(), g.left(), g.height(), g.width()}, !k->isMinimized()});
  }
  try {
    lx::IniDatei ini(verzeichnis_);
    lx::speichereFensteranordnung(ini, n, staende);
  } catch (const lx::Fehler& e) {
    r_.meldung(e.what());
  }
}

void Fensterrahmen::arbeitsstand() {
  bereich_->window()->showMaximized();
  holeNachVorn(fenster(QStringLiteral("_Buchen")));
}

}  // namespace lxq
