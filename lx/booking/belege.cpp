#include "booking/belege.h"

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
  return "Vermutlich Anwendungsprogramm oder \"" + schneide(pfad, 80) + "\" nicht vorhanden " +
         "(.PDF, JPG, SXW, SXC, DOC, ODT, XLS, TXT)";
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
    s.fehlmeldung = fehlmeldung(basis + r + (r.find('.') == std::string::npos ? ".txt" : ""));
    return s;
  }
  if (r.find('.') != std::string::npos) {
    s.mitEndung = true;
    const fs::path datei = ordner / r;
    if (liegtImOrdner(datei, ordner)) s.kandidaten.push_back(datei);
    return s;
  }
  for (const std::string& endung : belegEndungen()) {
    // The extension as written and, on a file system that tells case apart, as the file has it.
    const fs::path datei = findeDatei(ordner, r + endung);
    if (liegtImOrdner(datei, ordner)) s.kandidaten.push_back(datei);
  }
  s.fehlmeldung = fehlmeldung(basis + r + belegEndungen().back());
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
