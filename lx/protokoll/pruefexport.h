// The export for a tax audit ("Datenträgerüberlassung"): the journal, the chart with its
// balances, every account sheet (the ledger lines), the VAT closing bookings and the change log
// as CSV files (semicolon, header row, UTF-8 with byte-order mark, decimal comma, dates
// TT.MM.JJJJ, CR LF), and "beschreibung.txt" naming every file with its columns, their types,
// its row count and its SHA-256. The folder is written beside the target and then takes its
// place whole: a reader finds the old export or the new one, never a mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lx {

class Buecher;

struct PruefexportAngaben {
  std::string mandant;
  // The accounts of the VAT closing bookings (settlement accounts of the settings): every
  // journal line posted to one of them is a line of "ustabschluesse.csv".
  std::vector<std::string> abschlusskonten;
};

struct PruefexportDatei {
  std::string name;
  int64_t zeilen = 0;  // without the header row
  std::string sha256;
};

class IniDatei;
// Client name and settlement accounts from the settings.
PruefexportAngaben pruefexportAngaben(const IniDatei& ini);

inline constexpr const char* kPruefexportOrdner = "Außenprüfung";

// Writes the export into ziel (replaced whole); returns its files. Throws Fehler, leaving an
// existing export as it was.
std::vector<PruefexportDatei> pruefexport(Buecher& b, const std::filesystem::path& ziel, const PruefexportAngaben& a);

}  // namespace lx
