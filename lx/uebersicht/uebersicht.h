// The year at a glance: from the posted lines of the journal, per month the income, expenses and
// profit of the chosen company codes (by the rules of the income-expense statement: the Gruppe
// decides, "#" codes are kept apart), the VAT of each period (output tax, input tax, liability)
// with the next closing that is still to be made, the balance of every bank and cash account over
// the year, and the ten largest expense and revenue accounts. The window, its print and
// "lxcli uebersicht" all show this one value.
//
// The sums agree with the reports to the cent on consistent books: a code's income and expenses
// of the year with its statement file (EAR + year + code), a period's liability with the VAT
// return of a closing made at its end (the sum of the VAT accounts' balances, with the opposite
// sign), the last balance of a bank or cash account with its last ledger line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/betrag.h"
#include "data/datum.h"

namespace lx {

class Buecher;
class IniDatei;

struct UebersichtWahl {
  std::optional<int> jahr;                            // default: the year of the books
  std::optional<std::vector<std::string>> kennungen;  // default: every company code
  std::optional<bool> monatlich;                      // VAT periods; default [Einstellungen] Monatsberechnung
};

struct Firmenkennung {
  std::string kennung;  // one character
  std::string name;
  bool privat = false;  // name begins with "#": kept out of the profit
  bool gewaehlt = true;
};

struct EaSumme {
  Betrag einnahmen, ausgaben;  // both positive in the normal case (net amounts)
  Betrag gewinn() const { return einnahmen - ausgaben; }
};

struct UstZeitraum {
  std::string name;  // "Jänner" … or "1. Quartal" …
  Datum von, bis;
  Betrag umsatzsteuer, vorsteuer;  // positive in the normal case
  Betrag zahllast() const { return umsatzsteuer - vorsteuer; }  // negative: a surplus (refund)
  bool abgeschlossen = false;  // a posted closing line is dated in the period
  int64_t ersteZeile = 0;      // journal position of its first posted line, 0: none
};

struct Faelligkeit {
  size_t zeitraum = 0;  // index into Uebersicht::ust
  Datum faellig;        // the 15th of the second month after the period
  Betrag zahllast;
};

struct Saldenpunkt {
  Datum datum;
  Betrag saldo;  // after the last line of the day
  int32_t bnr = 0;  // that line's booking number
};

struct Geldkonto {
  std::string knr, name, typ;
  Betrag anfang;  // before the first day of the year
  std::vector<Saldenpunkt> verlauf;  // days of the year with lines, in order
  std::array<Betrag, 12> monatsende{};
  Betrag stand;  // after every posted line: the ledger's balance
};

struct Rangplatz {
  std::string knr, name;
  Betrag betrag;  // positive
};

struct Uebersicht {
  int jahr = 0;
  std::string mandant;
  std::vector<Firmenkennung> kennungen;
  std::array<EaSumme, 12> monate{};          // chosen codes without "#"
  std::array<int64_t, 12> ersteZeile{};     // journal position of each month's first posted line
  EaSumme ausserhalb;                        // lines of those accounts dated outside the year or not at all
  EaSumme jahrSumme;                         // months + ausserhalb: the statements' sums
  EaSumme privat;                            // chosen "#" codes, apart
  bool monatlich = false;
  std::vector<UstZeitraum> ust;
  EaSumme ustAusserhalb;  // VAT of lines outside the year: einnahmen = output, ausgaben = input tax
  std::optional<Faelligkeit> naechsterAbschluss;
  std::vector<Geldkonto> geldkonten;
  std::vector<Rangplatz> groessteAusgaben, groessteEinnahmen;  // at most ten each, largest first
  int64_t gebuchteZeilen = 0;  // posted lines of the journal, whatever their date
  std::vector<std::string> hinweise;  // German, for the user (no lines, no company codes …)
};

inline constexpr size_t kRangplaetze = 10;

// The year of the books: that of the journal's first line with a date, else [Datum] Buchung1,
// else the running year.
int jahrDerBuecher(Buecher& b, const IniDatei& ini);

Uebersicht uebersicht(Buecher& b, const IniDatei& ini, const UebersichtWahl& wahl = {});

// The figures as tab-separated lines for scripts ("lxcli uebersicht"); amounts without
// thousands points ("-1234,56").
std::vector<std::string> uebersichtTabelle(const Uebersicht& u);

// "Jänner" … "Dezember".
const std::array<const char*, 12>& monatsnamen();

}  // namespace lx
