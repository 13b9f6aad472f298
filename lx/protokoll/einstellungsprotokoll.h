// The settings that change results live in Talpo.Ini, beside the tables: the VAT accounts,
// the settlement accounts, the form codes of the VAT return, the company codes and the rates.
// The log keeps their last logged values in the table "protokolleinstellung" of journal.DB.
// Whenever the file holds other values, one entry records the old and the new ones and the
// table takes the new ones, in one transaction.
//
// The entry follows the file: a change is written to Talpo.Ini (synced) first and logged right
// after. A crash in between leaves the change without its entry only until the books are
// opened next, since every opening compares the file with the logged values and logs what
// differs (so does a change made to the file with another program). The other order could
// leave an entry for a change that never happened, and entries are never taken back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "protokoll/protokoll.h"

namespace lx {

class Buecher;
class IniDatei;
class Verbindung;

// "Sektion|Schluessel" -> value, for every such setting present in the file.
using Einstellungsstand = std::map<std::string, std::string>;
Einstellungsstand ergebnisEinstellungen(const IniDatei& ini);

// The rows of an entry for the settings that differ between alt and neu.
std::vector<ProtokollZeile> einstellungsZeilen(const Einstellungsstand& alt, const Einstellungsstand& neu);

// The table of the logged values; made when missing (inside an open transaction).
void legeEinstellungsstandAn(Verbindung& v);
void speichereEinstellungsstand(Verbindung& v, const Einstellungsstand& s);

// Compares the books' Talpo.Ini with the logged values and writes one entry when they differ;
// true when it did. Called after every change of the settings and at every opening.
bool protokolliereEinstellungen(Buecher& b);

}  // namespace lx
