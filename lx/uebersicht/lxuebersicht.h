// The overview window T_Uebersicht ("Übersicht"): the year at a glance in five charts with their
// figures: income, expenses and profit per month, the VAT of each period with the next closing,
// bank and cash over the year, the largest expense and revenue accounts. The company codes are
// chosen with tick boxes; the VAT comes per month or per quarter. A click on a bar or a point
// shows the journal or the ledger on those lines. It follows postings through the events that
// refresh the other windows, and is made at the first "Fenster" -> "Übersicht" (or at the start,
// when the settings ask for it).
#pragma once

#include <QMap>
#include <memory>
#include <vector>

#include "app/arbeitsplatz.h"
#include "app/lxkind.h"
#include "uebersicht/lxuebersichtdruck.h"
#include "uebersicht/uebersicht.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
namespace lxq {
class Ansichtenhalter;
}
QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

class T_Uebersicht : public Kindfenster {
  Q_OBJECT
 public:
  static constexpr int kHilfekontext = 14;
  T_Uebersicht(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap, lxq::Ansichtenhalter& halter);

  // The figures as they are shown.
  const lx::Uebersicht& uebersicht() const { return u_; }
  QChartView* diagramm(lxq::Diagrammart art) const { return ansichten_.value(static_cast<int>(art)); }
  QLabel* zahlen(lxq::Diagrammart art) const { return zahlen_.value(static_cast<int>(art)); }

  QComboBox* zeitraum;        // "Monat" / "Quartal" for the VAT
  QCheckBox* beimStart;       // [Einstellungen] Uebersicht
  QPushButton* B_drucken;     // "Drucken"
  QLabel* hinweis;            // red: no postings, no company codes …

  // Reads the figures again and draws the charts anew.
  void neuBerechnen();
  void B_druckenClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void baueKennungen();
  void zeige();
  void verbindeKlicks(QChart* c, lxq::Diagrammart art);
  void spaeterNeu();
  lx::UebersichtWahl wahl() const;

  lx::Arbeitsplatz& ap_;
  lxq::Ansichtenhalter& halter_;
  lx::Uebersicht u_;
  QWidget* kennungsleiste_;
  QHBoxLayout* kennungen_;
  std::vector<QCheckBox*> kennungsboxen_;
  QMap<int, QChartView*> ansichten_;
  QMap<int, QLabel*> zahlen_;
  bool veraltet_ = false;
  bool geplant_ = false;
};
