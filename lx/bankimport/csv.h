// The CSV exports of the banks: George (Erste Bank and Sparkassen: UTF-16LE with byte-order
// mark, semicolons, a header row, German numbers), ELBA of the Raiffeisen banks (no header:
// Buchungsdatum;Text;Valuta;Betrag;Währung;Zeitstempel) and a profile of the user's own for
// any other bank, kept in the settings file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bankimport/auszug.h"

namespace lx {
class IniDatei;
}

namespace lx::bank {

// Where the values stand: a header name (several alternatives separated by "|", the first
// present one counts) when the file has a header row, else a column number from 1.
struct CsvProfil {
  std::string name;
  char trenner = ';';
  std::string kodierung = "UTF-8";     // "UTF-8" (also reads Windows-1252), "Windows-1252", "UTF-16LE"
  bool kopfzeile = true;
  bool dezimalKomma = true;            // 1.234,56; false: 1,234.56
  std::string datumsformat = "TT.MM.JJJJ";  // or "JJJJ-MM-TT"
  std::string buchungsdatum, valuta, betrag, waehrung, name_, iban, zweck, referenz;
  std::string eintragsId;              // a column that names each booking once; else the reference
};

CsvProfil georgeProfil();
CsvProfil elbaProfil();
// The profile [CSV-name] of the settings file; throws Fehler when it is missing or incomplete.
CsvProfil liesProfil(const IniDatei& ini, std::string_view name);
void schreibeProfil(IniDatei& ini, const CsvProfil& p);

// Bytes to UTF-8 in the profile's encoding; a byte-order mark decides over the profile.
// Throws Fehler naming the file when the bytes are not in that encoding.
std::string csvText(const std::filesystem::path& datei, std::string_view bytes, const std::string& kodierung);

// One statement without number and balances.
std::vector<Auszug> liesCsv(const std::filesystem::path& datei, std::string_view bytes, const CsvProfil& p);

bool siehtAusWieGeorge(std::string_view bytes);
bool siehtAusWieElba(std::string_view bytes);

}  // namespace lx::bank
