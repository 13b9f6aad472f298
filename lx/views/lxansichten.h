// The journal, ledger and chart views of the main window's open books, shared by the windows
// T_Journal, T_Konto and T_Kontoplan and by the main menu's "&Druck" entries. The holder turns
// the views' notices into signals the windows follow, and builds the views anew when the books
// were opened again (after a change of the table password or a restore).
#pragma once

#include <QIcon>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "app/arbeitsplatz.h"
#include "report/berichtsseite.h"
#include "views/ansichten.h"

namespace lxq {

class Ansichtenhalter : public QObject {
  Q_OBJECT
 public:
  // Made by the main window before the first window that shows the views.
  Ansichtenhalter(lx::Arbeitsplatz& ap, QObject* eltern);
  ~Ansichtenhalter() override;

  lx::Ansichten& ansichten() { return *a_; }

  // Set by the booking window: its HABEN account field has the input focus (the journal's
  // searches then select the line's HABEN account).
  std::function<bool()> habenKontoHatFokus;
  // Set by the prior-years window: the chart's current account for its account field.
  std::function<void(const std::string&)> vorjahreKonto;

  // The chart was written by another part of the program (posting, reversal, the balance
  // check): the chart's view reads it again, keeping its account, and every window that shows
  // accounts or balances follows at once.
  void kontoplanGeaendert();

  // Puts the page on the printer (or into a PDF in the working directory) and tells the user.
  bool drucke(const lx::Berichtsseite& seite);

 signals:
  void neuAngelegt();      // the views were built anew: every window re-reads what it shows
  void journalBewegt();
  void kontoGewechselt();
  void kontoplanBewegt();
  void kontoplanZeigen();
  void journalZeigen();
  void hauptbuchZeigen();
  // Posting, reversal or the balance check wrote the books (every change that writes the chart).
  void buecherGeaendert();

 private:
  void lege();
  lx::Arbeitsplatz& ap_;
  std::unique_ptr<lx::Ansichten> a_;
  lx::Ereignisse::Abo abo_;
};

// The print button's glyph: a small printer.
QIcon druckSymbol();

}  // namespace lxq
