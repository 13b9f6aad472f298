// The settings file of a working directory ("Talpo.Ini"): a sectioned text file of
// "[Section]" lines and "key=value" lines. Section and key names match without regard to case.
//
// Nothing is cached: every read opens the file anew, every write reads it, changes the one
// line concerned and replaces the file at once. A write keeps all other lines as they were
// (comments, blank lines, lines it does not understand, their order); the file is written in
// Windows-1252 with CR LF and read in Windows-1252 or UTF-8 with CR LF or LF.
//
// A section name may stand more than once in the file ([Daten] and later [DATEN]); the blocks
// count as one section in file order, and new keys go to the end of the first block.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/datum.h"

namespace lx {

struct IniEintrag {
  std::string schluessel;
  std::string wert;
  bool operator==(const IniEintrag&) const = default;
};

class IniDatei {
 public:
  static constexpr std::string_view kDateiname = "Talpo.Ini";

  // The file named dateiname in verzeichnis, found without regard to case; a missing file
  // is created under exactly that name by the first write.
  explicit IniDatei(std::filesystem::path verzeichnis,
                    std::string dateiname = std::string(kDateiname));

  std::filesystem::path pfad() const;
  // Throws Fehler when the file exists but cannot be read or is not a text file.
  void pruefe() const;

  // The value is what follows the first "=", without blanks and tabs at its ends; nullopt when
  // the key is missing. A missing file reads as empty; an existing file that cannot be read or
  // is not a text file (UTF-16, damaged) throws Fehler, and so does every write to it.
  std::optional<std::string> lies(std::string_view sektion, std::string_view schluessel) const;
  std::string liesText(std::string_view sektion, std::string_view schluessel,
                       std::string_view vorgabe = {}) const;
  // Decimal integer; anything else (or outside int) gives vorgabe.
  int liesGanzzahl(std::string_view sektion, std::string_view schluessel, int vorgabe) const;
  // True for a non-zero integer, false for 0; missing or non-numeric gives vorgabe.
  bool liesFlag(std::string_view sektion, std::string_view schluessel, bool vorgabe) const;
  // "dd.mm.yyyy"; anything else, or a day that does not exist, gives vorgabe.
  Datum liesDatum(std::string_view sektion, std::string_view schluessel, Datum vorgabe) const;
  // The section's keys in file order (a list section holds one entry per key).
  std::vector<std::string> liesListe(std::string_view sektion) const;
  std::vector<IniEintrag> liesSektion(std::string_view sektion) const;

  // Replaces the value of the first matching key in place (the key keeps its spelling), or
  // adds the key after the last non-blank line of its section, or adds the section (spelled
  // as given) at the end of the file. Characters without a Windows-1252 form become "?".
  // Throws Fehler when the file cannot be written; the file then stays as it was.
  void schreibeText(std::string_view sektion, std::string_view schluessel, std::string_view wert);
  void schreibeGanzzahl(std::string_view sektion, std::string_view schluessel, int wert);
  void schreibeFlag(std::string_view sektion, std::string_view schluessel, bool wert);
  void schreibeDatum(std::string_view sektion, std::string_view schluessel, Datum wert);
  // Removes every key of the section; its heading, comments and other lines stay.
  void loescheSektion(std::string_view sektion);
  // The section afterwards holds exactly these entries as keys with empty values, in this
  // order. Entries are trimmed; empty ones are skipped, and an entry given twice (without
  // regard to case) is stored once.
  void schreibeListe(std::string_view sektion, const std::vector<std::string>& eintraege);

 private:
  std::string leseBytes() const;  // "" for a missing file
  // Replaces the file's bytes alt by neu (nothing to do when equal); was names the change
  // in the message of a failure.
  void speichere(std::string_view alt, std::string_view neu, std::string_view was);

  std::filesystem::path verzeichnis_;
  std::string dateiname_;
};

}  // namespace lx
