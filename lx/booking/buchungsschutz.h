// Booking protection and the consistency check of journal and ledger.
//
// Securing marks the posted lines before the current line "#" and stores the secured date
// ([Datum] Geschuetzt); a secured line cannot be taken back and no line dated on or before the
// secured date passes the checks. The release (click on Ok, protection password) turns the "#"
// back into "=" and stores 31.12.1899. The operations themselves are members of Buchen
// (BuchenVerbotenClick, OkClick); this header holds what they share with lxcli.
#pragma once

#include "data/betrag.h"
#include "data/datum.h"

namespace lx {

class Buecher;

inline constexpr const char* kKonsistenzFehler = "FEHLER: SOLL/HABEN ungleich oder JOURNAL ungleich KONTO !!";
inline constexpr Datum kNichtsGesichert = Datum::ausTagnummer(1);  // 31.12.1899

// The sums of the consistency check: debits and credits (with VAT) of the posted and secured
// lines at the start of the journal, and debits and credits of the whole ledger.
struct Abstimmung {
  Betrag journalSoll, journalHaben, hauptbuchSoll, hauptbuchHaben;
  bool stimmt() const {
    return journalSoll == hauptbuchSoll && journalHaben == hauptbuchHaben && journalSoll == journalHaben;
  }
};
Abstimmung stimmeAb(Buecher& b);

}  // namespace lx
