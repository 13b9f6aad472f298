// The booking window T_Buchen ("BUCHEN"): the current journal line in entry fields, the
// accounts with their type, name, balances and budget, the message line, and the buttons that
// post, take back, insert and delete lines and fill the line quickly. The window shows the
// booking model (booking/buchen.h) and forwards its events; the journal, ledger and chart
// windows follow it through the model's neighbour calls (booking/lxbuchenumfeld.h): the events of
// the workplace and the neighbour services that the main window wires.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/arbeitsplatz.h"
#include "app/lxkind.h"
#include "booking/lxbuchenumfeld.h"
#include "booking/nachbarn.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStandardItemModel;
class QToolButton;
class ZiehFeld;

namespace lxq {
struct Schale;
}
namespace lx {
class Buchen;
class IniDatei;
struct Kontosuche;
}

// The account fields SOLL and HABEN: an editable drop-down list of the chart, read afresh each
// time it opens.
class Kontofeld : public QComboBox {
  Q_OBJECT
 public:
  explicit Kontofeld(QWidget* eltern);
  std::function<void(QStandardItemModel&)> fuelle;
  bool offen() const { return offen_; }
  void showPopup() override;
  void hidePopup() override;

 private:
  QStandardItemModel* modell_;
  bool offen_ = false;
};

// SollBetrag and HabenBetrag: take whatever is dropped on them.
class Ablagefeld : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
  std::function<void(const QString& text, bool hatText)> abgelegt;

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
};

class T_Buchen : public Kindfenster, public lxq::Buchungseingabe {
  Q_OBJECT
 public:
  static constexpr int kHilfekontext = 6;
  T_Buchen(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap, lxq::Ansichtenhalter& halter, const lxq::Buchennachbarn& nachbarn,
           lxq::Schale& schale);
  ~T_Buchen() override;

  // Top bar.
  QWidget* Panel1 = nullptr;
  QPushButton* JournalPlus = nullptr;
  QToolButton* JournalLoeschen = nullptr;
  QPushButton* JournalEinfuegen = nullptr;
  QPushButton* JournalMinus = nullptr;
  QToolButton* BuchenVerboten = nullptr;
  QPushButton* B_ust = nullptr;
  QLineEdit* meldung = nullptr;

  // Booking area.
  QScrollArea* ScrollBox = nullptr;
  Kontofeld* SollKnt = nullptr;
  QLineEdit* sollTyp = nullptr;
  QLineEdit* sollName = nullptr;
  ZiehFeld* sollBudget = nullptr;
  QToolButton* KontoWechsel = nullptr;
  QToolButton* B_suche = nullptr;
  QToolButton* SucheKonto = nullptr;
  Ablagefeld* SollBetrag = nullptr;
  QToolButton* BetragPlus = nullptr;
  ZiehFeld* sollSaldo = nullptr;
  ZiehFeld* SollSaldo2 = nullptr;
  QLineEdit* sollbudgetP = nullptr;
  Kontofeld* HabenKnt = nullptr;
  QLineEdit* habenTyp = nullptr;
  QLineEdit* habenName = nullptr;
  ZiehFeld* habenBudget = nullptr;
  Ablagefeld* HabenBetrag = nullptr;
  QToolButton* B_2ATS = nullptr;
  QToolButton* B_2EURO = nullptr;
  QToolButton* Button1 = nullptr;
  ZiehFeld* habenSaldo = nullptr;
  ZiehFeld* HabenSaldo2 = nullptr;
  QLineEdit* HabenBudgetP = nullptr;
  QLineEdit* UstKnt = nullptr;
  QLineEdit* ustTyp = nullptr;
  ZiehFeld* ustName = nullptr;
  QLineEdit* UstP = nullptr;
  ZiehFeld* ustSoll = nullptr;
  ZiehFeld* UstHaben = nullptr;
  ZiehFeld* ustSaldo = nullptr;
  ZiehFeld* UstSaldo2 = nullptr;
  QLineEdit* Datum = nullptr;
  QLineEdit* Anr = nullptr;
  QLabel* L_beleg = nullptr;
  QLineEdit* Beleg = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QComboBox* Buchtext = nullptr;
  QToolButton* DatumMinus = nullptr;
  QToolButton* DatumPlus = nullptr;
  QToolButton* AnrMinus = nullptr;
  QToolButton* AnrPlus = nullptr;
  QToolButton* B_BelegALT = nullptr;
  QToolButton* BelegMinus = nullptr;
  QToolButton* BelegPlus = nullptr;
  QPushButton* B_StoVorlage = nullptr;
  QPushButton* B_delVorlage = nullptr;
  QLineEdit* Bnr = nullptr;
  QLineEdit* Ok = nullptr;
  QListWidget* ListBoxUst = nullptr;  // hidden

