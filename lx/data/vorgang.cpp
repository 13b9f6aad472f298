#include "data/vorgang.h"

#include <cerrno>
#include <optional>
#include <system_error>

#include <unistd.h>

#include "data/dateien.h"
#include "data/dateikopie.h"
#include "data/datenbank.h"
#include "data/inidatei.h"
#include "data/systemfehler.h"
#include "data/text.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

constexpr const char* kKopf = "lx Vorgang 1";

struct Aufzeichnung {
  bool fertig = false;
  std::string bei;  // the database whose flag decides while the record says "offen"
  // 'n' new version, 'a' kept copy, 'l' did not exist before, 'w' goes
  std::vector<std::pair<char, std::string>> eintraege;
};

// A name of the folder itself: no path, nothing that leads elsewhere.
bool einfacherName(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos && n.find('\0') == std::string::npos;
}

std::optional<Aufzeichnung> lies(const std::string& text) {
  Aufzeichnung a;
  size_t p = 0;
  int zeile = 0;
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    if (e == std::string::npos) return std::nullopt;  // written whole, so never cut off
    const std::string z = text.substr(p, e - p);
    p = e + 1;
    ++zeile;
    if (zeile == 1) {
      if (z != kKopf) return std::nullopt;
    } else if (zeile == 2) {
      if (z != "fertig" && z != "offen") return std::nullopt;
      a.fertig = z == "fertig";
    } else {
      const size_t leer = z.find(' ');
      if (leer == std::string::npos) return std::nullopt;
      const std::string art = z.substr(0, leer), name = z.substr(leer + 1);
      if (!einfacherName(name)) return std::nullopt;
      if (art == "bei") a.bei = name;
      else if (art == "neu") a.eintraege.emplace_back('n', name);
      else if (art == "alt") a.eintraege.emplace_back('a', name);
      else if (art == "weg") a.eintraege.emplace_back('w', name);
      else if (art == "leer") a.eintraege.emplace_back('l', name);
      else return std::nullopt;
    }
  }
  if (zeile < 2) return std::nullopt;
  return a;
}

// What the engine keeps beside a table belongs to the file it stood beside: a file that takes
// the table's place must not get the journal of the old one played into it.
void entferneBeiwerk(const fs::path& datei) {
  std::error_code ec;
  for (const char* endung : {"-journal", "-wal", "-shm"}) fs::remove(datei.string() + endung, ec);
}

[[noreturn]] void scheitere(const fs::path& datei, const std::error_code& ec) {
  throw Fehler("Die Änderung der Datei \"" + datei.string() + "\" lässt sich nicht abschließen (" + ursache(ec) +
               "). Beim nächsten Öffnen der Bücher wird es noch einmal versucht.");
}

// The change holds: new versions to their places, files that go removed, kept copies removed.
// Repeatable: a new version that is gone has its place already.
bool vollziehe(const fs::path& verzeichnis, const Aufzeichnung& a) {
  bool einstellungen = false;
  for (const auto& [art, name] : a.eintraege) {
    const fs::path ziel = verzeichnis / name;
    std::error_code ec;
    if (art == 'n') {
      const fs::path neu = ziel.string() + kVorgangNeu;
      if (!vorhanden(neu)) continue;
      entferneBeiwerk(ziel);
      fs::rename(neu, ziel, ec);
      if (ec) scheitere(ziel, ec);
      einstellungen |= gleichOhneFall(name, IniDatei::kDateiname);
    } else if (art == 'w') {
      fs::remove(ziel, ec);
      if (ec) scheitere(ziel, ec);
      entferneBeiwerk(ziel);
      einstellungen |= gleichOhneFall(name, IniDatei::kDateiname);
    }
  }
  synchronisiereVerzeichnis(verzeichnis);
  for (const auto& [art, name] : a.eintraege) {
    std::error_code ec;
    if (art == 'a') fs::remove(verzeichnis / (name + kVorgangAlt), ec);
  }
  return einstellungen;
}

