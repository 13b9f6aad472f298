// The chart of accounts window T_Kontoplan ("Kontoplan"): the chart in an editable grid (cells
// change only after "E&infügen", "&EDIT" or "&Schutz"), the buttons with the chart's rules and
// messages, and the search word through which every window selects an account. Leaving the
// window empties the search word.
#pragma once

#include "app/lxkind.h"
#include "views/lxnachbardienste.h"

class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace lx {
class Arbeitsplatz;
class KontoplanAnsicht;
}
namespace lxq {
class Ansichtenhalter;
class KontoplanModell;
}  // namespace lxq

class T_Kontoplan : public Kindfenster, public lxq::Kontoplansuche, public lxq::Kontoplanbearbeitung {
  Q_OBJECT
 public:
  static constexpr int kHilfekontext = 3;
  T_Kontoplan(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap, lxq::Ansichtenhalter& halter);
  ~T_Kontoplan() override;

  QToolButton* B_druKontoplan;
  QPushButton* Loeschen;
  QPushButton* einfuegen;
  QPushButton* B_schutzwechsel;
  QPushButton* B_edit;
  QPushButton* Undo;
  QPushButton* OK;
  QLineEdit* Suchwort;
  QPushButton* up_Gruppensummen;  // hidden
  QTableView* DBGrid;

  lx::KontoplanAnsicht& kontoplan();
  lxq::KontoplanModell* modell() const { return modell_; }

  // Handlers.
  void einfuegenClick();
  void B_editClick();
  void UndoClick();
  void OKClick();
  void LoeschenClick();
  void B_schutzwechselClick();
  void SuchwortChange();
  void FormDeactivate();
  void B_druKontoplanClick();
  void up_GruppensummenClick();

  // What other windows and the main menu call.
  void setzeSuchwort(const QString& text) override;  // selects the account (and the ledger follows)
  QString suchwort() const override;
  void drucke(int modus);                   // chart print: 0 all accounts, 1 with a group code
  bool bearbeitet() const override;         // an account being edited or inserted
  void neuGelesenAmEnde() override;         // the chart changed elsewhere: read anew, on its last account

 private:
  void zeigeStand();        // grid row, search word and buttons as the chart's view has them
  void uebernimmEingabe();  // an open cell editor hands its text to the record
  void bearbeiteZelle();    // the focus into the grid at the current record
  lx::Arbeitsplatz& ap_;
  lxq::Ansichtenhalter& halter_;
  lxq::KontoplanModell* modell_;
  bool zeigt_ = false;
  bool aktiv_ = false;  // the active child window, as far as this window knows
};

extern T_Kontoplan* _Kontoplan;
