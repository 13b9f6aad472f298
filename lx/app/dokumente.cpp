#include "app/dokumente.h"

#include "data/dateien.h"

namespace lx {

namespace {
std::string vermutlichFehlt(const std::string& ziel) { return "Vermutlich \"" + ziel + "\" nicht vorhanden."; }
}  // namespace

Dokument handbuch(std::string_view programmpfad, const std::filesystem::path& programmverzeichnis) {
  std::string ziel;
  if (programmpfad.empty())
    ziel = programmdatei(programmverzeichnis, "LxDoku.pdf").string();
  else if (programmpfad.back() == '/' || programmpfad.back() == '\\')
    ziel = std::string(programmpfad) + "LxDoku.pdf";
  else
    ziel = std::string(programmpfad) + "/LxDoku.pdf";
  return {ziel, true, vermutlichFehlt(ziel)};
}

Dokument homepage() { return {programminfo::kHomepage, false, vermutlichFehlt(programminfo::kHomepage)}; }

Dokument fragenUndAntworten() { return {programminfo::kFragen, false, vermutlichFehlt(programminfo::kFragen)}; }

Dokument lxInfo(const std::filesystem::path& verzeichnis) {
  return {findeDatei(verzeichnis, "LxInfo.doc").string(), true, "\"LxInfo.doc\" fehlt."};
}

std::filesystem::path programmdatei(const std::filesystem::path& programmverzeichnis, std::string_view name) {
  std::error_code f;
  const auto nebenan = programmverzeichnis / name;
  if (std::filesystem::exists(nebenan, f)) return nebenan;
  return (programmverzeichnis / ".." / "share" / "lx" / name).lexically_normal();
}

Dokument hilfedatei(const std::filesystem::path& programmverzeichnis) {
  const std::string ziel = programmdatei(programmverzeichnis, "Talpo-Hilfe.html").string();
  return {ziel, true, vermutlichFehlt(ziel)};
}

std::string mailAdresse() { return std::string("mailto:") + programminfo::kMail; }

}  // namespace lx
