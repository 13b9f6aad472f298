// "--pdf DATEI": lxcli writes PDF files through its helper program lxpdf, which alone links Qt.
#pragma once

#include <filesystem>

namespace lx {
class Berichtsseite;
struct Uebersicht;
}  // namespace lx

namespace lxcli {

// The helper: beside the running program (the build tree), else in lib/lx/ of the prefix the
// program was installed into, else /usr/lib/lx/. Empty when there is none.
std::filesystem::path pdfHelfer();

// False when the file cannot be written (it is then as it was); throws lx::Fehler when the helper
// is missing or ends abnormally.
bool schreibePdfMitHelfer(const lx::Berichtsseite& seite, const std::filesystem::path& datei);
bool schreibeUebersichtPdfMitHelfer(const lx::Uebersicht& u, const std::filesystem::path& datei);

}  // namespace lxcli
