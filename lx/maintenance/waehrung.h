// The currency conversion: a copy of the books in the sub-directory named after the new
// currency, every amount of journal, chart and ledger multiplied or divided by a rate. The copy
// is converted under a temporary name and gets its name when it is done, so that no
// half-converted books are ever found there; the books of the working directory stay as they
// are. The converted books carry rounding differences: they are meant for printing and for
// setting up a new year, not for further bookings.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/betrag.h"

namespace lx {

class IniDatei;
class Journal;
struct Rueckfrage;

inline constexpr const char* kNurGeschuetzte = "Nur geschützte Buchungen dürfen vorhanden sein";

// False when the journal holds a line that is neither secured ("#") nor prepared ("~" or empty):
// then the warning kNurGeschuetzte is due.
bool nurGeschuetzteBuchungen(const Journal& j);

// Before the conversion is offered (the menu entry, "lxcli umrechnen"): refused with the message
// kNurOhneEinfuegung when lines were inserted since the program started (einfuegung); the
// warning kNurGeschuetzte when the journal holds lines that are not secured. False when refused.
bool pruefeVorUmrechnung(const Journal& j, bool einfuegung, Rueckfrage& r);

// The new directory as the window shows it: the working directory, the currency, a separator.
std::string neuesVerzeichnisText(const std::filesystem::path& arbeitsverzeichnis, std::string_view einheit);

// Fehler when the currency cannot name the new directory (empty, a leading dot or blank,
// characters a folder name cannot hold).
void pruefeEinheit(std::string_view einheit);

// The rate as typed ("13,7603", "1,95583"), with all its decimals; Fehler when it is no number
// or not greater than 0.
Kurs leseKurs(std::string_view kurs);

// Every amount of the four tables in dir, in one transaction: multiplied by kurs (mal) or
// divided by it, the exact result rounded half to even to 1/10000 and kept with two decimals as
// every amount of the tables; empty amounts stay empty. The converted books stay consistent:
// a journal line whose sides balanced still balances (its VAT is derived from its converted
// SOLL and HABEN amounts), the ledger lines of a posted line take that line's converted amounts,
// and the balances (ledger, chart, the line's balances after posting) are summed up again from
// them. Fehler when a result does not fit an amount or the converted books fail the check of
// journal and ledger; then nothing is changed.
void rechneBuecherUm(const std::filesystem::path& dir, std::string_view passwort, bool mal, Kurs kurs);

struct Umrechnung {
  std::string einheit;  // name of the new currency and of the sub-directory
  bool mal = false;     // multiply by the rate; else divide
  std::string kurs;
};

// Keeps the options in the settings ([Daten] Waehrungstext, Kurs, Multiplikation) as the window
// and "lxcli umrechnen" do: checked first (a currency that is no directory name, a rate that is
// no number above 0), stored after; Fehler leaves the settings file as it was.
void merkeUmrechnung(IniDatei& ini, const Umrechnung& u);

// "Umrechnung starten": asks before an existing directory is overwritten (No: nullopt), copies
// and converts; fortschritt(1) when the data are copied, fortschritt(2) when the converted books
// stand in their directory, which is returned. Fehler when the currency is no directory name,
// the rate is wrong, a file cannot be copied or an amount overflows: then no new directory
// exists (an existing one is as it was) and the working directory is unchanged.
std::optional<std::filesystem::path> rechneUm(const std::filesystem::path& arbeitsverzeichnis,
                                              std::string_view passwort, const Umrechnung& u, Rueckfrage& r,
                                              const std::function<void(int schritt)>& fortschritt = {});

}  // namespace lx
