// Every key of the settings file "Talpo.Ini" with its section, form and default, and typed
// access to each. Section names are spelled as the program writes them ([DATUM] and [Datum],
// [DATEN] and [Daten] are one section each, since names match without regard to case).
//
// The window layouts ([Fenster], [Fenster2]: "1", "L", "H", "B", "VISIBLE" followed by a
// child window's name) belong to the main window and are kept there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/datum.h"
#include "data/inidatei.h"

namespace lx {

// Kurs: a conversion rate, kept as text with a decimal comma ("13,7603"); a number above 0.
enum class Form { Text, Ganzzahl, Flag, Datum, Liste, Zuordnung, Passwort, Kurs };

struct Schluessel {
  std::string_view sektion;
  std::string_view name;  // empty for a section read as a whole (Liste, Zuordnung)
  Form form;
  std::string_view vorgabe;  // as it would stand in the file; of a Zuordnung: per missing key
  std::size_t hoechstens = 0;  // text: at most this many characters are kept, 0 = no limit
  // Ganzzahl: the values that make sense; a value outside reads as the default.
  long long kleinste = INT32_MIN, groesste = INT32_MAX;
};

namespace einstellung {
inline constexpr Schluessel kAutoinsert{"Einstellungen", "Autoinsert", Form::Flag, "1"};
inline constexpr Schluessel kMonatsberechnung{"Einstellungen", "Monatsberechnung", Form::Flag, "0"};
// Empty: the folder of the running program and its shipped files (see programmdatei()).
inline constexpr Schluessel kProgrammpfad{"Einstellungen", "Programmpfad", Form::Text, "", 100};
inline constexpr Schluessel kIgProzent{"Einstellungen", "IGprozent", Form::Ganzzahl, "0"};
inline constexpr Schluessel kTabellenpasswort{"Einstellungen", "Tabellenpasswort", Form::Passwort,
                                              "tomek"};
inline constexpr Schluessel kStrengesDatum{"DATUM", "StrengesDatum", Form::Flag, "1"};
inline constexpr Schluessel kBuchung1{"Datum", "Buchung1", Form::Datum, "30.12.1899"};
inline constexpr Schluessel kGeschuetzt{"Datum", "Geschuetzt", Form::Datum, "31.12.1899"};
inline constexpr Schluessel kSchutzpasswort{"Datum", "Schutzpasswort", Form::Passwort,
                                            "WOLKENBAU"};
// The default serves the reports; the settings window shows an empty field instead.
inline constexpr Schluessel kMandantName{"Mandant", "Name", Form::Text, "Mandant"};
// The tax number of the VAT return's upload file: 9 digits (tax office and number), blanks, "-"
// and "/" between them allowed.
inline constexpr Schluessel kSteuernummer{"Mandant", "Steuernummer", Form::Text, "", 20};
inline constexpr Schluessel kUstKonten{"UstKonten", "", Form::Liste, ""};
// Which field of the VAT return (form U30) an account feeds: account number = field ("022");
// an empty value: no field. Missing accounts take the field their rate and side give.
inline constexpr Schluessel kU30Kennzahlen{"U30Kennzahlen", "", Form::Zuordnung, ""};
inline constexpr Schluessel kZahllast{"UstAbrechnungskonten", "Zahllast", Form::Text, "", 10};
inline constexpr Schluessel kUeberschuss{"UstAbrechnungskonten", "Ueberschuss", Form::Text, "", 10};
inline constexpr Schluessel kFiamVerrechnung{"UstAbrechnungskonten", "FiamVerrechnung",
                                             Form::Text, "", 10};
inline constexpr Schluessel kEuroKurs{"DATEN", "EuroKurs", Form::Kurs, "13,7603"};
inline constexpr Schluessel kBelegTx{"DATEN", "BelegTX", Form::Text, "A1", 20};
// A bank-statement number is a 16-bit number of the journal.
inline constexpr Schluessel kAnrNr{"DATEN", "AnrNR", Form::Ganzzahl, "0", 0, INT16_MIN, INT16_MAX};
inline constexpr Schluessel kBelegAlt{"DATEN", "BelegALT", Form::Text, "", 20};
// A document reference holds at most 8 characters.
inline constexpr Schluessel kBelegNr{"DATEN", "BelegNR", Form::Ganzzahl, "0", 0, 0, 99999999};
inline constexpr Schluessel kTextdateikennung{"DATEN", "Textdateikennung", Form::Text, "sxw", 3};
inline constexpr Schluessel kWaehrungstext{"Daten", "Waehrungstext", Form::Text, "EURO"};
inline constexpr Schluessel kKurs{"Daten", "Kurs", Form::Kurs, "13,7603"};
inline constexpr Schluessel kMultiplikation{"Daten", "Multiplikation", Form::Flag, "0"};
inline constexpr Schluessel kFirmenkennungen{"Firmenkennungen", "", Form::Zuordnung, "EAR!"};
// Backups: the folder (empty: "sicherung" in the books folder) and how many are kept.
inline constexpr Schluessel kSicherungsordner{"Sicherung", "Ordner", Form::Text, ""};
inline constexpr Schluessel kSicherungsanzahl{"Sicherung", "Anzahl", Form::Ganzzahl, "10"};
// The overview window opens at the start of the program.
inline constexpr Schluessel kUebersichtBeimStart{"Einstellungen", "Uebersicht", Form::Flag, "0"};

inline constexpr std::array kAlle{
    kAutoinsert,  kMonatsberechnung, kProgrammpfad, kIgProzent,      kTabellenpasswort,
    kStrengesDatum, kBuchung1,       kGeschuetzt,   kSchutzpasswort, kMandantName,
    kUstKonten,   kZahllast,         kUeberschuss,  kFiamVerrechnung, kEuroKurs,
    kBelegTx,     kAnrNr,            kBelegAlt,     kBelegNr,        kTextdateikennung,
    kWaehrungstext, kKurs,           kMultiplikation, kFirmenkennungen,
    kSicherungsordner, kSicherungsanzahl, kSteuernummer, kU30Kennzahlen, kUebersichtBeimStart,
};
}  // namespace einstellung

// A value given for the key, in the form the file holds it: an integer within the key's range
// without blanks or leading zeros, a flag as 1 or 0, a date as dd.mm.yyyy, a rate as typed, a
// text cut to its length. Throws Fehler (German) for a value that is not of the key's form.
std::string gepruefterWert(const Schluessel& s, std::string_view wert);

// [Einstellungen]
bool autoinsert(const IniDatei& ini);
void setzeAutoinsert(IniDatei& ini, bool wert);
bool monatsberechnung(const IniDatei& ini);
void setzeMonatsberechnung(IniDatei& ini, bool wert);
std::string programmpfad(const IniDatei& ini);
void setzeProgrammpfad(IniDatei& ini, std::string_view wert);
int igProzent(const IniDatei& ini);
bool uebersichtBeimStart(const IniDatei& ini);
void setzeUebersichtBeimStart(IniDatei& ini, bool wert);
void setzeIgProzent(IniDatei& ini, int wert);

// [Datum]
bool strengesDatum(const IniDatei& ini);
void setzeStrengesDatum(IniDatei& ini, bool wert);
Datum buchung1(const IniDatei& ini);  // default day 0
void setzeBuchung1(IniDatei& ini, Datum wert);
Datum geschuetzt(const IniDatei& ini);  // default day 1
void setzeGeschuetzt(IniDatei& ini, Datum wert);

// [Mandant]: the reports use the default name when the key is missing; the settings window
// passes an empty default. A key present with an empty value stays empty.
std::string mandantName(const IniDatei& ini,
                        std::string_view vorgabe = einstellung::kMandantName.vorgabe);
void setzeMandantName(IniDatei& ini, std::string_view wert);
std::string steuernummer(const IniDatei& ini);  // as it stands, trimmed; empty when missing
void setzeSteuernummer(IniDatei& ini, std::string_view wert);
// [U30Kennzahlen]: the fields chosen by the user, per account number.
std::vector<IniEintrag> u30Kennzahlen(const IniDatei& ini);
void setzeU30Kennzahl(IniDatei& ini, std::string_view knr, std::string_view kennzahl);

// [UstKonten]: the account numbers in file order; writing replaces the whole section.
std::vector<std::string> ustKonten(const IniDatei& ini);
void setzeUstKonten(IniDatei& ini, const std::vector<std::string>& konten);

// [UstAbrechnungskonten]
std::string zahllast(const IniDatei& ini);
void setzeZahllast(IniDatei& ini, std::string_view wert);
std::string ueberschuss(const IniDatei& ini);
void setzeUeberschuss(IniDatei& ini, std::string_view wert);
std::string fiamVerrechnung(const IniDatei& ini);
void setzeFiamVerrechnung(IniDatei& ini, std::string_view wert);

// [DATEN]: the booking window's remembered numbers and the rate of its currency buttons.
std::string euroKurs(const IniDatei& ini);
void setzeEuroKurs(IniDatei& ini, std::string_view wert);
std::string belegTx(const IniDatei& ini);
void setzeBelegTx(IniDatei& ini, std::string_view wert);
int anrNr(const IniDatei& ini);
void setzeAnrNr(IniDatei& ini, int wert);
std::string belegAlt(const IniDatei& ini);
void setzeBelegAlt(IniDatei& ini, std::string_view wert);
int belegNr(const IniDatei& ini);
void setzeBelegNr(IniDatei& ini, int wert);
std::string textdateikennung(const IniDatei& ini);
void setzeTextdateikennung(IniDatei& ini, std::string_view wert);

// [Daten]: the currency conversion.
std::string waehrungstext(const IniDatei& ini);
void setzeWaehrungstext(IniDatei& ini, std::string_view wert);
std::string kurs(const IniDatei& ini);
void setzeKurs(IniDatei& ini, std::string_view wert);
bool multiplikation(const IniDatei& ini);
void setzeMultiplikation(IniDatei& ini, bool wert);

// [Firmenkennungen]: one entry per company code, key=name, in file order (maintained by hand).
std::vector<IniEintrag> firmenkennungen(const IniDatei& ini);
// The name stored under exactly this key (without regard to case); "EAR!" when missing.
std::string firmenname(const IniDatei& ini, std::string_view kennung);

// [Sicherung]
std::string sicherungsordnerEinstellung(const IniDatei& ini);
int sicherungsanzahl(const IniDatei& ini);

}  // namespace lx
