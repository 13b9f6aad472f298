// The services that windows offer their neighbours: narrow interfaces that the main window
// wires to the window that provides each. A window that uses one never sees the other window.
#pragma once

#include <QString>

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

}  // namespace lxq
