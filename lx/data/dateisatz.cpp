#include "data/dateisatz.h"

#include <system_error>

#include "data/dateien.h"
#include "data/systemfehler.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

// The marker: per file one line "name\n", then "-\n" (the file did not exist) or "<length>\n"
// followed by that many bytes of the old content.
std::string markentext(const std::vector<std::pair<fs::path, std::optional<std::string>>>& dateien) {
  std::string t = "lx Dateisatz 1\n";
  for (const auto& [pfad, alt] : dateien) {
    t += pfad.filename().string() + "\n";
    t += alt ? std::to_string(alt->size()) + "\n" + *alt : std::string("-\n");
  }
  return t;
}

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

void entferne(const fs::path& pfad) {
  std::error_code ec;
  fs::remove(pfad, ec);
}

// Puts the old contents back; throws Fehler when a file cannot be written.
void stelleHer(const fs::path& verzeichnis, const std::string& name, const std::optional<std::string>& alt) {
  const fs::path pfad = verzeichnis / name;
  if (alt) schreibeDateiAtomar(pfad, *alt);
  else entferneRest(pfad);
  entferneRest(pfad.string() + ".neu");
}

}  // namespace

Dateisatz::Dateisatz(fs::path verzeichnis, std::string marke)
    : verzeichnis_(std::move(verzeichnis)), marke_(verzeichnis_ / marke) {}

Dateisatz::~Dateisatz() {
  if (offen_) verwirf();
}

void Dateisatz::schreibe(const std::vector<std::pair<fs::path, std::string>>& dateien) {
  for (const auto& [pfad, inhalt] : dateien) {
    std::error_code ec;
    std::optional<std::string> alt;
    if (fs::is_regular_file(pfad, ec)) alt = leseDatei(pfad);
    vorher_.emplace_back(pfad, std::move(alt));
  }
  schreibeDateiAtomar(marke_, markentext(vorher_));
  synchronisiereVerzeichnis(verzeichnis_);
  offen_ = true;
  try {
    for (const auto& [pfad, inhalt] : dateien) schreibeDateiAtomar(pfad, inhalt);
    synchronisiereVerzeichnis(verzeichnis_);
  } catch (...) {
    verwirf();
    throw;
  }
}

void Dateisatz::bestaetige() {
  if (!offen_) return;
  offen_ = false;
  // A marker that stayed would later, once the closing lines are posted (no booking number -2
  // any more), give the files their old contents back: that is said, never passed over.
  std::error_code ec;
  fs::remove(marke_, ec);
  if (ec)
    throw Fehler("Die Abschlussbuchungen und ihre Dateien sind gespeichert, aber die Datei \"" + marke_.string() +
                 "\" lässt sich nicht entfernen (" + systemursache(ec) +
                 "). Bitte diese Datei entfernen, bevor die Abschlussbuchungen gebucht werden.");
  synchronisiereVerzeichnis(verzeichnis_);
}

void Dateisatz::verwirf() {
  if (!offen_) return;
  bool alle = true;
  for (const auto& [pfad, alt] : vorher_) {
    try {
      stelleHer(pfad.parent_path(), pfad.filename().string(), alt);
    } catch (const Fehler&) {
      alle = false;  // the marker stays: the next opening tries again
    }
  }
  offen_ = false;
  synchronisiereVerzeichnis(verzeichnis_);
  if (alle) {
    entferne(marke_);
    synchronisiereVerzeichnis(verzeichnis_);
  }
}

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
