// The ledger window T_Konto ("Hauptbuch"): one account with its master data and its ledger
// lines, newest first. The account follows the chart window's current account unless
// "Kontoaswahl" is ticked; the drop-down list picks one by hand. Amounts, the name and the
// ledger rows can be dragged (to the booking window); dragging a row moves the journal window to
// its booking. A double-click on the top bar runs the balance check.
#pragma once

#include <QLineEdit>
#include <QTableView>
#include <functional>

#include "views/saldenpruefung.h"

#include "app/arbeitsplatz.h"
#include "app/lxkind.h"
#include "views/lxziehfeld.h"
#include "views/lxnachbardienste.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;

namespace lx {
class Buecher;
class KontoAnsicht;
struct Rueckfrage;
}  // namespace lx
namespace lxq {
class Ansichtenhalter;
class KontoModell;
class KontenlisteModell;
}  // namespace lxq

// The grid of ledger lines; tells when a row starts to be dragged.
class HauptbuchRaster : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;
  std::function<void(int row)> ziehStart;

 protected:
  void startDrag(Qt::DropActions aktionen) override;
};

class T_Konto : public Kindfenster, public lxq::Hauptbuchanzeige {
  Q_OBJECT
 public:
  static constexpr int kHilfekontext = 5;
  T_Konto(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap, lxq::Ansichtenhalter& halter);
  ~T_Konto() override;

  QWidget* Panel;  // the top bar: a double-click on it runs the balance check
  QToolButton* B_druKonto;
  QCheckBox* fixeKontowahl;
  QComboBox* Kontoauswahl;
  QLineEdit* kontoWahl;
  QLineEdit* EditTyp;
  QLineEdit* EditUstKnt;
  QLineEdit* EditUstP;
  ZiehFeld* EditBudget;
  ZiehFeld* EditSaldo;
  QLineEdit* EditGruppe;
  ZiehFeld* EditName;
  QPushButton* B_pruefe;       // hidden
  QPushButton* up_kontodruck;  // hidden
  HauptbuchRaster* DBGrid1;

  lx::KontoAnsicht& konto();
  lxq::KontoModell* modell() const { return modell_; }

  // The balance check: each account's Saldo set to the Saldo of its newest ledger line (0
  // without lines), then "SALDOPRÜFUNG ABGESCHLOSSEN". The rule lives in the core; tests may
  // put a recorder in its place.
  static inline std::function<void(lx::Buecher&, lx::Rueckfrage&)> saldenabgleich = lx::saldenpruefung;

  // Handlers.
  void kontoWahlChange();
  void KontoauswahlClick(int index);
  void DBGrid1StartDrag(int row);
  void B_pruefeClick();
  void B_druKontoClick();
  void up_kontodruckClick();  // the print in the mode handed over with drucke()

  // What other windows and the main menu call.
  void setzeKontoWahl(const QString& knr);
  void drucke(int modus);  // 1 all but bank and cash, 2 all accounts, 3 the account shown
  void neuLesen();         // after posting or a reversal: the newest line selected, EditSaldo empty
  void saldenGeprueft() override;  // after a balance check: the last account, the chart's new balances
  void folgeKontoplan() override;   // normal size, "Kontoaswahl" unticked

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void zeigeKonto();
  lx::Arbeitsplatz& ap_;
  lxq::Ansichtenhalter& halter_;
  lx::Ereignisse::Abo abo_;
  lxq::KontoModell* modell_;
  lxq::KontenlisteModell* liste_;
  int druckModus_ = 0;
};

extern T_Konto* _Konto;
