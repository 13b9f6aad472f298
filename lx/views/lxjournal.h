// The journal window T_Journal ("Journal"): the journal read-only in a grid of panels, one
// panel of three rows per line, the current line yellow; the backward searches for an amount or
// a text, the go-to-booking-number field, the click that selects a line's SOLL or HABEN account
// in the chart and ledger windows, and the journal print.
#pragma once

#include <QAbstractScrollArea>
#include <functional>

#include "app/arbeitsplatz.h"
#include "app/lxkind.h"
#include "views/lxnachbardienste.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace lx {
class JournalAnsicht;
}
namespace lxq {
class Ansichtenhalter;
class JournalModell;
}

// The panel grid: as many panels as fit 60 pixels each into the height (at least one), each
// panel showing one line in three rows. It moves the journal's cursor, never the lines.
class JournalRaster : public QAbstractScrollArea {
  Q_OBJECT
 public:
  static constexpr int kZeilenhoehe = 60;
  static constexpr int kPanelhoehe = 56;
  // Columns of the panels, left to right; the labels above the grid use them too.
  enum Spalte { Konto, Soll, Haben, Saldo, Text, Anr, Beleg, Datum, BnrOk, Spalten };

  explicit JournalRaster(QWidget* eltern = nullptr);
  void setzeModell(lxq::JournalModell* m);

  int zeilen() const;            // panels shown
  int ersteZeile() const;        // 0-based row of the top panel
  int zeileBei(const QPoint& p) const;  // 0-based row under a point of the viewport, -1 for none
  QRect panel(int row) const;    // the panel of a shown row, in viewport coordinates
  int spalteX(int spalte) const;
  int spaltenBreite(int spalte) const;
  // Scrolls so that the current line (0-based) is shown.
  void zeige(int row);

  std::function<void(int row)> klick;       // a click on a line (also the context-menu entry)
  std::function<void(int row)> bewege;      // wheel and keys move the cursor to a line
  std::function<int()> aktuelleZeile;       // the cursor's line, 0-based

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void passeBereichAn();
  void zeichneFeld(QPainter& p, const QRect& panel, int reihe, int spalte, const QString& text, bool rechts,
                   int bisSpalte = -1);
  lxq::JournalModell* m_ = nullptr;
  QString hinweis_;
};

class T_Journal : public Kindfenster, public lxq::Journalanzeige {
  Q_OBJECT
 public:
  static constexpr int kHilfekontext = 4;
  T_Journal(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap, lxq::Ansichtenhalter& halter);
  ~T_Journal() override;

  QToolButton* B_DruckJournal;
  QLineEdit* sucheBnr;
  QLineEdit* SucheText;
  QPushButton* sucheLast;
  QPushButton* sucheNext;
  JournalRaster* Grid;

  lx::JournalAnsicht& journal();
  lxq::JournalModell* modell() const { return modell_; }

  // Handlers.
  void sucheNextClick();
  void sucheLastClick();
  void SucheTextKeyPress();  // Enter in SucheText
  void sucheBnrChange();
  void GridClick(int row);
  void B_DruckJournalClick();

  // What other windows and the main menu call.
  void setzeSucheBnr(const QString& text);     // the cursor goes to that booking number
  void sucheAbEnde(const QString& text);       // the text or amount from the newest line backwards
  void drucke(int modus);                       // the journal print in a mode handed over

  // Journalanzeige
  void zeigeBnr(const QString& bnr) override { setzeSucheBnr(bnr); }
  void setzeSuche(const QString& begriff, bool suchen) override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void zeigeStand();  // the cursor and the booking number field as the journal's view has them
  lxq::Ansichtenhalter& halter_;
  lxq::JournalModell* modell_;
  lx::Ereignisse::Abo abo_;
};

extern T_Journal* _Journal;
