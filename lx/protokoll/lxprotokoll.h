// The change-log window of the "Datei" menu: the entries that pass the filters (period,
// operation, account, booking number) as a table, the check of the log and its print.
#pragma once

#include <QDialog>

#include <vector>

#include "app/rueckfrage.h"
#include "protokoll/protokollansicht.h"

class QLineEdit;
class QTableWidget;
class QLabel;

namespace lx {
class Buecher;
}

class T_Protokoll : public QDialog {
  Q_OBJECT

 public:
  T_Protokoll(lx::Buecher& b, std::string mandant, lx::Rueckfrage& r, QWidget* eltern = nullptr);

  void anzeigenClick();  // reads the filters and fills the table
  void pruefenClick();   // the check of chain and tables, its findings in a message
  void druckenClick();   // the shown entries on the printer (or as PDF)

  QLineEdit* von() const { return von_; }
  QLineEdit* bis() const { return bis_; }
  QLineEdit* vorgang() const { return vorgang_; }
  QLineEdit* konto() const { return konto_; }
  QLineEdit* bnr() const { return bnr_; }
  QTableWidget* tabelle() const { return tabelle_; }

 private:
  bool leseFilter();

  lx::Buecher& b_;
  std::string mandant_;
  lx::Rueckfrage& r_;
  QLineEdit *von_, *bis_, *vorgang_, *konto_, *bnr_;
  QTableWidget* tabelle_;
  QLabel* anzahl_;
  lx::ProtokollFilter filter_;
};
