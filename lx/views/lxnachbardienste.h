// The services that windows offer their neighbours: narrow interfaces that the main window
// wires to the window that provides each. A window that uses one never sees the other window.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

namespace lxq {

// The journal window: "show this booking number", "set the journal search".
struct Journalanzeige {
  virtual ~Journalanzeige() = default;
  // The booking-number field (empty: none); the journal follows it as if it had been typed.
  virtual void zeigeBnr(const QString& bnr) = 0;
  // The search field; suchen: search it from the newest line at once.
  virtual void setzeSuche(const QString& begriff, bool suchen) = 0;
};

// The ledger window: "show the chart's account".
struct Hauptbuchanzeige {
  virtual ~Hauptbuchanzeige() = default;
  // In normal size (the active window stays active), following the chart's account again.
  virtual void folgeKontoplan() = 0;
  // The balance check has run: the account choice is emptied.
  virtual void saldenGeprueft() = 0;
};

// The chart window's search word, which moves the chart to the first account it fits.
struct Kontoplansuche {
  virtual ~Kontoplansuche() = default;
  virtual QString suchwort() const = 0;
  virtual void setzeSuchwort(const QString& text) = 0;
};

// The booking window's line in the entry fields, for the main menu's actions.
struct Buchungseingabe {
  virtual ~Buchungseingabe() = default;
  // A line was inserted into the journal in this run (new year and conversion are refused then).
  virtual bool eingefuegt() const = 0;
  // The Ok of the line in the entry fields.
  virtual std::string zeilenOk() const = 0;
  // Posts the line in the entry fields, as "Journal +" does.
  virtual void bucheZeile() = 0;
  // Lines put into the journal by another operation (the bank import) before its last line: the
  // typed text and the current line are saved first, afterwards the window shows the first new
  // line. Returns what einfuegen returns (the first new line, 0 for none); its Fehler pass on.
  virtual int64_t fuegeZeilenEin(const std::function<int64_t()>& einfuegen) = 0;
};

// The chart window's editing, for the main menu's actions that change the chart.
struct Kontoplanbearbeitung {
  virtual ~Kontoplanbearbeitung() = default;
  // An account is being edited or inserted (not just browsed).
  virtual bool bearbeitet() const = 0;
  // The chart was changed elsewhere: read it anew and stand on its last account.
  virtual void neuGelesenAmEnde() = 0;
};

}  // namespace lxq
