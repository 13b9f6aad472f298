/*
 * Reads a statement file into statements. A format named by the caller is used as given; otherwise
 * the content is tested for camt, George CSV, MT940 and ELBA CSV in that order, and the first
 * match wins. The chosen format, the profile name and the statements read by that format's reader
 * are returned together.
 */
#include "bankimport/lesen.h"

#include "bankimport/camt.h"
#include "bankimport/csv.h"
#include "bankimport/mt940.h"
#include "data/dateien.h"
#include "data/inidatei.h"

namespace lx::bank {

std::optional<std::pair<Format, std::string>> formatAusName(const std::string& name) {
  if (name == "camt") return std::make_pair(Format::Camt, std::string());
  if (name == "mt940") return std::make_pair(Format::Mt940, std::string());
  if (name == "csv-george") return std::make_pair(Format::CsvGeorge, std::string());
  if (name == "csv-elba") return std::make_pair(Format::CsvElba, std::string());
  // Anything after "csv-" is the profile name, e.g. "csv-Meine" gives profile "Meine"; a bare
  // "csv-" is not a format and yields nullopt.
  if (name.rfind("csv-", 0) == 0 && name.size() > 4) return std::make_pair(Format::CsvProfil, name.substr(4));
  return std::nullopt;
}

Datei liesAuszugsdatei(const std::filesystem::path& datei, const std::optional<std::pair<Format, std::string>>& format,
                       const IniDatei& ini) {
  // The error_code overload turns a missing or unreachable path into false instead of an
  // exception, so the message below names the file.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(datei, ec))
    throw Fehler("Die Datei \"" + datei.string() + "\" gibt es nicht.");
  const std::string bytes = leseDatei(datei);
  Datei d;
  if (format) {
    d.format = format->first;
    d.profil = format->second;
  } else if (siehtAusWieCamt(bytes)) {
    d.format = Format::Camt;
  } else if (siehtAusWieGeorge(bytes)) {
    d.format = Format::CsvGeorge;
  } else if (siehtAusWieMt940(bytes)) {
    d.format = Format::Mt940;
  } else if (siehtAusWieElba(bytes)) {
    d.format = Format::CsvElba;
  } else {
    wirfLesefehler(datei, "",
                   "Das Format wurde nicht erkannt (camt.053, MT940, CSV von George oder ELBA). Ein eigenes "
                   "CSV-Format wird mit seinem Profil gewählt.");
  }
  switch (d.format) {
    case Format::Camt: d.auszuege = liesCamt(datei, bytes); break;
    case Format::Mt940: d.auszuege = liesMt940(datei, bytes); break;
    case Format::CsvGeorge: d.auszuege = liesCsv(datei, bytes, georgeProfil()); break;
    case Format::CsvElba: d.auszuege = liesCsv(datei, bytes, elbaProfil()); break;
    // The user's profile is looked up in the settings file only here, so a missing or incomplete
    // profile fails at this point, after the file was read.
    case Format::CsvProfil: d.auszuege = liesCsv(datei, bytes, liesProfil(ini, d.profil)); break;
  }
  return d;
}

}  // namespace lx::bank
