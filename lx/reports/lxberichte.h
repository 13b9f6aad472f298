// The reports of the main menu "&Druck" that the core computes from the books, each the function
// of its menu entry.
#pragma once

namespace lxq {

struct Menueumfeld;

void druckeEinzelkonto(const Menueumfeld& u);   // "Einzelkonto": the ledger's account
void druckeJournalAbBnr(const Menueumfeld& u);  // "Journal gesamt oder ab BNR"
// "EA Rechnung": the income-expense statement into the working directory; its message, or why
// a file could not be written, through the conversation.
void eaRechnung(const Menueumfeld& u);
// "IG-Erwerb (für UST Voranmeldung)": in the periods that the settings window's tick box shows
// at this moment, saved, announced and printed.
void igErwerb(const Menueumfeld& u);

}  // namespace lxq
