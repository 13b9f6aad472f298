#include "data/sicherung.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/dateikopie.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "data/stapel.h"
#include "data/text.h"
#include "data/umschluesselung.h"
#include "data/vorgang.h"
#include "protokoll/protokoll.h"
#include "data/systemfehler.h"

namespace lx {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTabellenDateien[] = {kJournalDatei, kKontenplanDatei, kKontenDatei, kJournal1Datei,
                                           kProtokollDatei};
constexpr const char* kBeiDateien[] = {"Talpo.Ini", "vorlagen.txt"};  // copied when present
constexpr const char* kZurueck = ".lx-zurueck";        // the restore's copy inside the books folder
constexpr const char* kZurueckBereit = "vollstaendig";  // its mark: the copy is complete; names the backup's files
constexpr const char* kBeiseite = "beschaedigt-";      // books that did not open, kept as they were
constexpr std::uintmax_t kSpielraum = 64 * 1024;       // room beyond the files' bytes (folders, engine)

// A folder's entries to the disk (best effort, as every folder sync of the program).
void synchronisiere(const fs::path& p) { synchronisiereVerzeichnis(p); }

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

std::uintmax_t groesse(const fs::path& p) {
  std::error_code f;
  const std::uintmax_t n = fs::file_size(p, f);
  return f ? 0 : n;
}

// [Sicherung] Ordner. A settings file that is refused as damaged (control characters, cut
// off) is searched line by line, so that the backups stay reachable when they are needed most.
std::string ordnerEinstellung(const fs::path& verzeichnis) {
  try {
    return trimme(sicherungsordnerEinstellung(IniDatei(verzeichnis)));
  } catch (const Fehler&) {
  }
  std::string bytes;
  try {
    bytes = leseDatei(findeDatei(verzeichnis, IniDatei::kDateiname));
  } catch (const Fehler&) {
    return {};
  }
  bool inSektion = false;
  size_t anfang = 0;
  while (anfang < bytes.size()) {
    size_t ende = bytes.find('\n', anfang);
    if (ende == std::string::npos) ende = bytes.size();
    std::string zeile = bytes.substr(anfang, ende - anfang);
    anfang = ende + 1;
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    const std::string t = trimme(zeile);
    if (t.starts_with("[")) {
      inSektion = gleichOhneFall(t, "[" + std::string(einstellung::kSicherungsordner.sektion) + "]");
      continue;
    }
    const size_t gleich = t.find('=');
    if (!inSektion || gleich == std::string::npos ||
        !gleichOhneFall(trimme(t.substr(0, gleich)), einstellung::kSicherungsordner.name))
      continue;
    const std::string wert = trimme(t.substr(gleich + 1));
    if (hatSteuerzeichen(wert)) return {};
    return textAusDatei(wert);
  }
  return {};
}

// The backup folder that the settings name, before the books' own sub-folder; empty when the
// books keep their backups in their own folder.
fs::path gemeinsamerOrdner(const fs::path& verzeichnis) {
  const std::string ordner = ordnerEinstellung(verzeichnis);
  if (ordner.empty()) return {};
  const fs::path p(ordner);
  return p.is_absolute() ? p : verzeichnis / p;
}

// The books' own sub-folder in a folder several books may name (the years of one client do,
// with a relative folder their settings share): the name of the books folder and a short
// fingerprint of its whole path, so that "LX2026" of two clients stay apart.
std::string eigenerUnterordner(const fs::path& verzeichnis) {
  std::error_code f;
  fs::path p = fs::absolute(verzeichnis.empty() ? fs::path(".") : verzeichnis, f);
  const fs::path kanonisch = fs::weakly_canonical(p, f);
  if (!f) p = kanonisch;
  p = p.lexically_normal();
  if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
  const std::string text = p.string();
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), d, &n, EVP_sha256(), nullptr);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", d[0], d[1], d[2], d[3]);
  const std::string name = p.filename().string();
  return (name.empty() ? std::string("buecher") : name) + "-" + hex;
}

