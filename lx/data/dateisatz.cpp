#include "data/dateisatz.h"

#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "data/dateien.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

// The marker: "lx Dateisatz 1", then per file one line "name\n", then "-\n" (the file did not
// exist) or "<length>\n" followed by that many bytes of the old content.
std::optional<std::vector<std::pair<std::string, std::optional<std::string>>>> lies(const std::string& t) {
  std::vector<std::pair<std::string, std::optional<std::string>>> e;
  size_t p = 0;
  const auto zeile = [&]() -> std::optional<std::string> {
    const size_t ende = t.find('\n', p);
    if (ende == std::string::npos) return std::nullopt;
    std::string z = t.substr(p, ende - p);
    p = ende + 1;
    return z;
  };
  if (zeile() != "lx Dateisatz 1") return std::nullopt;
  while (p < t.size()) {
    const auto name = zeile();
    const auto laenge = zeile();
    if (!name || !laenge || name->empty() || name->find('/') != std::string::npos) return std::nullopt;
    if (*laenge == "-") {
      e.emplace_back(*name, std::nullopt);
      continue;
    }
    size_t n = 0;
    for (char c : *laenge) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + static_cast<size_t>(c - '0');
    }
    if (laenge->empty() || n > t.size() - p) return std::nullopt;
    e.emplace_back(*name, t.substr(p, n));
    p += n;
  }
  return e;
}

// Puts the old contents back; throws Fehler when a file cannot be written.
void stelleHer(const fs::path& verzeichnis, const std::string& name, const std::optional<std::string>& alt) {
  const fs::path pfad = verzeichnis / name;
  if (alt) schreibeDateiAtomar(pfad, *alt);
  else entferneRest(pfad);
  entferneRest(pfad.string() + ".neu");
}

}  // namespace

void setzeDateisatzFort(const fs::path& verzeichnis, const std::string& marke, const std::function<bool()>& bestaetigt) {
  const fs::path pfad = verzeichnis / marke;
  std::error_code ec;
  if (!fs::is_regular_file(pfad, ec)) {
    entferneRest(pfad.string() + ".neu");  // a marker that was never complete
    return;
  }
  // A file that cannot be put back or removed stops the opening (Fehler); the marker stays for
  // the next one.
  const auto eintraege = lies(leseDatei(pfad));
  if (eintraege && !bestaetigt()) {
    for (const auto& [name, alt] : *eintraege) stelleHer(verzeichnis, name, alt);
  } else if (eintraege) {
    for (const auto& [name, alt] : *eintraege) entferneRest(verzeichnis / (name + ".neu"));
  }
  synchronisiereVerzeichnis(verzeichnis);
  entferneRest(pfad);
  synchronisiereVerzeichnis(verzeichnis);
}

}  // namespace lx
