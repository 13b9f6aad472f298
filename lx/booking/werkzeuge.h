// The tools of the booking window that fill the current line quickly: the booking text from an
// account name, the amount from the ledger or from a dropped text, the euro conversion of the
// HABEN amount and its way back, the swap of SOLL and HABEN, and the account search in the
// chart. None of them posts; they end with the checks that leaving the fields runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "booking/buchen.h"

namespace lx {

class Kontenplan;
struct KontenZeile;
struct Rueckfrage;

// --- booking text ---

// Aqua up to 45 characters, yellow for a longer text.
Farbe buchtextFarbe(std::string_view text);
// An account name as booking text: the part after its first ":" (with the blank that follows
// it); a name without ":" stays whole.
std::string nachDemDoppelpunkt(std::string_view name);
// Entering Buchtext. Both account fields must show accounts of the chart, else the text is
// emptied, the focus goes to SollKnt and false is returned. On a line with one account on both
// sides the text is emptied; an empty text with autoinsert on takes the name of the HABEN
// account when that is an income or expense account, else the name of the SOLL account.
bool BuchtextEnter(Buchen& b, const Kontenplan& plan, bool autoinsert);
// Double click on the name of the SOLL (haben false) or HABEN account: the name becomes the text.
void kontonameAlsBuchtext(Buchen& b, const Kontenplan& plan, bool haben);

// --- amounts ---

// "&<": the amount of the ledger line (its SOLL amount when greater than 0, else its HABEN
// amount) into the same side of the line, with its booking text.
void BetragPlusClick(Buchen& b, const KontenZeile& hauptbuchzeile);
// A text dropped on an amount field: without thousands points, as a positive number in the
// general number format when it reads as one; unchanged otherwise.
std::string abgelegterBetrag(std::string_view text);
// "*" (mal) and "/" (durch): the HABEN amount times or divided by the euro rate. A repeated
// conversion starts again from the amount before the first one; the first one notes the amounts
// before it in brackets at the front of the booking text. Throws Fehler, changing nothing, for
// a rate that is no number or not above 0.
void euroUmrechnung(Buchen& b, bool mal, std::string_view kurs);
// "=": the HABEN amount before the conversion back; the note stays.
void Button1Click(Buchen& b);

// --- swap ---

// "&T": SOLL and HABEN account and amount change places; the focus in an amount field moves as
// leaving the fields does, then the checks run.
void KontoWechselClick(Buchen& b);

// --- account search ---

// The search term and whether the last search ran off the beginning of the chart. The chart's
// cursor itself belongs to the chart window; the search is handed its row.
struct Kontosuche {
  std::string begriff;     // upper case, at most 20 characters
  bool vorAnfang = false;  // nothing found last time: the next search starts again at the end
};

// "&s": asks for the term (input box "Sollkonto", "Suchbegriff", the previous term offered).
// A cancelled box keeps the previous term.
void beginneKontosuche(Kontosuche& s, Rueckfrage& r);
// Sets the term without asking (lxcli).
void setzeSuchbegriff(Kontosuche& s, std::string_view begriff);

struct Kontotreffer {
  int64_t zeile = 0;     // where the chart's cursor stands afterwards (0-based)
  bool gefunden = false;
};

// "&w": from the chart row ab (not tested itself; anzahl: behind the last account) back to the
// first account whose number or name contains the term in any case. After a search that found
// nothing, the next one starts behind the last account and says "Dateiende". Nothing found:
// the message that the search goes on in the journal; the cursor stands on the first account.
// konto(row) gives the chart's accounts in Knr order.
Kontotreffer sucheKonto(Kontosuche& s, int64_t anzahl, const std::function<Konto(int64_t)>& konto, int64_t ab,
                        Rueckfrage& r);
// The account found goes into the account field that has the focus.
void uebernimmKonto(Buchen& b, const std::string& knr);

}  // namespace lx
