#include "maintenance/budget.h"

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/datenbank.h"

namespace lx {

bool ueberschreibeBudget(Buecher& b, Rueckfrage& r) {
  if (!r.frage(kBudgetFrage)) return false;
  Buecher::Transaktion t(b);
  b.verbindung().fuehreAus("UPDATE kntplan.kntplan SET Budget = Saldo");
  t.bestaetige();
  return true;
}

}  // namespace lx