  lx::Buchen& modell() { return *modell_; }
  const lx::Kontosuche& kontosuche() const { return *suche_; }

  // The file dialog of "Beleg" (OpenDialog1): the file chosen, empty when cancelled. Tests put
  // their choice here; empty function: the real dialog.
  std::function<QString(const QString& ordner)> dateiWahl;

  // Handlers.
  void JournalPlusClick();
  void JournalMinusClick();
  void JournalEinfuegenClick();
  void JournalLoeschenClick();
  void DatumMinusClick();
  void DatumPlusClick();
  void AnrMinusClick();
  void AnrPlusClick();
  void BelegMinusClick();
  void BelegPlusClick();
  void B_BelegALTClick();
  void B_StoVorlageClick();
  void B_delVorlageClick();
  void sollNameDblClick();
  void habenNameDblClick();
  void L_belegClick();
  // The document display: opens the document of a reference from the folder "belege" (also
  // for the main menu's "&Beleg", with the journal window's line).
  void beleganzeige(const QString& referenz);
  // The line in the entry fields for the main menu's actions (lxq::Buchungseingabe).
  bool eingefuegt() const override;
  std::string zeilenOk() const override;
  void bucheZeile() override { JournalPlusClick(); }
  int64_t fuegeZeilenEin(const std::function<int64_t()>& einfuegen) override;
  void BelegDblClick();
  void BetragPlusClick();
  void B_2ATSClick();
  void B_2EUROClick();
  void Button1Click();
  void B_sucheClick();
  void SucheKontoClick();
  void KontoWechselClick();
  void ScrollBoxDblClick();
  void B_ustClick();
  void BuchenVerbotenClick();
  void OkClick();
  void FormDeactivate();

  void programmende() override;

  // The window's keyboard table (Alt+D, Alt+U, ...; lxbuchentasten.cpp).
  using Tastenbefehl = void (T_Buchen::*)();
  static const std::pair<int, Tastenbefehl> kTastentabelle[13];
  // The button work of a key of the table; nullptr for any other key.
  Tastenbefehl tastenbefehl(const QKeyEvent& k) const;
  // Whether keys sent to w are the window's: w lies inside it, or the window is the active child
  // window while the focus lies with the main window itself.
  bool nimmtTasten(QWidget* w) const;
  void HabenKntFokus();  // "&HABEN"

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void deaktiviert() override { FormDeactivate(); }

 private:
  void baue();
  void installiereTasten();
  void erzeugeModell();
  // Runs an operation of the model: the focused field's text goes into the line first; a Fehler
  // is told; afterwards the window shows the model's state and the focus it asked for.
  void arbeite(const std::function<void()>& f, bool mitAusgang = false);
  void zeige();
  void zeigeFokus();
  void uebernimm(QWidget* feld);   // the text of an entry field into the line
  void verlasse(QWidget* feld);    // leaving a field: its text into the line, then its check
  void betrete(QWidget* feld);
  void markiere(QWidget* feld);  // its text selected (the date: its day), so that typing replaces it
  void DatumGetippt(const QString& text);
  void sucheWeiter(bool neu);
  void zeigeFokusrahmen(QWidget* fokus);
  void setzeBeleg(const QString& text);  // the document field's text into the line, then its exit
  void abgelegt(Ablagefeld* ziel, const QString& text, bool hatText);
  QWidget* feld(lx::Steuerelement s) const;
  lx::Steuerelement element(QObject* o) const;

  lx::Arbeitsplatz& ap_;
  lxq::Ansichtenhalter& halter_;
  lxq::Buchennachbarn fenster_;
  lxq::Schale& schale_;
  lx::Ereignisse::Abo abo_;
  std::unique_ptr<lx::IniDatei> ini_;
  std::unique_ptr<lx::BuchenNachbarn> nachbarn_;
  std::unique_ptr<lx::Buchen> modell_;
  std::unique_ptr<lx::Kontosuche> suche_;
  std::optional<lx::Steuerelement> fokusWunsch_;
  QFrame* fokusRahmen_ = nullptr;
  QString datumRest_;  // the date's text behind the day selected on entering, while the user types over the day
  bool still_ = false;  // the window itself moves the focus or refreshes: no exits run
  int arbeitet_ = 0;
};

extern T_Buchen* _Buchen;
