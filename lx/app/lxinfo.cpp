#include "app/lxinfo.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/dokumente.h"
#include "app/lx_main.h"
#include "app/lxhilfen.h"
#include "app/lxschale.h"

using lxq::q;

T_Info* _Info = nullptr;

namespace {

QLabel* verweis(const QString& text, QWidget* eltern) {
  auto* l = new QLabel(text, eltern);
  l->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
  l->setCursor(Qt::PointingHandCursor);
  return l;
}

}  // namespace

T_Info::T_Info(T_Talpo& talpo) : Kindfenster(talpo, QStringLiteral("_Info"), QStringLiteral("Info"), kHilfekontext) {
  _Info = this;
  // Fixed border with system menu and minimise box.
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
  auto* inhalt = new QWidget;
  lxq::setzeHinweis(inhalt, QStringLiteral("... PROGRAMMINFORMATION ..."));

  auto* panel = panel_ = new QFrame(inhalt);
  static_cast<QFrame*>(panel)->setFrameShape(QFrame::Panel);
  static_cast<QFrame*>(panel)->setFrameShadow(QFrame::Sunken);
  panel->setCursor(Qt::PointingHandCursor);
  auto* raster = new QGridLayout(panel);
  int zeile = 0;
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
  paar(QStringLiteral("Version"), q(lx::programminfo::kVersion));
  paar(QStringLiteral("Autor"), q(lx::programminfo::kAutor));
  auto* eigentum = new QLabel(q(lx::programminfo::kEigentum), panel);
  eigentum->setWordWrap(true);
  raster->addWidget(eigentum, zeile++, 0, 1, 3);
  raster->addWidget(new QLabel(q(lx::programminfo::kAnschrift), panel), zeile++, 0, 1, 3);
  Label11 = verweis(q(lx::programminfo::kMail), panel);
  Label11->setObjectName(QStringLiteral("Label11"));
  raster->addWidget(Label11, zeile++, 0, 1, 3);
  Label12 = verweis(q(lx::programminfo::kHomepage), panel);
  Label12->setObjectName(QStringLiteral("Label12"));
  raster->addWidget(Label12, zeile++, 0, 1, 3);
  bild_ = new QLabel(panel);
  bild_->setPixmap(lxq::logo());
  raster->addWidget(bild_, 0, 2, 3, 1, Qt::AlignRight | Qt::AlignTop);
  raster->setColumnStretch(1, 1);
  raster->setRowStretch(zeile, 1);  // the texts stay together at the top
  for (QObject* o : {static_cast<QObject*>(Label11), static_cast<QObject*>(Label12), static_cast<QObject*>(bild_),
                     static_cast<QObject*>(panel)})
    o->installEventFilter(this);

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
  talpo.ladeAnordnung(1);
}

T_Info::~T_Info() {
  if (_Info == this) _Info = nullptr;
}

// The working state: main window maximised, this window away, the booking window in front.
void T_Info::B_fenster1Click() {
  talpo_.showMaximized();
  close();
  talpo_.bringeNachVorn(talpo_.kind(QStringLiteral("_Buchen")));
}

void T_Info::B_fenster2Click() {
  talpo_.ladeAnordnung(2);
  B_fenster1Click();
}

void T_Info::Label11Click() { talpo_.schale().oeffne(QUrl(q(lx::mailAdresse()))); }

void T_Info::Label12Click() { talpo_.schale().oeffne(QUrl(q(lx::programminfo::kHomepage))); }

bool T_Info::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease) {
    if (o == Label11)
      Label11Click();
    else
      Label12Click();  // home-page label, picture and panel
    return true;
  }
  return Kindfenster::eventFilter(o, e);
}

void T_Info::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    B_fenster1Click();
    return;
  }
  Kindfenster::keyPressEvent(e);
}
