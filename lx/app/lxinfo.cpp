#include "app/lxinfo.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/dokumente.h"
#include "app/lxhilfen.h"
#include "app/lxschale.h"

using lxq::q;

T_Info* _Info = nullptr;

namespace {

// Looks like a link but is a plain QLabel; its click is handled by T_Info::eventFilter, not by the
// label.
QLabel* verweis(const QString& text, QWidget* eltern) {
  auto* l = new QLabel(text, eltern);
  l->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
  l->setCursor(Qt::PointingHandCursor);
  return l;
}

}  // namespace

T_Info::T_Info(lxq::Fensterrahmen& rahmen, lxq::Schale& schale)
    : Kindfenster(rahmen, QStringLiteral("_Info"), QStringLiteral("Info"), kHilfekontext), schale_(schale) {
  _Info = this;
  // Fixed border with system menu and minimise box.
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
  auto* inhalt = new QWidget;
  lxq::setzeHinweis(inhalt, QStringLiteral("... PROGRAMMINFORMATION ..."));

  const QString copyright = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/doc/lx/copyright"));
  if (QFileInfo::exists(copyright)) copyright_ = QDir::cleanPath(copyright);
  auto* panel = panel_ = new QFrame(inhalt);
  static_cast<QFrame*>(panel)->setFrameShape(QFrame::Panel);
  static_cast<QFrame*>(panel)->setFrameShadow(QFrame::Sunken);
  auto* raster = new QGridLayout(panel);
  int zeile = 0;
  // Adds one row of a plain caption and a bold value and advances zeile, so the rows stand in call
  // order.
  const auto paar = [&](const QString& links, const QString& rechts) {
    auto* l = new QLabel(links, panel);
    auto* r = new QLabel(rechts, panel);
    QFont fett = r->font();
    fett.setBold(true);
    r->setFont(fett);
    raster->addWidget(l, zeile, 0);
    raster->addWidget(r, zeile++, 1);
  };
  paar(QStringLiteral("Programm"), q(lx::programminfo::kProgramm));
  paar(QStringLiteral("Version"), QStringLiteral(LX_VERSION));
  paar(QStringLiteral("Lizenz"), q(lx::programminfo::kLizenz));
  auto* quelle = new QLabel(q(lx::programminfo::kQuelltext), panel);
  quelle->setWordWrap(true);
  // Spans all three columns so the long text can wrap beneath the captions, the values and the
  // logo column.
  raster->addWidget(quelle, zeile++, 0, 1, 3);
  // The licence text with the origin, where the package put it; a build tree has only its LICENSE.
  Label12 = copyright_.isEmpty() ? new QLabel(QStringLiteral("Lizenztext: Datei LICENSE des Quelltexts"), panel)
                                 : verweis(QStringLiteral("Lizenztext und Herkunft: ") + copyright_, panel);
  Label12->setObjectName(QStringLiteral("Label12"));
  raster->addWidget(Label12, zeile++, 0, 1, 3);
  bild_ = new QLabel(panel);
  bild_->setPixmap(lxq::logo());
  // The logo takes column 2 of rows 0 to 2, beside the three caption pairs, independent of zeile.
  raster->addWidget(bild_, 0, 2, 3, 1, Qt::AlignRight | Qt::AlignTop);
  raster->setColumnStretch(1, 1);
  raster->setRowStretch(zeile, 1);  // the texts stay together at the top
  // The filter is installed only when there is a file to open, so the plain label never reacts to
  // a click.
  if (!copyright_.isEmpty()) Label12->installEventFilter(this);

  B_fenster1 = new QPushButton(QStringLiteral("OK (Fenster 1)"), inhalt);
  B_fenster1->setObjectName(QStringLiteral("B_fenster1"));
  B_fenster1->setDefault(true);
  B_fenster2 = new QPushButton(QStringLiteral("Fensteranordnung 2"), inhalt);
  B_fenster2->setObjectName(QStringLiteral("B_fenster2"));
  // Enter presses the button that has the focus (outside a dialog a button takes Enter only so).
  for (QPushButton* k : {B_fenster1, B_fenster2}) k->setAutoDefault(true);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addWidget(B_fenster1);
  knoepfe->addWidget(B_fenster2);
  auto* spalte = new QVBoxLayout(inhalt);
  spalte->addWidget(panel, 1);
  spalte->addLayout(knoepfe);
  setzeInhalt(inhalt);

  connect(B_fenster1, &QPushButton::clicked, this, &T_Info::B_fenster1Click);
  connect(B_fenster2, &QPushButton::clicked, this, &T_Info::B_fenster2Click);
  show();
  // Layout 1 is applied as the last step of construction, after the window is shown.
  rahmen_.ladeLagen(1);
}

T_Info::~T_Info() {
  if (_Info == this) _Info = nullptr;
}

// The working state: main window maximised, this window away, the booking window in front.
void T_Info::B_fenster1Click() {
  // window() of the MDI area is the top-level window that holds it, which is maximised.
  rahmen_.bereich()->window()->showMaximized();
  // This window is closed before the booking window is brought forward.
  close();
  rahmen_.holeNachVorn(rahmen_.fenster(QStringLiteral("_Buchen")));
}

void T_Info::B_fenster2Click() {
  // Layout 2 replaces layout 1, then the same steps as OK follow, so both buttons end in the same
  // working state.
  rahmen_.ladeLagen(2);
  B_fenster1Click();
}

void T_Info::Label12Click() {
  if (!copyright_.isEmpty()) schale_.oeffne(QUrl::fromLocalFile(copyright_));
}

bool T_Info::eventFilter(QObject* o, QEvent* e) {
  // A mouse release on the licence label counts as its click; true keeps the event from the label,
  // and every other event goes on to Kindfenster's filter.
  if (e->type() == QEvent::MouseButtonRelease && o == Label12) {
    Label12Click();
    return true;
  }
  return Kindfenster::eventFilter(o, e);
}

void T_Info::keyPressEvent(QKeyEvent* e) {
  // Esc acts like the OK button; any other key goes on to Kindfenster.
  if (e->key() == Qt::Key_Escape) {
    B_fenster1Click();
    return;
  }
  Kindfenster::keyPressEvent(e);
}