// Unfinished backups (".<name>.neu") are left only by a crash: while the books are locked no
// backup of them is under way.
void entferneHalbeSicherungen(const fs::path& ordner) {
  std::error_code f;
  std::vector<fs::path> reste;
  for (fs::directory_iterator it(ordner, f), ende; !f && it != ende; it.increment(f)) {
    const std::string n = it->path().filename().string();
    if (n.size() > 5 && n.front() == '.' && n.ends_with(".neu")) reste.push_back(it->path());
  }
  for (const auto& p : reste) fs::remove_all(p, f);
}

// A name in ordner for time t that no entry has yet: several in one second get a running
// number after the time, so that the names keep their order also when the oldest of that
// second is gone already.
std::string freierName(const fs::path& ordner, const std::string& vorsatz, std::time_t t) {
  const std::string zeit = vorsatz + zeitname(t);
  std::error_code f;
  int nummer = 0;
  for (const auto& e : fs::directory_iterator(ordner, f)) {
    const std::string n = e.path().filename().string();
    if (n == zeit) nummer = std::max(nummer, 1);
    else if (n.size() == zeit.size() + 4 && n.starts_with(zeit + "_")) nummer = std::max(nummer, std::atoi(n.c_str() + zeit.size() + 1));
  }
  char nachsatz[16];
  std::snprintf(nachsatz, sizeof nachsatz, "_%03d", nummer + 1);
  return nummer == 0 ? zeit : zeit + nachsatz;
}

// Refuses before anything is written when the disk cannot take bytes more.
void pruefePlatz(const fs::path& ort, std::uintmax_t bytes, const std::string& anfang, const std::string& ende) {
  const auto frei = freierPlatz(ort);
  if (frei && *frei < bytes + kSpielraum)
    throw Fehler(anfang + "Der Datenträger ist voll: gebraucht werden etwa " + alsKiB(bytes + kSpielraum) +
                 ", frei sind " + alsKiB(*frei) + ende);
}

Sicherungsstand legeAn(Buecher& b, bool rotieren) {
  if (!sqlite3_get_autocommit(b.verbindung().handle()))
    throw Fehler("Während einer Buchung kann nicht gesichert werden.");
  const fs::path& verzeichnis = b.verzeichnis();
  const fs::path ordner = sicherungsordner(verzeichnis);
  std::error_code f;
  fs::create_directories(ordner, f);
  entferneHalbeSicherungen(ordner);
  const std::string misslungen = "Die Sicherung nach \"" + ordner.string() + "\" ist misslungen (";
  const std::string unveraendert = "). Die Bücher sind unverändert.";
  std::uintmax_t bytes = 0;
  for (const char* d : kTabellenDateien) bytes += groesse(findeDatei(verzeichnis, d));
  for (const char* d : kBeiDateien) bytes += groesse(findeDatei(verzeichnis, d));
  pruefePlatz(ordner, bytes, misslungen, unveraendert);
  const std::string name = freierName(ordner, "", std::time(nullptr));
  const fs::path neu = ordner / ("." + name + ".neu");
  try {
    fs::create_directories(neu);
    // The engine's lock on every table file stays with the open books (exclusive locking), and
    // the lock of the books keeps every other program out: the files are as the last commit
    // left them, so their bytes are a consistent copy, still encrypted with the table password.
    for (const char* d : kTabellenDateien) {
      const fs::path quelle = findeDatei(verzeichnis, d);
      // The log's former file is there only in books that kept it (not opened since).
      if (std::string_view(d) == kProtokollDatei && !fs::exists(quelle)) continue;
      kopiereGanz(quelle, neu / d);
    }
    for (const char* d : kBeiDateien) {
      const fs::path quelle = findeDatei(verzeichnis, d);
      if (fs::exists(quelle)) kopiereGanz(quelle, neu / d);
    }
    synchronisiere(neu);
    fs::rename(neu, ordner / name);
    synchronisiere(ordner);
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(neu, f);
    throw Fehler(misslungen + ursache(e.code()) + unveraendert);
  }
  // The oldest go; a backup that cannot be removed stays.
  if (rotieren) {
    auto alle = sicherungen(verzeichnis);
    const size_t behalten = static_cast<size_t>(anzahlBehalten(verzeichnis));
    for (size_t i = 0; i + behalten < alle.size(); ++i) fs::remove_all(ordner / alle[i].name, f);
  }
  for (const auto& s : sicherungen(verzeichnis))
    if (s.name == name) return s;
  return {name, zeitAusName(name), 0};
}

