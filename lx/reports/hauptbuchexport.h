// The ledger export: the chart of accounts and every account's ledger lines, newest booking
// first, as tab-separated text in "konten.csv" for a spreadsheet.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace lx {

class Buecher;
struct Rueckfrage;

inline constexpr const char* kHauptbuchExportDatei = "konten.csv";
inline constexpr const char* kHauptbuchExportMeldung =
    "Datei \"Konten.csv\" (Tab getrennt) wurde angelegt. Beachten Sie, dass diese Datei NICHT "
    "Passwortgeschützt ist und nur sichtbar ist, solange Talpo gestartet bleibt!";

// The lines of the file in order, handed to zeile one by one. Texts are written as stored
// (a tab inside a booking text stays a tab).
void hauptbuchExportZeilen(Buecher& b, const std::function<void(std::string_view)>& zeile);

// Replaces "konten.csv" in the working directory (Windows-1252, CR LF) and shows the message.
// Throws Fehler when the file cannot be written; then no message is shown and an earlier file
// stays as it was.
void hauptbuchExport(Buecher& b, const std::filesystem::path& verzeichnis, Rueckfrage& r);

}  // namespace lx