// The change is undone: every kept copy takes its file's place again. Repeatable: a copy that
// is gone was put back already.
bool nimmZurueck(const fs::path& verzeichnis, const Aufzeichnung& a) {
  bool einstellungen = false;
  for (const auto& [art, name] : a.eintraege) {
    if (art == 'l') {  // made by the change: it goes
      std::error_code ec;
      fs::remove(verzeichnis / name, ec);
      if (ec)
        throw Fehler("Die Datei \"" + (verzeichnis / name).string() + "\" lässt sich nicht entfernen (" + ursache(ec) +
                     "). Beim nächsten Öffnen der Bücher wird es noch einmal versucht.");
      einstellungen |= gleichOhneFall(name, IniDatei::kDateiname);
      continue;
    }
    if (art != 'a') continue;
    const fs::path ziel = verzeichnis / name;
    const fs::path kopie = ziel.string() + kVorgangAlt;
    if (!vorhanden(kopie)) continue;
    entferneBeiwerk(ziel);
    std::error_code ec;
    fs::rename(kopie, ziel, ec);
    if (ec)
      throw Fehler("Die Datei \"" + ziel.string() + "\" lässt sich nicht zurückstellen (" + ursache(ec) +
                   "). Beim nächsten Öffnen der Bücher wird es noch einmal versucht.");
    einstellungen |= gleichOhneFall(name, IniDatei::kDateiname);
  }
  synchronisiereVerzeichnis(verzeichnis);
  return einstellungen;
}

// New versions, kept copies and what the engine or a half-written file left beside them.
void raeumeReste(const fs::path& verzeichnis) {
  std::error_code ec;
  std::vector<fs::path> reste;
  for (fs::directory_iterator it(verzeichnis.empty() ? fs::path(".") : verzeichnis, ec), ende; !ec && it != ende;
       it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.find(kVorgangNeu) != std::string::npos || n.find(kVorgangAlt) != std::string::npos)
      reste.push_back(verzeichnis / n);
  }
  for (const fs::path& p : reste) fs::remove(p, ec);
}

// The flag that a change commits together with the tables; false when it is not set, or the
// database was never complete. Opened alone, the engine settles the database's journal against
// the super-journal of the tables' commit: still there, the commit did not happen.
bool flagGesetzt(const fs::path& datenbank) {
  if (!vorhanden(datenbank)) return false;
  try {
    Verbindung v(datenbank, "", false);
    return v.einzelwert("SELECT Fertig FROM stand") == 1;
  } catch (const Fehler&) {
    return false;
  }
}

void beende(const fs::path& verzeichnis, const std::string& bei) {
  raeumeReste(verzeichnis);
  std::error_code ec;
  if (!bei.empty()) {
    fs::remove(verzeichnis / bei, ec);
    fs::remove(verzeichnis / (bei + "-journal"), ec);
  }
  synchronisiereVerzeichnis(verzeichnis);
  fs::remove(verzeichnis / kVorgangDatei, ec);
  synchronisiereVerzeichnis(verzeichnis);
}

}  // namespace

bool vorgangOffen(const fs::path& verzeichnis) {
  const fs::path datei = verzeichnis / kVorgangDatei;
  return vorhanden(datei) || vorhanden(datei.string() + ".neu");
}

bool setzeVorgangFort(const fs::path& verzeichnis) {
  const fs::path datei = verzeichnis / kVorgangDatei;
  std::error_code ec;
  // A record that was never complete: killed while the first one was written, nothing else of
  // the change exists yet; killed while a later one was written, the one before counts.
  fs::remove(datei.string() + ".neu", ec);
  if (!vorhanden(datei)) return false;
  const auto a = lies(leseDatei(datei));
  if (!a)
    throw Fehler("Die Aufzeichnung \"" + std::string(kVorgangDatei) + "\" im Verzeichnis \"" + ordnerAnzeige(verzeichnis) +
                 "\" ist beschädigt; die Bücher werden nicht geöffnet, damit nichts verloren geht.");
  const bool fertig = a->fertig || (!a->bei.empty() && flagGesetzt(verzeichnis / a->bei));
  const bool einstellungen = fertig ? vollziehe(verzeichnis, *a) : nimmZurueck(verzeichnis, *a);
  beende(verzeichnis, a->bei);
  return einstellungen;
}

Vorgang::Vorgang(fs::path verzeichnis) : verzeichnis_(std::move(verzeichnis)) {
  setzeVorgangFort(verzeichnis_);
  raeumeReste(verzeichnis_);
  // The record is there before any file of the change: a change killed at any point is found.
  schreibeAufzeichnung(false);
}

