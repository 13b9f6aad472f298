/*
 * Builds the backups dialog and keeps its list in step with the backup folder. The constructor
 * lays out the folder label, the list and three buttons, then fills the list. The backup button
 * and the restore button both refill it afterwards, whether their callback succeeded or threw
 * lx::Fehler, which is shown through r_. The callbacks do the actual work, while the dialog only
 * asks, reports and lists.
 */
#include "app/lxsicherung.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/lxhilfefenster.h"
#include "app/lxhilfen.h"
#include "data/dateien.h"
#include "data/sicherung.h"

using lxq::q;

T_Sicherung::T_Sicherung(std::filesystem::path verzeichnis, lx::Rueckfrage& r, std::function<void()> sichern,
                         std::function<void(const std::string&)> zurueckholen, QWidget* eltern)
    : QDialog(eltern), verzeichnis_(std::move(verzeichnis)), r_(r), sichern_(std::move(sichern)),
      zurueckholen_(std::move(zurueckholen)) {
  setObjectName(QStringLiteral("_Sicherung"));
  setWindowTitle(QStringLiteral("Sicherungen"));
  lxq::setzeHilfekontext(this, kHilfekontext);
  auto* spalte = new QVBoxLayout(this);
  auto* ort = new QLabel(QStringLiteral("Sicherungen in \"%1\":").arg(q(lx::sicherungsordner(verzeichnis_).string())));
  ort->setWordWrap(true);
  spalte->addWidget(ort);
  liste_ = new QTreeWidget;
  liste_->setObjectName(QStringLiteral("liste"));
  liste_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Datum"), QStringLiteral("Größe")});
  liste_->setRootIsDecorated(false);
  liste_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  spalte->addWidget(liste_);
  auto* knoepfe = new QHBoxLayout;
  auto* jetzt = new QPushButton(QStringLiteral("Jetzt &sichern"));
  jetzt->setObjectName(QStringLiteral("sichern"));
  auto* zurueck = new QPushButton(QStringLiteral("&Zurückholen …"));
  zurueck->setObjectName(QStringLiteral("zurueck"));
  lxq::setzeHinweis(zurueck, QStringLiteral("Markierte Sicherung zurückholen|Die Bücher auf den Stand der markierten "
                                            "Sicherung zurücksetzen; der jetzige Stand wird vorher gesichert"));
  auto* schliessen = new QPushButton(QStringLiteral("Schließen"));
  knoepfe->addWidget(jetzt);
  knoepfe->addWidget(zurueck);
  knoepfe->addStretch();
  knoepfe->addWidget(schliessen);
  spalte->addLayout(knoepfe);
  connect(jetzt, &QPushButton::clicked, this, &T_Sicherung::sichernClick);
  connect(zurueck, &QPushButton::clicked, this, &T_Sicherung::zurueckClick);
  connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
  resize(520, 320);
  fuelle();
}

void T_Sicherung::fuelle() {
  liste_->clear();
  for (const auto& s : lx::sicherungen(verzeichnis_)) {
    auto* zeile = new QTreeWidgetItem(
        {q(s.name), q(s.zeit), QStringLiteral("%1 KiB").arg((s.groesse + 1023) / 1024)});
    zeile->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    liste_->addTopLevelItem(zeile);
  }
  // The last row listed is selected, so Zurückholen has a target without a click; an empty list
  // selects nothing.
  if (liste_->topLevelItemCount() > 0) liste_->setCurrentItem(liste_->topLevelItem(liste_->topLevelItemCount() - 1));
}

void T_Sicherung::sichernClick() {
  try {
    // A failing backup is reported, and the list is refreshed all the same.
    sichern_();
  } catch (const lx::Fehler& e) {
    r_.meldung(e.what());
  }
  fuelle();
}

void T_Sicherung::zurueckClick() {
  const QTreeWidgetItem* zeile = liste_->currentItem();
  if (!zeile) return;
  // The name and date are read from the row before fuelle clears the list; the row is still used
  // for the success message, which comes before the refill.
  const std::string name = lxq::s(zeile->text(0));
  // Declining the question changes nothing and leaves the list as it is.
  if (!r_.frage(lx::Frage::SicherungZurueckholen, "Die Bücher auf den Stand der Sicherung vom " + lxq::s(zeile->text(1)) +
                " zurücksetzen? Der jetzige Stand wird vorher gesichert."))
    return;
  try {
    zurueckholen_(name);
    r_.meldung("Die Bücher sind auf den Stand der Sicherung vom " + lxq::s(zeile->text(1)) + " zurückgesetzt.");
  } catch (const lx::Fehler& e) {
    r_.meldung(e.what());
  }
  fuelle();
}
