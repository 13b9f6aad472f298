// The chart print with the file "kontoplan.csv", and the group sums print.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "data/kontenplan.h"
#include "report/berichtsseite.h"

namespace lx {

inline constexpr const char* kKontoplanCsv = "kontoplan.csv";

struct Kontoplandruck {
  Berichtsseite seite;
  std::string csv;  // the bytes of "kontoplan.csv": Windows-1252, CR LF, sorted
};

// Mode 0 prints every account, mode 1 only those with a group code; both count the accounts
// printed. The CSV always holds every account: its fields as display text joined by ";"
// (amounts 1.234,56, empty fields empty, nothing quoted), no header, the lines sorted as text.
Kontoplandruck kontoplanDruck(const Kontenplan& plan, int modus, std::string_view mandant, const Druckzeit& zeit);
// Replaces "kontoplan.csv" in the working directory; throws Fehler when it cannot be written.
void schreibeKontoplanCsv(const std::filesystem::path& verzeichnis, std::string_view csv);

// Budget and balance summed per group code (the code without blanks around; accounts without
// one are left out; codes equal but for case are one group), the codes in text order, with a
// sub-total per two-character prefix ("Summe-##") and per first character ("Summe-#"), each
// main group after the first headed by its character and ":". pfad is the working directory
// as the closing line shows it.
Berichtsseite gruppensummenDruck(const Kontenplan& plan, std::string_view mandant, std::string_view pfad,
                                 const Druckzeit& zeit);

}  // namespace lx
