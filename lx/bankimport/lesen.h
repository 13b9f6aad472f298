// A statement file of any of the known formats into statements: the format is recognised from
// the content unless the caller names it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bankimport/auszug.h"

namespace lx {
class IniDatei;
}

namespace lx::bank {

struct Datei {
  Format format = Format::Camt;
  std::string profil;  // name of the CSV profile (Format::CsvProfil)
  std::vector<Auszug> auszuege;
};

// "camt", "mt940", "csv-george", "csv-elba", "csv-NAME"; nullopt for anything else.
std::optional<std::pair<Format, std::string>> formatAusName(const std::string& name);

// Reads the whole file; format: as formatAusName gives it, nullopt to recognise it. Throws
// Fehler naming the file and the line or element; nothing is returned unless every entry was read.
Datei liesAuszugsdatei(const std::filesystem::path& datei, const std::optional<std::pair<Format, std::string>>& format,
                       const IniDatei& ini);

}  // namespace lx::bank
