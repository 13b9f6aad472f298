#include "booking/belege.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "data/dateien.h"
#include "data/text.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

// A plain file name: no folder part, not "." or "..", no control characters.
bool istDateiname(std::string_view r) {
  if (r.empty() || r == "." || r == "..") return false;
  for (char c : r)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// The file exists and, with every link resolved, lies directly in the folder.
bool liegtImOrdner(const fs::path& datei, const fs::path& ordner) {
  std::error_code f;
  if (!fs::is_regular_file(datei, f)) return false;
  const fs::path echt = fs::canonical(datei, f);
  if (f) return false;
  const fs::path echterOrdner = fs::canonical(ordner, f);
  if (f) return false;
  return echt.parent_path() == echterOrdner;
}

std::string fehlmeldung(const std::string& pfad) {
  return "Beleg \"" + schneide(pfad, 80) + "\" mit keiner Dateierweiterung vorhanden " +
         "(vorzugsweise PDF, JPG, SXW, SXC, DOC, ODT, XLS, TXT)";
}

// The desktop opens a file with the program that the user chose for its kind, through this
// helper; without it no document opens at all.
constexpr const char* kOeffner = "xdg-open";

}  // namespace

bool programmImSuchpfad(std::string_view name) {
  const char* pfad = std::getenv("PATH");
  if (!pfad) return false;
  std::string_view rest(pfad);
  while (true) {
    const size_t doppelpunkt = rest.find(':');
    const std::string_view teil = rest.substr(0, doppelpunkt);
    const fs::path kandidat = fs::path(teil.empty() ? "." : std::string(teil)) / std::string(name);
    std::error_code f;
    if (fs::is_regular_file(kandidat, f) && ::access(kandidat.c_str(), X_OK) == 0) return true;
    if (doppelpunkt == std::string_view::npos) return false;
    rest.remove_prefix(doppelpunkt + 1);
  }
}

std::string belegNichtGeoeffnet(const fs::path& datei) {
  const std::string wo = "Der Beleg \"" + schneide(datei.string(), 80) + "\" ist vorhanden, lässt sich aber nicht öffnen: ";
  if (!programmImSuchpfad(kOeffner))
    return wo + "das Hilfsprogramm \"" + kOeffner + "\" fehlt (Paket \"xdg-utils\" installieren).";
  return wo + "vermutlich ist kein Anwendungsprogramm für diese Dateiart eingerichtet.";
}

namespace {

// The other files of the folder named reference + "." + any extension, by name.
std::vector<fs::path> weitereEndungen(const fs::path& ordner, const std::string& r,
                                      const std::vector<fs::path>& schon) {
  std::vector<fs::path> aus;
  std::error_code f;
  for (const auto& e : fs::directory_iterator(ordner, f)) {
    const std::string name = e.path().filename().string();
    if (name.size() <= r.size() + 1 || name[r.size()] != '.' || !gleichOhneFall(name.substr(0, r.size()), r)) continue;
    if (std::find(schon.begin(), schon.end(), e.path()) != schon.end() || !liegtImOrdner(e.path(), ordner)) continue;
    aus.push_back(e.path());
  }
  std::sort(aus.begin(), aus.end());
  return aus;
}

}  // namespace

const std::vector<std::string>& belegEndungen() {
  static const std::vector<std::string> e = {".jpg", ".sxw", ".sxc", ".doc", ".xls", ".odt", ".pdf", ".txt"};
  return e;
}

fs::path belegOrdner(const fs::path& verzeichnis) { return findeDatei(verzeichnis, "belege"); }

std::string belegHinweisLeer() {
  return "Erstelle Beleg im \"Arbeitsverzeichnis\\BELEGE\\\" mit beliebiger Dateierweiterung. Vorzugsweise "
         "aber PDF, JPG, SXW, SXC, DOC, ODT, XLS, TXT";
}

Belegsuche sucheBeleg(const fs::path& verzeichnis, std::string_view referenz) {
  Belegsuche s;
  if (referenz.empty()) {
    s.leer = true;
    return s;
  }
  const fs::path ordner = belegOrdner(verzeichnis);
  const std::string r(referenz);
  const std::string basis = (ordner / "").string();
  if (!istDateiname(r)) {
    // Never a path outside the folder: told like a document that is not there.
    s.fehlmeldung = fehlmeldung(basis + r);
    return s;
  }
  if (r.find('.') != std::string::npos) {
    s.mitEndung = true;
    const fs::path datei = ordner / r;
    if (liegtImOrdner(datei, ordner)) s.kandidaten.push_back(datei);
    if (!s.kandidaten.empty()) s.fehlmeldung = belegNichtGeoeffnet(s.kandidaten.front());
    return s;
  }
  for (const std::string& endung : belegEndungen()) {
    // The extension as written and, on a file system that tells case apart, as the file has it.
    const fs::path datei = findeDatei(ordner, r + endung);
    if (liegtImOrdner(datei, ordner)) s.kandidaten.push_back(datei);
  }
  // Then the document under any other extension ("4711.png", "4711.PDF").
  for (fs::path& p : weitereEndungen(ordner, r, s.kandidaten)) s.kandidaten.push_back(std::move(p));
  s.fehlmeldung = s.kandidaten.empty() ? fehlmeldung(basis + r) : belegNichtGeoeffnet(s.kandidaten.front());
  return s;
}

std::string belegAusDateiname(std::string_view name) {
  std::string t(name);
  for (const char* endung : {".pdf", ".doc", ".sxw", ".sxc", ".xls", ".jpg", ".txt"}) {
    const size_t p = t.find(endung);
    if (p != std::string::npos) t.erase(p);
  }
  return t;
}

}  // namespace lx
