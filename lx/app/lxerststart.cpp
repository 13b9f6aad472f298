/*
 * Builds the start dialog for a folder without books. Each button turns the user's choice into a
 * folder in gewaehlt_ and then accepts the dialog. A cancelled folder choice or an lx::Fehler,
 * which is reported through the Rueckfrage, leaves the dialog open. Folder choice goes through the
 * Ordnerwahl function, so tests can replace the file dialog. Beenden rejects the dialog and leaves
 * gewaehlt_ empty.
 */
#include "app/lxerststart.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "app/lxhilfefenster.h"
#include "app/lxhilfen.h"
#include "data/dateien.h"
#include "data/neuebuecher.h"

using lxq::q;
namespace fs = std::filesystem;

T_Erststart::T_Erststart(fs::path verzeichnis, const lx::ZuletztBenutzt& zuletzt, fs::path muster,
                         fs::path musterbasis, lx::Rueckfrage& r, Ordnerwahl wahl, QWidget* eltern)
    : QDialog(eltern), muster_(std::move(muster)), musterbasis_(std::move(musterbasis)), r_(r), wahl_(std::move(wahl)) {
  setObjectName(QStringLiteral("_Erststart"));
  setWindowTitle(QStringLiteral("Keine Bücher in diesem Verzeichnis"));
  lxq::setzeHilfekontext(this, kHilfekontext);
  setWindowIcon(QIcon(lxq::logo()));
  // Without an injected chooser, the file dialog is used, starting in the home directory.
  if (!wahl_)
    wahl_ = [this](const QString& titel) { return QFileDialog::getExistingDirectory(this, titel, QDir::homePath()); };

  auto* spalte = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("Im Verzeichnis \"%1\" liegen keine Buchhaltungsdaten.\n"
                                         "Womit wollen Sie arbeiten?")
                              .arg(q(verzeichnis.string())));
  text->setWordWrap(true);
  spalte->addWidget(text);

  spalte->addWidget(new QLabel(QStringLiteral("Zuletzt benutzte Bücher:")));
  liste_ = new QListWidget;
  liste_->setObjectName(QStringLiteral("zuletzt"));
  for (const auto& p : zuletzt.liste()) liste_->addItem(q(p.string()));
  // Preselects the most recent entry so the open button works at once; with an empty list, the
  // list and the button are disabled below.
  if (liste_->count() > 0) liste_->setCurrentRow(0);
  liste_->setMaximumHeight(120);
  spalte->addWidget(liste_);
  auto* zuletztOeffnen = new QPushButton(QStringLiteral("&Markierte Bücher öffnen"));
  zuletztOeffnen->setObjectName(QStringLiteral("zuletztOeffnen"));
  spalte->addWidget(zuletztOeffnen);
  if (liste_->count() == 0) {
    liste_->setEnabled(false);
    zuletztOeffnen->setEnabled(false);
  }
  auto* oeffnen = new QPushButton(QStringLiteral("Anderen Ordner mit Büchern ö&ffnen …"));
  oeffnen->setObjectName(QStringLiteral("oeffnen"));
  spalte->addSpacing(8);
  spalte->addWidget(oeffnen);

  auto* neu = new QPushButton(QStringLiteral("&Neue Bücher anlegen …"));
  neu->setObjectName(QStringLiteral("neu"));
  neu->setToolTip(QStringLiteral("In einem gewählten Ordner neue, leere Bücher anlegen"));
  spalte->addWidget(neu);
  mitMuster_ = new QCheckBox(QStringLiteral("mit dem Musterkontenplan und seinen Umsatzsteuer-Einstellungen"));
  mitMuster_->setObjectName(QStringLiteral("mitMuster"));
  mitMuster_->setChecked(true);
  spalte->addWidget(mitMuster_);

  auto* beispiel = new QPushButton(QStringLiteral("Muster&jahr ansehen"));
  beispiel->setObjectName(QStringLiteral("muster"));
  beispiel->setToolTip(QStringLiteral("Eine Kopie der Musterbücher (ein Jahr eines kleinen Geschäfts) öffnen"));
  spalte->addWidget(beispiel);

  auto* ende = new QPushButton(QStringLiteral("&Beenden"));
  ende->setObjectName(QStringLiteral("beenden"));
  spalte->addSpacing(8);
  spalte->addWidget(ende);

  connect(oeffnen, &QPushButton::clicked, this, &T_Erststart::oeffnenClick);
  connect(zuletztOeffnen, &QPushButton::clicked, this, &T_Erststart::zuletztClick);
  // A double click opens the entry just as the button does, since zuletztClick reads the current
  // item.
  connect(liste_, &QListWidget::itemDoubleClicked, this, &T_Erststart::zuletztClick);
  connect(neu, &QPushButton::clicked, this, &T_Erststart::neuClick);
  connect(beispiel, &QPushButton::clicked, this, &T_Erststart::musterClick);
  connect(ende, &QPushButton::clicked, this, &QDialog::reject);
  resize(560, sizeHint().height());
}

void T_Erststart::zuletztClick() {
  // With no current item nothing happens and the dialog stays open.
  if (!liste_->currentItem()) return;
  gewaehlt_ = fs::path(lxq::s(liste_->currentItem()->text()));
  accept();
}

// A folder without books leads back to this dialog, on that folder.
void T_Erststart::oeffnenClick() {
  const QString ordner = wahl_(QStringLiteral("Ordner mit Büchern öffnen"));
  if (ordner.isEmpty()) return;
  gewaehlt_ = fs::path(lxq::s(ordner));
  accept();
}

void T_Erststart::neuClick() {
  const QString ordner = wahl_(QStringLiteral("Ordner für die neuen Bücher wählen"));
  if (ordner.isEmpty()) return;
  const fs::path ziel(lxq::s(ordner));
  try {
    // A folder that already holds books is refused before legeNeueBuecherAn runs; the thrown text
    // is shown the same way as a failure while creating.
    if (lx::enthaeltBuecher(ziel)) throw lx::Fehler("Im Verzeichnis \"" + ziel.string() + "\" liegen schon Bücher.");
    lx::legeNeueBuecherAn(ziel, mitMuster_->isChecked());
  } catch (const lx::Fehler& e) {
    r_.meldung(e.what());
    return;
  }
  gewaehlt_ = ziel;
  accept();
}

void T_Erststart::musterClick() {
  // QTemporaryDir replaces the XXXXXX with random characters, so each look at the sample year gets
  // a new folder below musterbasis_.
  QTemporaryDir ziel(q((musterbasis_ / "lx-musterjahr-XXXXXX").string()));
  try {
    if (!ziel.isValid()) throw lx::Fehler("Im Verzeichnis \"" + musterbasis_.string() + "\" lässt sich kein Ordner anlegen.");
    lx::kopiereMusterjahr(muster_, lxq::s(ziel.path()));
  } catch (const lx::Fehler& e) {
    r_.meldung(e.what());
    return;
  }
  // Auto-removal is switched off only after a successful copy; on failure, the return destroys
  // ziel and removes the partly filled folder.
  ziel.setAutoRemove(false);
  gewaehlt_ = fs::path(lxq::s(ziel.path()));
  accept();
}
