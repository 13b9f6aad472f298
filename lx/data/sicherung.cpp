#include "data/sicherung.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/text.h"

namespace lx {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTabellenDateien[] = {kJournalDatei, kKontenplanDatei, kKontenDatei, kJournal1Datei,
                                           kProtokollDatei};
constexpr const char* kBeiDateien[] = {"Talpo.Ini", "vorlagen.txt"};  // copied when present
constexpr const char* kZurueck = ".lx-zurueck";        // the restore's copy inside the books folder
constexpr const char* kZurueckBereit = "vollstaendig";  // its mark: the copy is complete

void synchronisiere(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void kopiere(const fs::path& von, const fs::path& nach) {
  fs::copy_file(von, nach, fs::copy_options::overwrite_existing);
  synchronisiere(nach);
}

std::string zeitname(std::time_t t) {
  std::tm lokal{};
  localtime_r(&t, &lokal);
  char puffer[32];
  std::strftime(puffer, sizeof puffer, "%Y-%m-%d_%H-%M-%S", &lokal);
  return puffer;
}

// "2026-12-14_09-30-12" as "14.12.2026 09:30:12"; empty when the name is not a backup's.
std::string zeitAusName(const std::string& n) {
  if (n.size() < 19 || n[4] != '-' || n[7] != '-' || n[10] != '_' || n[13] != '-' || n[16] != '-') return {};
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u})
    if (n[i] < '0' || n[i] > '9') return {};
  return n.substr(8, 2) + "." + n.substr(5, 2) + "." + n.substr(0, 4) + " " + n.substr(11, 2) + ":" +
         n.substr(14, 2) + ":" + n.substr(17, 2);
}

bool vollstaendig(const fs::path& ordner) {
  std::error_code f;
  // Backups from before the change log hold no log file; they are complete without it.
  for (const char* d : kTabellenDateien)
    if (std::string_view(d) != kProtokollDatei && !fs::is_regular_file(ordner / d, f)) return false;
  return true;
}

int anzahlBehalten(const fs::path& verzeichnis) {
  try {
    const int n = sicherungsanzahl(IniDatei(verzeichnis));
    return n > 0 ? n : 10;
  } catch (const Fehler&) {
    return 10;
  }
}

}  // namespace

fs::path sicherungsordner(const fs::path& verzeichnis) {
  std::string ordner;
  try {
    ordner = trimme(sicherungsordnerEinstellung(IniDatei(verzeichnis)));
  } catch (const Fehler&) {
  }
  if (ordner.empty()) return verzeichnis / "sicherung";
  const fs::path p(ordner);
  return p.is_absolute() ? p : verzeichnis / p;
}

Sicherungsstand legeSicherungAn(Buecher& b) {
  if (!sqlite3_get_autocommit(b.verbindung().handle()))
    throw Fehler("Während einer Buchung kann nicht gesichert werden.");
  const fs::path& verzeichnis = b.verzeichnis();
  const fs::path ordner = sicherungsordner(verzeichnis);
  std::error_code f;
  fs::create_directories(ordner, f);
  // Several backups in one second get a running number after the time, so that the names keep
  // their order also when the oldest of that second is gone already.
  const std::string zeit = zeitname(std::time(nullptr));
  int nummer = 0;
  for (const auto& e : fs::directory_iterator(ordner, f)) {
    const std::string n = e.path().filename().string();
    if (n == zeit) nummer = std::max(nummer, 1);
    else if (n.size() == zeit.size() + 4 && n.starts_with(zeit + "_")) nummer = std::max(nummer, std::atoi(n.c_str() + zeit.size() + 1));
  }
  char nachsatz[8];
  std::snprintf(nachsatz, sizeof nachsatz, "_%03d", nummer + 1);
  const std::string name = nummer == 0 ? zeit : zeit + nachsatz;
  const fs::path neu = ordner / ("." + name + ".neu");
  try {
    fs::create_directories(neu);
    // The engine's lock on every table file stays with the open books (exclusive locking), and
    // the lock of the books keeps every other program out: the files are as the last commit
    // left them, so their bytes are a consistent copy, still encrypted with the table password.
    for (const char* d : kTabellenDateien) kopiere(findeDatei(verzeichnis, d), neu / d);
    for (const char* d : kBeiDateien) {
      const fs::path quelle = findeDatei(verzeichnis, d);
      if (fs::exists(quelle)) kopiere(quelle, neu / d);
    }
    synchronisiere(neu);
    fs::rename(neu, ordner / name);
    synchronisiere(ordner);
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(neu, f);
    throw Fehler("Die Sicherung nach \"" + ordner.string() + "\" ist misslungen (" + e.code().message() +
                 "). Die Bücher sind unverändert.");
  }
  // The oldest go; a backup that cannot be removed stays.
  auto alle = sicherungen(verzeichnis);
  const size_t behalten = static_cast<size_t>(anzahlBehalten(verzeichnis));
  for (size_t i = 0; i + behalten < alle.size(); ++i) fs::remove_all(ordner / alle[i].name, f);
  for (const auto& s : sicherungen(verzeichnis))
    if (s.name == name) return s;
  return {name, zeitAusName(name), 0};
}

