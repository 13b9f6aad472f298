/*
 * Asks first, backs the books up, then sets every account's Budget to its Saldo in one logged
 * transaction.
 */
#include "maintenance/budget.h"

#include "data/sicherung.h"

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/datenbank.h"

namespace lx {

bool ueberschreibeBudget(Buecher& b, Rueckfrage& r) {
  if (!r.frage(Frage::BudgetUeberschreiben, kBudgetFrage)) return false;
  try {
    // A failed backup is shown and ends the run before anything changes.
    sichereVor(b, "dem Überschreiben der Budgets");
  } catch (const Fehler& e) {
    r.meldung(e.what());
    return false;
  }
  Buecher::Transaktion t(b);
  b.protokoll().setzeVorgang("Budget überschrieben");
  b.verbindung().fuehreAus("UPDATE kntplan.kntplan SET Budget = Saldo");
  t.bestaetige();
  return true;
}

}  // namespace lx
