#include "maintenance/neubau.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <cstring>
#include <string>
#include <system_error>

#include "data/dateien.h"
#include "data/dateikopie.h"
#include "data/dateisatz.h"
#include "data/reste.h"
#include "data/salz.h"
#include "data/sperre.h"
#include "data/stapel.h"
#include "data/text.h"
#include "data/umschluesselung.h"
#include "data/vorgang.h"
#include "protokoll/protokoll.h"
#include "data/systemfehler.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

std::string grund(int fehler) { return systemursache(fehler); }

void sichereVerzeichnis(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool endetMit(std::string_view s, std::string_view ende) {
  return s.size() >= ende.size() && gleichOhneFall(s.substr(s.size() - ende.size()), ende);
}

bool beginntMit(std::string_view s, std::string_view anfang) {
  return s.size() >= anfang.size() && gleichOhneFall(s.substr(0, anfang.size()), anfang);
}

// A rollback journal that the engine would play back into its table at the next opening: it
// holds a header (a journal that a commit has finished is empty or begins with zeros).
bool heissesJournal(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  char kopf[8] = {};
  return f.read(kopf, sizeof kopf) && std::any_of(std::begin(kopf), std::end(kopf), [](char c) { return c != 0; });
}

// Entries of the old directory that the new one lacks come along: files as hard links (the
// old directory is not changed by that), else as copies; sub-directories entry by entry. What
// belongs to the old books themselves stays behind (gehoertDenBuechern).
void uebernimm(const fs::path& alt, const fs::path& neu, bool oben) {
  for (const fs::directory_entry& e : fs::directory_iterator(alt)) {
    const fs::path ziel = neu / e.path().filename();
    std::error_code ec;
    if (oben && gehoertDenBuechern(e.path().filename().string())) continue;
    if (fs::exists(fs::symlink_status(ziel, ec))) {
      if (e.is_directory(ec) && !e.is_symlink(ec) && fs::is_directory(ziel, ec)) uebernimm(e.path(), ziel, false);
      continue;
    }
    if (e.is_symlink(ec)) {
      fs::copy_symlink(e.path(), ziel);
    } else if (e.is_directory(ec)) {
      fs::create_directory(ziel);
      uebernimm(e.path(), ziel, false);
    } else {
      fs::create_hard_link(e.path(), ziel, ec);
      if (ec) fs::copy_file(e.path(), ziel);
    }
  }
}

}  // namespace

bool gehoertDenBuechern(std::string_view name) {
  // The tables of the books and every file the engine or an operation keeps beside them
  // ("journal.DB-journal", "-wal", super-journals "journal.DB-mj…", the copies of a password
  // change, a script run or a salt change), the multi-year tables, the settings (they name the
  // table password), the lock, the markers of unfinished operations, a restore's copy, and
  // files that a crash left half-written ("Talpo.Ini.neu").
  for (const char* tabelle : {"journal.DB", "kntplan.DB", "konten.DB", "journal1.DB", "journal9.DB",
                              "knt9plan.DB", "journal9.DBF", "knt9plan.DBF", "knt1plan.DBF", "KNT9PLAN.MDX",
                              kProtokollDatei})
    if (beginntMit(name, tabelle)) return true;
  for (const char* datei : {"Talpo.Ini", kSperrDatei, kUmschluesselungsDatei, kStapelDatei, ".lx-zurueck", kProtokollVermerk,
                            kUstAbschlussMarke})
    if (beginntMit(name, datei)) return true;
  for (const char* endung : {"-journal", "-wal", "-shm", ".sicherung", kStapelEndung, kSalzEndung, ".neu"})
    if (endetMit(name, endung)) return true;
  // The record of a change of several files, and the new versions and kept copies beside it.
  if (gleichOhneFall(name, kVorgangDatei) || beginntMit(name, std::string(kVorgangDatei) + ".")) return true;
  return name.find(kVorgangNeu) != std::string_view::npos || name.find(kVorgangAlt) != std::string_view::npos;
}

std::optional<std::string> unvollendeterVorgang(const fs::path& verzeichnis) {
  std::error_code ec;
  const auto da = [&](std::string_view name) { return fs::exists(verzeichnis / std::string(name), ec); };
  if (da(kVorgangDatei)) return "eine Änderung mehrerer Dateien der Bücher";
  if (da(kUmschluesselungsDatei)) return "eine Änderung des Tabellenpassworts";
  if (da(kStapelDatei)) return "ein Skript, das als ein Schritt lief";
  if (da(".lx-zurueck")) return "eine Wiederherstellung aus einer Sicherung";
  if (da(kUstAbschlussMarke)) return "ein UST-Abschluss";
  if (!fs::is_directory(verzeichnis, ec)) return std::nullopt;
  for (const fs::directory_entry& e : fs::directory_iterator(verzeichnis, ec)) {
    const std::string name = e.path().filename().string();
    if (endetMit(name, ".sicherung") && e.is_regular_file(ec)) return "eine Änderung des Tabellenpassworts";
    if (endetMit(name, kStapelEndung) && e.is_regular_file(ec)) return "ein Skript, das als ein Schritt lief";
    // The rollback journal of a table that the opening of the books reads (the four tables,
    // the multi-year tables of the prior-years window, the change log an older version kept in
    // a file of its own) and that would play it back.
    for (const char* tabelle :
         {"journal.DB", "kntplan.DB", "konten.DB", "journal1.DB", "journal9.DB", "knt9plan.DB", kProtokollDatei})
      for (const char* endung : {"-journal", "-wal"})
        if (gleichOhneFall(name, std::string(tabelle) + endung) && e.is_regular_file(ec) && heissesJournal(e.path()))
          return "eine Änderung, die der Datei \"" + name + "\" nach nicht zu Ende geschrieben wurde";
  }
  return std::nullopt;
}

