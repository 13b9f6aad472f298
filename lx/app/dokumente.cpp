/*
 * Builds the Dokument records that the main window hands to the desktop: the manual, the package
 * documentation folder, the user's own info document and the help file, each with the message
 * shown when opening fails. Places are worked out from the running program's folder: programmdatei
 * and hilfeorte look beside the program first, then in the installed "../share/lx". Only
 * hilfedatei and programmdatei check which place holds the file. The other builders return a path
 * whether or not it exists, and every record here is marked as a file. hilfeanker turns a help
 * context number into its anchor name within the help file.
 */
#include "app/dokumente.h"

#include "data/dateien.h"

namespace lx {

namespace {
constexpr const char* kHilfedatei = "Talpo-Hilfe.html";
// The message names the exact path built, so the user sees where the file or folder was expected.
std::string vermutlichFehlt(const std::string& ziel) { return "Vermutlich \"" + ziel + "\" nicht vorhanden."; }
}  // namespace

Dokument handbuch(std::string_view programmpfad, const std::filesystem::path& programmverzeichnis) {
  std::string ziel;
  // Example: "/opt/talpo" gives "/opt/talpo/LxDoku.pdf", and "C:\lx\" keeps its own separator and
  // gives "C:\lx\LxDoku.pdf". An empty path falls back to the file beside or installed below the
  // program.
  if (programmpfad.empty())
    ziel = programmdatei(programmverzeichnis, "LxDoku.pdf").string();
  else if (programmpfad.back() == '/' || programmpfad.back() == '\\')
    ziel = std::string(programmpfad) + "LxDoku.pdf";
  else
    ziel = std::string(programmpfad) + "/LxDoku.pdf";
  return {ziel, true, vermutlichFehlt(ziel)};
}

Dokument homepage(const std::filesystem::path& programmverzeichnis) {
  // lexically_normal resolves the ".." as text only, so a program in "/usr/bin" gives
  // "/usr/share/doc/lx" without touching the disk.
  const std::string ziel = (programmverzeichnis / ".." / "share" / "doc" / "lx").lexically_normal().string();
  return {ziel, true, vermutlichFehlt(ziel)};
}

Dokument lxInfo(const std::filesystem::path& verzeichnis) {
  return {findeDatei(verzeichnis, "LxInfo.doc").string(), true, "\"LxInfo.doc\" fehlt."};
}

std::filesystem::path programmdatei(const std::filesystem::path& programmverzeichnis, std::string_view name) {
  std::error_code f;
  const auto nebenan = programmverzeichnis / name;
  // A failing check is caught by the error_code and counts as "not there", so the installed place
  // is returned.
  if (std::filesystem::exists(nebenan, f)) return nebenan;
  return (programmverzeichnis / ".." / "share" / "lx" / name).lexically_normal();
}

std::vector<std::filesystem::path> hilfeorte(const std::filesystem::path& programmverzeichnis) {
  // The order matters: hilfedatei takes the first regular file of this list and falls back to its
  // last entry.
  return {(programmverzeichnis / kHilfedatei).lexically_normal(),
          (programmverzeichnis / ".." / "share" / "lx" / kHilfedatei).lexically_normal()};
}

Dokument hilfedatei(const std::filesystem::path& programmverzeichnis) {
  const auto orte = hilfeorte(programmverzeichnis);
  std::string meldung = "Die Hilfedatei \"" + std::string(kHilfedatei) + "\" wurde nicht gefunden. Gesucht in:";
  for (const auto& o : orte) meldung += "\n" + o.string();
  meldung += "\nDie Hilfe wird mit dem Programm installiert: bitte lx neu installieren.";
  std::error_code f;
  for (const auto& o : orte)
    if (std::filesystem::is_regular_file(o, f)) return {o.string(), true, meldung};
  // Neither place holds a regular file: the installed place goes back with the message that lists
  // both, so the open fails with that message.
  return {orte.back().string(), true, meldung};
}

// Example: 15 (kHilfekontextFragen) gives "kontext-15".
std::string hilfeanker(int kontext) { return kontext == 0 ? "inhalt" : "kontext-" + std::to_string(kontext); }


}  // namespace lx
