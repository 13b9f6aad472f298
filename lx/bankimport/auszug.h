// Bank statements as the readers hand them over: one list of entries per statement, whatever
// the file's format (camt.053, MT940, the CSV exports of the banks).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/betrag.h"
#include "data/datum.h"

namespace lx::bank {

// One booking of the bank. A batch booking of the bank with several transactions is handed
// over as one entry per transaction.
struct Eintrag {
  Datum buchungstag;
  DatumFeld valuta;
  Betrag betrag;             // + credit to the account, - debit
  std::string waehrung;      // "EUR"
  std::string gegenName;     // counterparty
  std::string gegenIban;     // counterparty's IBAN (or account number), without blanks
  std::string zweck;         // purpose text, on one line
  std::string referenz;      // the bank's reference of the booking
  std::string eintragsId;    // an id the bank gives the entry once (empty when none)
  std::string auszugNr;      // statement number as the file gives it ("5", "2026/5")
  std::string kontoIban;     // the statement's account (IBAN or bank code/account number)
  std::string stelle;        // where it stands in the file: "Zeile 12", "Element Ntry (Zeile 40)"
};

struct Auszug {
  std::string kontoIban;
  std::string auszugNr;
  std::string waehrung;
  std::optional<Betrag> anfangssaldo, endsaldo;
  std::string stelle;        // where the statement begins
  std::vector<Eintrag> eintraege;
};

enum class Format { Camt, Mt940, CsvGeorge, CsvElba, CsvProfil };

// The name used on the command line and in the settings: "camt", "mt940", "csv-george",
// "csv-elba", "csv-" + profile name.
std::string formatName(Format f, std::string_view profil = {});

// A file that cannot be read as a statement: the German message names the file and the place.
[[noreturn]] void wirfLesefehler(const std::filesystem::path& datei, std::string_view stelle, std::string_view was);

// Small helpers of the readers.
std::string normalisiereIban(std::string_view s);  // upper case, blanks removed
// A decimal amount with a point or a comma as decimal mark and no thousands separators
// ("1234.56", "1234,56", "-7,5"); nullopt for anything else and beyond the largest amount.
std::optional<Betrag> parseDezimal(std::string_view s);
// "2026-06-14" (also the date part of a date and time).
std::optional<Datum> parseIsoDatum(std::string_view s);
// Line breaks, tabs and other control characters become blanks; runs of blanks become one.
std::string einzeilig(std::string_view s);

}  // namespace lx::bank