// Files of the books that a restore replaces and that are kept aside when the books do not
// open: the tables with everything of the engine and of interrupted changes beside them, the
// settings, the templates.
bool istBuecherDatei(const std::string& name) {
  for (const char* t : kTabellenDateien)
    if (beginntMitOhneFall(name, t)) return true;
  for (const char* d : kBeiDateien)
    if (gleichOhneFall(name, d)) return true;
  return gleichOhneFall(name, kUmschluesselungsDatei) || gleichOhneFall(name, kVorgangDatei) ||
         name.find(kVorgangNeu) != std::string::npos || name.find(kVorgangAlt) != std::string::npos;
}

// Books that do not open are copied as they are, file by file, into "beschaedigt-<time>"
// beside the backups; the engine is not asked. Returns the folder.
fs::path legeBeiseite(const fs::path& verzeichnis, const fs::path& ordner, const std::string& grund) {
  const std::string anfang = "Die Bücher lassen sich nicht öffnen (" + grund +
                             "), und ihr jetziger Stand lässt sich nicht beiseitelegen (";
  const std::string ende = "). Es wurde nichts zurückgeholt; die Bücher sind unverändert.";
  std::error_code f;
  std::vector<fs::path> dateien;
  std::uintmax_t bytes = 0;
  for (fs::directory_iterator it(verzeichnis.empty() ? fs::path(".") : verzeichnis, f), e; !f && it != e; it.increment(f)) {
    std::error_code g;
    if (!it->is_regular_file(g) || it->is_symlink(g) || !istBuecherDatei(it->path().filename().string())) continue;
    dateien.push_back(it->path());
    bytes += groesse(it->path());
  }
  fs::create_directories(ordner, f);
  pruefePlatz(ordner, bytes, anfang, ende);
  const std::string name = freierName(ordner, kBeiseite, std::time(nullptr));
  const fs::path neu = ordner / ("." + name + ".neu");
  try {
    fs::create_directories(neu);
    for (const auto& d : dateien) kopiereGanz(d, neu / d.filename());
    synchronisiere(neu);
    fs::rename(neu, ordner / name);
    synchronisiere(ordner);
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(neu, f);
    throw Fehler(anfang + ursache(e.code()) + ende);
  }
  return ordner / name;
}

// Where a backup of that name lies that is not one of these books': in the folder of another
// books folder that shares the folder the settings name, or in the shared folder itself (made
// before each books had a sub-folder of their own, so nobody can tell whose it is).
enum class Fremd { nein, andereBuecher, ohneZuordnung };

Fremd fremdeSicherung(const fs::path& verzeichnis, const std::string& name) {
  const fs::path gemeinsam = gemeinsamerOrdner(verzeichnis);
  if (gemeinsam.empty()) return Fremd::nein;
  const std::string eigener = eigenerUnterordner(verzeichnis);
  std::error_code f;
  for (fs::directory_iterator it(gemeinsam, f), e; !f && it != e; it.increment(f))
    if (it->path().filename() != eigener && vollstaendig(it->path() / name)) return Fremd::andereBuecher;
  return vollstaendig(gemeinsam / name) ? Fremd::ohneZuordnung : Fremd::nein;
}