Sicherungsstand legeSicherungAn(const fs::path& verzeichnis, const std::string& passwort) {
  Buecher b(verzeichnis, passwort);
  return legeSicherungAn(b);
}

void sichereVor(Buecher& b, const std::string& was) {
  try {
    legeSicherungAn(b);
  } catch (const Fehler& e) {
    throw Fehler("Vor " + was + " lässt sich keine Sicherung anlegen; es unterbleibt. " + e.what());
  }
}

std::vector<Sicherungsstand> sicherungen(const fs::path& verzeichnis) {
  std::vector<Sicherungsstand> liste;
  const fs::path ordner = sicherungsordner(verzeichnis);
  std::error_code f;
  for (const auto& e : fs::directory_iterator(ordner, f)) {
    const std::string name = e.path().filename().string();
    const std::string zeit = zeitAusName(name);
    if (zeit.empty() || !e.is_directory(f) || !vollstaendig(e.path())) continue;
    Sicherungsstand s{name, zeit, 0};
    for (const auto& d : fs::directory_iterator(e.path(), f))
      if (d.is_regular_file(f)) s.groesse += d.file_size(f);
    liste.push_back(std::move(s));
  }
  std::sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return liste;
}

bool wiederherstellungOffen(const fs::path& verzeichnis) {
  std::error_code f;
  return fs::exists(verzeichnis / kZurueck, f);
}

bool vollendeWiederherstellung(const fs::path& verzeichnis) {
  const fs::path kopie = verzeichnis / kZurueck;
  std::error_code f;
  if (!fs::exists(kopie, f)) return false;
  if (!fs::exists(kopie / kZurueckBereit, f)) {
    fs::remove_all(kopie, f);  // the copy never became complete: the books were not touched
    return false;
  }
  // Each file takes the place of the books' file of that name (as it is spelled on disk); a
  // rollback journal of a replaced table would belong to the old file and goes first.
  for (const char* d : kTabellenDateien) {
    const fs::path ziel = findeDatei(verzeichnis, d);
    for (const char* endung : {"-journal", "-wal", "-shm"}) fs::remove(ziel.string() + endung, f);
  }
  std::vector<fs::path> dateien;
  for (const auto& e : fs::directory_iterator(kopie, f))
    if (e.path().filename() != kZurueckBereit) dateien.push_back(e.path());
  // A backup from before the change log brings none: the log of the replaced tables goes too,
  // and the next opening starts a new one from the restored state.
  if (std::none_of(dateien.begin(), dateien.end(), [](const fs::path& p) { return p.filename() == kProtokollDatei; }))
    fs::remove(findeDatei(verzeichnis, kProtokollDatei), f);
  // The settings last: their table password belongs to the restored tables.
  std::stable_partition(dateien.begin(), dateien.end(), [](const fs::path& p) { return p.filename() != "Talpo.Ini"; });
  for (const auto& p : dateien) {
    fs::rename(p, findeDatei(verzeichnis, p.filename().string()), f);
    if (f) throw Fehler("Die Wiederherstellung der Bücher lässt sich nicht abschließen (" + f.message() + ").");
  }
  synchronisiere(verzeichnis);
  fs::remove_all(kopie, f);
  synchronisiere(verzeichnis);
  return true;
}

Sicherungsstand stelleWiederHer(const fs::path& verzeichnis, const std::string& passwort, const std::string& name) {
  const fs::path quelle = sicherungsordner(verzeichnis) / name;
  if (zeitAusName(name).empty() || name.find('/') != std::string::npos || !vollstaendig(quelle))
    throw Fehler("Die Sicherung \"" + name + "\" gibt es nicht oder sie ist unvollständig.");
  // The books stay locked from the backup of the current state to the end of the restore.
  BuecherSperre sperre(verzeichnis);
  const Sicherungsstand vorher = legeSicherungAn(verzeichnis, passwort);
  const fs::path kopie = verzeichnis / kZurueck;
  std::error_code f;
  fs::remove_all(kopie, f);
  try {
    fs::create_directory(kopie);
    for (const auto& e : fs::directory_iterator(quelle))
      if (e.is_regular_file()) kopiere(e.path(), kopie / e.path().filename());
    synchronisiere(kopie);
    schreibeDateiAtomar(kopie / kZurueckBereit, "1\r\n");  // its presence counts
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(kopie, f);
    throw Fehler("Die Sicherung \"" + name + "\" lässt sich nicht zurückholen (" + e.code().message() +
                 "). Die Bücher sind unverändert.");
  } catch (const Fehler&) {
    fs::remove_all(kopie, f);
    throw;
  }
  vollendeWiederherstellung(verzeichnis);
  hinterlasseProtokollVermerk(verzeichnis, "Wiederherstellung der Sicherung " + name + " (der Stand davor ist gesichert als " +
                                               vorher.name + ")");
  return vorher;
}

}  // namespace lx
