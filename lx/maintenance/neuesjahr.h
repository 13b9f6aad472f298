// The new year: the books of the next year as a sibling directory "LX" + year of the working
// directory, holding the chart of accounts as it stands (balances and budgets included), a
// journal of the prepared opening bookings ("*" lines against "EBK" for the balances of the
// bank, cash and other balance accounts), an empty ledger, the settings, the templates and the
// auxiliary files. The booking window of the new directory posts the opening bookings.
//
// The new directory is built under a temporary name and gets its name when it is complete (an
// existing one is exchanged in one step); the current books are not changed, except journal1.DB,
// which receives the opening bookings and keeps them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/datum.h"

namespace lx {

class Buecher;
class Journal;
struct Rueckfrage;

inline constexpr int kKleinstesJahr = 1957;
inline constexpr int kGroesstesJahr = 9999;
inline constexpr const char* kEroeffnungskonto = "EBK";
inline constexpr const char* kEroeffnungstext = "U-Konto Eröffnung";
inline constexpr const char* kNurOhneEinfuegung =
    "Funktion nur verfügbar wenn keine Buchungen eingefügt wurden.\n\rAlso Programm beenden, neu starten und "
    "diese Funktion erneut aufrufen.";
// The question before an existing directory is overwritten (also by the currency conversion).
std::string ueberschreibFrage(const std::filesystem::path& verzeichnis);

// "LX" + year beside the working directory.
std::filesystem::path neuesJahresverzeichnis(const std::filesystem::path& arbeitsverzeichnis, int jahr);

// A date as the opening date is typed: "dd.mm.yyyy", or day and month alone in the year of heute.
std::optional<Datum> leseEroeffnungsdatum(std::string_view text, Datum heute);

// The year of the books: that of the journal's first line; nullopt while the journal is empty
// or its first line has no date.
std::optional<int> buecherjahr(const Journal& j);
// The opening date offered: 1 January of the year after the books' year; of today's year when
// the books have none yet.
Datum eroeffnungsdatumVorgabe(const Journal& j, Datum heute);

// The opening bookings of the chart into journal1.DB, which is emptied first; all of them or,
// when one cannot be written, none (Fehler). Returns how many were made.
int bereiteEroeffnungVor(Buecher& b, const DatumFeld& datum);

// The whole function with its questions and messages. einfuegung: lines were inserted since the
// program started (the function is then refused). Returns the new directory when it was set
// up; nullopt when the user stopped or a check refused (its message has been shown). A failure
// while the directory is built throws Fehler; then no new directory exists (an existing one is
// as it was).
std::optional<std::filesystem::path> richteNeuesJahrEin(Buecher& b, std::string_view passwort, Rueckfrage& r,
                                                        bool einfuegung, Datum heute);

// The message after the new year was set up (the program ends afterwards).
std::string eingerichtetMeldung(const std::filesystem::path& verzeichnis);

}  // namespace lx