Vorgang::~Vorgang() {
  if (!offen_) return;
  try {
    verwirf();
  } catch (...) {
    // The record stays; the next opening of the books undoes the change.
  }
}

fs::path Vorgang::neueFassung(const fs::path& ziel) {
  const fs::path neu = verzeichnis_ / (ziel.filename().string() + kVorgangNeu);
  std::error_code ec;
  // A directory in the file's place would only show when the change holds already.
  if (fs::is_directory(fs::symlink_status(verzeichnis_ / ziel.filename(), ec)))
    throw Fehler("Die Datei \"" + (verzeichnis_ / ziel.filename()).string() + "\" kann nicht ersetzt werden (" +
                 systemursache(EISDIR) + ").");
  fs::remove(neu, ec);
  eintraege_.emplace_back(Art::neu, ziel.filename().string());
  // A flag that decides may say "done" before the record does: the record names the new
  // version before it is written.
  if (!bei_.empty()) schreibeAufzeichnung(false);
  return neu;
}

void Vorgang::bewahre(const fs::path& ziel) {
  const std::string name = ziel.filename().string();
  if (!vorhanden(verzeichnis_ / name)) {  // undone, the file that the change makes goes
    eintraege_.emplace_back(Art::leer, name);
    schreibeAufzeichnung(false);
    return;
  }
  // The copy is complete and on the disk before the record names it; only then may the file change.
  kopiereGanz(verzeichnis_ / name, verzeichnis_ / (name + kVorgangAlt));
  eintraege_.emplace_back(Art::alt, name);
  synchronisiereVerzeichnis(verzeichnis_);
  schreibeAufzeichnung(false);
}

void Vorgang::entscheideMit(const fs::path& datenbank) {
  bei_ = datenbank.filename().string();
  schreibeAufzeichnung(false);
}

void Vorgang::legeEntscheidungAn(const fs::path& datenbank) {
  entscheideMit(datenbank);
  {
    ::close(legeNeueDateiAn(datenbank));
    Verbindung f(datenbank, "", true);
    f.fuehreAus("BEGIN");
    f.fuehreAus("CREATE TABLE stand(Fertig INTEGER NOT NULL)");
    f.fuehreAus("INSERT INTO stand VALUES (0)");
    f.fuehreAus("COMMIT");
  }
  synchronisiereVerzeichnis(verzeichnis_);
}

void Vorgang::entferneZumSchluss(const fs::path& ziel) { eintraege_.emplace_back(Art::weg, ziel.filename().string()); }

void Vorgang::schreibeAufzeichnung(bool fertig) {
  std::string t = std::string(kKopf) + "\n" + (fertig ? "fertig" : "offen") + "\n";
  if (!bei_.empty()) t += "bei " + bei_ + "\n";
  for (const auto& [art, name] : eintraege_)
    t += std::string(art == Art::neu ? "neu " : art == Art::alt ? "alt " : art == Art::leer ? "leer " : "weg ") + name + "\n";
  schreibeDateiAtomar(verzeichnis_ / kVorgangDatei, t);
  synchronisiereVerzeichnis(verzeichnis_);
}

void Vorgang::schliesseAb() {
  if (!offen_) return;
  synchronisiereVerzeichnis(verzeichnis_);  // the new versions' names, before the record counts on them
  try {
    schreibeAufzeichnung(true);
  } catch (const Fehler&) {
    // A change whose flag was committed with the tables holds without the record.
    if (bei_.empty() || !flagGesetzt(verzeichnis_ / bei_)) {
      verwirf();
      throw;
    }
  }
  offen_ = false;  // from here on the change holds, whatever fails below
  Aufzeichnung a;
  a.fertig = true;
  for (const auto& [art, name] : eintraege_)
    a.eintraege.emplace_back(art == Art::neu ? 'n' : art == Art::alt ? 'a' : art == Art::leer ? 'l' : 'w', name);
  vollziehe(verzeichnis_, a);
  beende(verzeichnis_, bei_);
}

void Vorgang::verwirf() {
  if (!offen_) return;
  offen_ = false;
  Aufzeichnung a;
  for (const auto& [art, name] : eintraege_) {
    if (art == Art::alt) a.eintraege.emplace_back('a', name);
    if (art == Art::leer) a.eintraege.emplace_back('l', name);
  }
  nimmZurueck(verzeichnis_, a);
  beende(verzeichnis_, bei_);
}

}  // namespace lx