std::string unvollendetMeldung(const fs::path& verzeichnis, std::string_view vorgang) {
  return "Im Verzeichnis \"" + verzeichnis.string() + "\" ist " + std::string(vorgang) +
         " nicht abgeschlossen; es wird nicht überschrieben. Bitte diese Bücher einmal öffnen (lx oder lxcli in "
         "diesem Verzeichnis starten), damit der Vorgang abgeschlossen wird, und dann noch einmal versuchen.";
}

void sichereAufDatentraeger(const fs::path& pfad) {
  try {
    synchronisiereDatei(pfad);
  } catch (const fs::filesystem_error& e) {
    throw Fehler("Die Datei \"" + pfad.string() + "\" lässt sich nicht auf den Datenträger schreiben (" +
                 ursache(e.code()) + ").");
  }
  sichereVerzeichnis(pfad.parent_path());
}

Neubau::Neubau(fs::path ziel, const fs::path& vorbild) : ziel_(std::move(ziel)) {
  const std::string name = ziel_.filename().string();
  bau_ = ziel_.parent_path() / ("." + name + ".im-Aufbau");
  alt_ = ziel_.parent_path() / ("." + name + ".alt");
  std::error_code ec;
  // A build of the same directory that is still running (another program) is not swept away.
  if (fs::is_directory(fs::symlink_status(bau_, ec))) {
    const int frei = belegeBaustelle(bau_);
    if (frei < 0)
      throw Fehler("Das Verzeichnis \"" + ziel_.string() + "\" wird gerade von einem anderen Programm aufgebaut.");
    ::close(frei);
  }
  fs::remove_all(bau_, ec);
  // An earlier build killed between its two renames: the old directory gets its name back first.
  setzeVerzeichnisbauFort(ziel_);
  if (!fs::create_directory(bau_, ec) || ec)
    throw Fehler("Das Verzeichnis \"" + bau_.string() + "\" kann nicht angelegt werden (" + systemursache(ec) + ").");
  if (!vorbild.empty()) uebernimmOrdnerrechte(bau_, vorbild);
  belegt_ = belegeBaustelle(bau_);
}

Neubau::~Neubau() {
  if (belegt_ >= 0) ::close(belegt_);
  if (fertig_) return;
  std::error_code ec;
  fs::remove_all(bau_, ec);
}

void Neubau::kopiere(const fs::path& quelle, std::string_view name) const {
  // A file of the books keeps its permission bits in the new directory (600 stays 600).
  try {
    kopiereGanz(quelle, bau_ / std::string(name));
  } catch (const fs::filesystem_error& e) {
    throw Fehler("Die Datei \"" + quelle.string() + "\" kann nicht nach \"" + ziel_.string() +
                 "\" kopiert werden (" + ursache(e.code()) + ").");
  }
}

void Neubau::fertigstellen(bool ersetzen) {
  sichereVerzeichnis(bau_);
  std::error_code ec;
  const bool vorhanden = fs::exists(fs::symlink_status(ziel_, ec));
  if (vorhanden && !ersetzen)
    throw Fehler("Das Verzeichnis \"" + ziel_.string() + "\" ist schon vorhanden; es wird nicht überschrieben.");
  if (vorhanden) {
    if (!fs::is_directory(ziel_, ec))
      throw Fehler("\"" + ziel_.string() + "\" ist kein Verzeichnis und kann nicht ersetzt werden.");
    if (const auto vorgang = unvollendeterVorgang(ziel_)) throw Fehler(unvollendetMeldung(ziel_, *vorgang));
    try {
      uebernimm(ziel_, bau_, true);
    } catch (const fs::filesystem_error& e) {
      throw Fehler("Die Dateien im Verzeichnis \"" + ziel_.string() + "\" können nicht übernommen werden (" +
                   systemursache(e.code()) + ").");
    }
    sichereVerzeichnis(bau_);
    // One step: the name holds the old directory or the new one, never neither.
    if (::renameat2(AT_FDCWD, bau_.c_str(), AT_FDCWD, ziel_.c_str(), RENAME_EXCHANGE) == 0) {
      fertig_ = true;
      sichereVerzeichnis(ziel_.parent_path());
      fs::remove_all(bau_, ec);  // now the old directory
      return;
    }
    if (errno != EINVAL && errno != ENOSYS)
      throw Fehler("Das Verzeichnis \"" + ziel_.string() + "\" kann nicht ersetzt werden (" + grund(errno) + ").");
    // A file system without the exchange: the old directory steps aside first.
    if (::rename(ziel_.c_str(), alt_.c_str()) != 0)
      throw Fehler("Das Verzeichnis \"" + ziel_.string() + "\" kann nicht ersetzt werden (" + grund(errno) + ").");
    if (::rename(bau_.c_str(), ziel_.c_str()) != 0) {
      const int e = errno;
      ::rename(alt_.c_str(), ziel_.c_str());
      throw Fehler("Das Verzeichnis \"" + ziel_.string() + "\" kann nicht ersetzt werden (" + grund(e) + ").");
    }
    fertig_ = true;
    sichereVerzeichnis(ziel_.parent_path());
    fs::remove_all(alt_, ec);
    return;
  }
  int r = ::renameat2(AT_FDCWD, bau_.c_str(), AT_FDCWD, ziel_.c_str(), RENAME_NOREPLACE);
  if (r != 0 && (errno == EINVAL || errno == ENOSYS)) r = ::rename(bau_.c_str(), ziel_.c_str());
  if (r != 0)
    throw Fehler("Das Verzeichnis \"" + ziel_.string() + "\" kann nicht angelegt werden (" + grund(errno) + ").");
  fertig_ = true;
  sichereVerzeichnis(ziel_.parent_path());
}

}  // namespace lx
