// The budget overwrite: this year's balances become the plan of the next, account by account.
#pragma once

namespace lx {

class Buecher;
struct Rueckfrage;

inline constexpr const char* kBudgetFrage = "Soll Budget wirklich GELÖSCHT und mit Saldo überschrieben werden ? ";

// Asks kBudgetFrage; on Yes every account's Budget becomes its Saldo (an empty Saldo gives an
// empty Budget), the first account included, in one transaction. False when answered No.
bool ueberschreibeBudget(Buecher& b, Rueckfrage& r);

}  // namespace lx
