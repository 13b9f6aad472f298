// The balance check of the ledger window: every account's balance in the chart is set to the
// balance of its newest ledger line (0 for an account without ledger lines).
#pragma once

namespace lx {

class Buecher;
struct Rueckfrage;

inline constexpr const char* kSaldenpruefungAbgeschlossen = "SALDOPRÜFUNG ABGESCHLOSSEN";

// Changes only the accounts whose balance differs; returns how many. Opens no transaction.
int pruefeSalden(Buecher& b);
// The check as the ledger window runs it: in one transaction, then the completion message.
void saldenpruefung(Buecher& b, Rueckfrage& r);

}  // namespace lx
