// The prior-years window T_alt ("Vorjahre"): one account over the years. The account field
// refreshes everything: the current balance with its projection, the balances without X
// bookings of the seven years before, a red bar beside each of these eight rows, and the
// account's lines of the multi-year journal, searched backwards by amount or text. The chart
// window hands its current account to the field unless the multi-year tables are missing.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/arbeitsplatz.h"
#include "app/lxkind.h"
#include "maintenance/vorjahre.h"

class QBarSet;
class QChartView;
class QCheckBox;
class QComboBox;
class QHorizontalBarSeries;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QValueAxis;

namespace lxq {

class Ansichtenhalter;

// The lines of the multi-year journal that the view shows, read when the grid asks for them.
class VorjahreModell : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit VorjahreModell(lx::Vorjahre& v, QObject* eltern = nullptr);
  void aktualisiere();  // other lines: the rows are read again

  int rowCount(const QModelIndex& p = {}) const override;
  int columnCount(const QModelIndex& p = {}) const override;
  QVariant data(const QModelIndex& i, int rolle = Qt::DisplayRole) const override;
  QVariant headerData(int abschnitt, Qt::Orientation o, int rolle = Qt::DisplayRole) const override;

 private:
  const std::vector<std::string>& zeile(int row) const;
  lx::Vorjahre& v_;
  int anzahl_ = 0;
  mutable std::unordered_map<int, std::vector<std::string>> cache_;
};

}  // namespace lxq

class T_alt : public Kindfenster {
  Q_OBJECT
 public:
  static constexpr int kHilfekontext = 10;
  static constexpr int kBreite = 978;
  static constexpr int kHoehe = 260;
  T_alt(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap, lxq::Ansichtenhalter& halter);
  ~T_alt() override;

  QLineEdit* kntNr;
  QComboBox* Kontoauswahl;
  QCheckBox* kontofilter;
  QLineEdit* SucheText;
  QPushButton* sucheNext;
  std::array<QLabel*, 8> Label;      // Label[0] is Label1, the oldest year at the top
  std::array<QLineEdit*, 8> edit;    // edit[7] is edit8, the current year at the bottom
  QLabel* hoch1;
  QChartView* Chart1;
  QHorizontalBarSeries* Series1;
  QLabel* ALT_INFO;
  QTableView* DBGrid1;

  lx::Vorjahre& vorjahre() { return *v_; }

  // Handlers.
  void kntNrChange();
  void sucheNextClick();
  void SucheTextEnter();
  void kontofilterClick();

  // The multi-year function closes the tables before it rebuilds them and opens them after.
  void schliesseTabellen();
  void oeffneTabellen();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void zeige();
  void zeigeAktuelleZeile();
  lx::Arbeitsplatz& ap_;
  QPointer<lxq::Ansichtenhalter> halter_;
  std::unique_ptr<lx::Vorjahre> v_;
  lxq::VorjahreModell* modell_;
  QBarSet* balken_;
  QValueAxis* werte_;
};

extern T_alt* _alt;

namespace lxq {
// The main menu's "Knt9plan und Journal9 (db(f)) mit Daten aller Jahre erzeugen"; status shows
// each step's text.
void erzeugeMehrjahrestabellen(lx::Arbeitsplatz& ap, const std::function<void(const std::string&)>& status);
}  // namespace lxq
