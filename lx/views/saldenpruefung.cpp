/*
 * Sets each chart account's balance to the balance of its newest ledger line and writes back only
 * the accounts that differ; the ledger window's entry point does this in one transaction and then
 * reports.
 */
#include "views/saldenpruefung.h"

#include "app/rueckfrage.h"
#include "data/buecher.h"

namespace lx {

int pruefeSalden(Buecher& b) {
  int geaendert = 0;
  // Each account is taken by value, changed, and written back under its number.
  for (Konto k : b.kontenplan().alle()) {
    const auto letzte = b.konten().letzte(k.Knr);
    const Betrag soll = letzte ? wert(letzte->Saldo) : Betrag{};
    if (wert(k.Saldo) == soll) continue;
    const std::string knr = k.Knr;
    k.Saldo = soll;
    b.kontenplan().aendern(knr, k);
    ++geaendert;
  }
  return geaendert;
}

void saldenpruefung(Buecher& b, Rueckfrage& r) {
  {
    Buecher::Transaktion t(b);
    pruefeSalden(b);
    t.bestaetige();
  }
  r.meldung(kSaldenpruefungAbgeschlossen);
}

}  // namespace lx