std::vector<std::string> zeilenVon(const std::string& text) {
  std::vector<std::string> z;
  size_t a = 0;
  while (a < text.size()) {
    size_t e = text.find('\n', a);
    if (e == std::string::npos) e = text.size();
    std::string s = text.substr(a, e - a);
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (!s.empty()) z.push_back(std::move(s));
    a = e + 1;
  }
  return z;
}

}  // namespace

fs::path sicherungsordner(const fs::path& verzeichnis) {
  const fs::path gemeinsam = gemeinsamerOrdner(verzeichnis);
  if (gemeinsam.empty()) return verzeichnis / "sicherung";
  return gemeinsam / eigenerUnterordner(verzeichnis);
}

Sicherungsstand legeSicherungAn(Buecher& b) { return legeAn(b, true); }

Sicherungsstand legeSicherungAn(const fs::path& verzeichnis, const std::string& passwort) {
  Buecher b(verzeichnis, passwort);
  return legeSicherungAn(b);
}

Sicherungsstand sichereVor(Buecher& b, const std::string& was) {
  try {
    return legeSicherungAn(b);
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

std::string sicherungsHinweis(const fs::path& verzeichnis) {
  const auto liste = sicherungen(verzeichnis);
  if (liste.empty()) return {};
  return "\nDie Bücher lassen sich aus einer Sicherung zurückholen, die neueste ist vom " + liste.back().zeit +
         ": im Verzeichnis der Bücher \"lxcli sicherung zurueck " + liste.back().name +
         "\" aufrufen (\"lxcli sicherung liste\" nennt alle). Der jetzige Stand wird dabei aufgehoben.";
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
    entferneRest(kopie);  // the copy never became complete: the books were not touched
    return false;
  }
  // The mark names the backup's files; a file of the books that the backup does not hold goes,
  // so that the books are exactly the backup. (A mark of an earlier version names none: then
  // only the files of the copy are put in place.)
  std::vector<std::string> namen;
  for (auto& z : zeilenVon(leseDatei(kopie / kZurueckBereit)))
    if (z != "1") namen.push_back(std::move(z));
  // Each file takes the place of the books' file of that name (as it is spelled on disk); a
  // rollback journal of a replaced table would belong to the old file and goes first.
  for (const char* d : kTabellenDateien) {
    const fs::path ziel = findeDatei(verzeichnis, d);
    for (const char* endung : {"-journal", "-wal", "-shm"}) entferneRest(ziel.string() + endung);
  }
  std::vector<fs::path> dateien;
  for (const auto& e : fs::directory_iterator(kopie, f))
    if (e.path().filename() != kZurueckBereit) dateien.push_back(e.path());
  // A backup whose log lies in journal.DB (or one from before the log) brings no log file: a
  // former file of the replaced tables goes too, and the next opening continues the restored
  // log (or starts one from the restored state).
  if (std::none_of(dateien.begin(), dateien.end(), [](const fs::path& p) { return p.filename() == kProtokollDatei; }))
    entferneRest(findeDatei(verzeichnis, kProtokollDatei));
  // The settings last: their table password belongs to the restored tables.
  std::stable_partition(dateien.begin(), dateien.end(), [](const fs::path& p) { return p.filename() != "Talpo.Ini"; });
  for (const auto& p : dateien) {
    fs::rename(p, findeDatei(verzeichnis, p.filename().string()), f);
    if (f) throw Fehler("Die Wiederherstellung der Bücher lässt sich nicht abschließen (" + systemursache(f) + ").");
  }
  if (!namen.empty()) {
    for (const char* d : kBeiDateien) {
      const bool inSicherung =
          std::any_of(namen.begin(), namen.end(), [&](const std::string& n) { return gleichOhneFall(n, d); });
      const fs::path p = findeDatei(verzeichnis, d);
      if (!inSicherung) entferneRest(p);
    }
  }
  // What an interrupted change of the replaced books left (a password change, a script run as
  // one step) belongs to them: applied to the restored books it would damage them. Each record
  // goes before its copies, so that the copies alone mean nothing.
  for (const char* d : {kUmschluesselungsDatei, kStapelDatei}) entferneRest(findeDatei(verzeichnis, d));
  entferneRest(findeDatei(verzeichnis, std::string(kStapelDatei) + "-journal"));
  synchronisiere(verzeichnis);
  for (const char* d : kTabellenDateien) entferneRest(findeDatei(verzeichnis, d).string() + ".sicherung");
  for (const char* d : kBeiDateien) entferneRest(findeDatei(verzeichnis, d).string() + kStapelEndung);
  synchronisiere(verzeichnis);
  entferneRest(kopie);
  synchronisiere(verzeichnis);
  return true;
}

namespace {

Wiederherstellung stelleWiederHerMit(const fs::path& verzeichnis, const std::optional<std::string>& passwortGegeben,
                                     const std::string& name) {
  const fs::path ordner = sicherungsordner(verzeichnis);
  const fs::path quelle = ordner / name;
  if (zeitAusName(name).empty() || name.find('/') != std::string::npos)
    throw Fehler("Die Sicherung \"" + name + "\" gibt es nicht oder sie ist unvollständig.");
  if (!vollstaendig(quelle)) {
    switch (fremdeSicherung(verzeichnis, name)) {
      case Fremd::andereBuecher:
        throw Fehler("Die Sicherung \"" + name + "\" gehört nicht zu den Büchern in diesem Verzeichnis, sondern liegt "
                     "bei anderen Büchern, die denselben Sicherungsordner nutzen; sie wird hier nicht zurückgeholt. Die "
                     "Sicherungen dieser Bücher liegen in \"" + ordner.string() + "\".");
      case Fremd::ohneZuordnung:
        throw Fehler("Die Sicherung \"" + name + "\" liegt im gemeinsamen Sicherungsordner \"" +
                     ordner.parent_path().string() + "\" und lässt sich keinen Büchern zuordnen; sie wird nicht "
                     "zurückgeholt. Stammt sie sicher von diesen Büchern, kann sie nach \"" + ordner.string() +
                     "\" verschoben und dann zurückgeholt werden.");
      case Fremd::nein:
        break;
    }
    throw Fehler("Die Sicherung \"" + name + "\" gibt es nicht oder sie ist unvollständig.");
  }
  // The books stay locked from keeping the current state to the end of the restore.
  BuecherSperre sperre(verzeichnis);
  std::error_code f;
  fs::create_directories(ordner, f);
  entferneHalbeSicherungen(ordner);
  Wiederherstellung w;
  {
    // The state before is a backup like any other, but none goes for the kept number while the
    // restore runs (the one to restore may be the oldest). Books that do not open are kept as
    // plain files.
    std::unique_ptr<Buecher> b;
    try {
      b = std::make_unique<Buecher>(verzeichnis, passwortGegeben ? *passwortGegeben : tabellenpasswort(IniDatei(verzeichnis)));
    } catch (const Fehler& e) {
      w.grund = e.what();
      if (!w.grund.empty() && w.grund.back() == '.') w.grund.pop_back();
    }
    if (b) w.vorher = legeAn(*b, false).name;
    else w.beiseite = legeBeiseite(verzeichnis, ordner, w.grund);
  }
  const std::string behalten =
      w.beiseite.empty() ? " Der Stand davor liegt in der Sicherung \"" + w.vorher + "\"."
                         : " Der Stand davor liegt als Dateien in \"" + w.beiseite.string() + "\".";
  // The books are replaced as one change (vorgang.h): each file of the backup is copied beside
  // the file it replaces, the books' files that the backup lacks go, and the note for the change
  // log comes along; all of it takes its place together, or nothing does.
  fs::remove_all(verzeichnis / kZurueck, f);  // a copy of an older version's restore
  try {
    setzeVorgangFort(verzeichnis);
  } catch (const Fehler&) {
    // A record that cannot be read belongs to the books that are replaced now; their files, the
    // record included, were kept above.
    fs::remove(verzeichnis / kVorgangDatei, f);
  }
  Vorgang vorgang(verzeichnis);
  try {
    std::vector<fs::path> dateien;
    std::uintmax_t bytes = 0;
    for (const auto& e : fs::directory_iterator(quelle))
      if (e.is_regular_file()) {
        dateien.push_back(e.path());
        bytes += groesse(e.path());
      }
    pruefePlatz(verzeichnis, bytes, "Die Sicherung \"" + name + "\" lässt sich nicht zurückholen: ",
                ". Die Bücher sind unverändert." + behalten);
    // The settings last: their table password belongs to the restored tables.
    std::stable_partition(dateien.begin(), dateien.end(), [](const fs::path& p) { return p.filename() != "Talpo.Ini"; });
    const auto inSicherung = [&](std::string_view d) {
      return std::any_of(dateien.begin(), dateien.end(),
                         [&](const fs::path& p) { return gleichOhneFall(p.filename().string(), d); });
    };
    // A backup from before the change log brings none: the log of the replaced tables goes too,
    // and the next opening starts a new one from the restored state. Settings or templates the
    // backup does not hold go, so that the books are exactly the backup. What an interrupted
    // change of the replaced books left (an older version's password change or script run)
    // belongs to them: applied to the restored books it would damage them.
    std::vector<fs::path> weg;
    for (const char* d : kTabellenDateien)
      if (!inSicherung(d)) weg.push_back(findeDatei(verzeichnis, d));
    for (const char* d : kBeiDateien)
      if (!inSicherung(d)) weg.push_back(findeDatei(verzeichnis, d));
    weg.push_back(findeDatei(verzeichnis, kUmschluesselungsDatei));
    weg.push_back(findeDatei(verzeichnis, kStapelDatei));
    for (const char* d : kTabellenDateien) weg.push_back(findeDatei(verzeichnis, d).string() + ".sicherung");
    for (const char* d : kBeiDateien) weg.push_back(findeDatei(verzeichnis, d).string() + kStapelEndung);
    for (const fs::path& p : weg)
      if (fs::exists(fs::symlink_status(p, f))) vorgang.entferneZumSchluss(p);
    const std::string vermerk = "Wiederherstellung der Sicherung " + name + " (der Stand davor ist " +
                                (w.beiseite.empty() ? "gesichert als " + w.vorher
                                                    : "als Dateien in " + w.beiseite.string()) + ")";
    schreibeDateiAtomar(vorgang.neueFassung(verzeichnis / kProtokollVermerk), vermerk);
    for (const auto& d : dateien) kopiereGanz(d, vorgang.neueFassung(findeDatei(verzeichnis, d.filename().string())));
  } catch (const fs::filesystem_error& e) {
    vorgang.verwirf();
    if (!vollstaendig(quelle))
      throw Fehler("Die Sicherung \"" + name + "\" ist während des Zurückholens verschwunden (von einem anderen "
                   "Programm gelöscht?). Die Bücher sind unverändert." + behalten);
    throw Fehler("Die Sicherung \"" + name + "\" lässt sich nicht zurückholen (" + ursache(e.code()) +
                 "). Die Bücher sind unverändert." + behalten);
  }
  vorgang.schliesseAb();
  return w;
}

}  // namespace

Wiederherstellung stelleWiederHer(const fs::path& verzeichnis, const std::string& passwort, const std::string& name) {
  return stelleWiederHerMit(verzeichnis, passwort, name);
}

Wiederherstellung stelleWiederHer(const fs::path& verzeichnis, const std::string& name) {
  return stelleWiederHerMit(verzeichnis, std::nullopt, name);
}

}  // namespace lx
