#include "data/umschluesselung.h"

#include "data/sicherung.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/passwort.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

constexpr const char* kTabellenDateien[] = {kJournalDatei, kKontenplanDatei, kKontenDatei, kJournal1Datei,
                                           kProtokollDatei};

fs::path sicherungVon(const fs::path& datei) { return datei.string() + ".sicherung"; }

bool vorhanden(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

void kopiereSicher(const fs::path& von, const fs::path& nach) {
  fs::copy_file(von, nach, fs::copy_options::overwrite_existing);
  const int fd = ::open(nach.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    if (fd >= 0) ::close(fd);
    throw fs::filesystem_error("fsync", nach, std::error_code(errno, std::generic_category()));
  }
  ::close(fd);
}

// The change is over: the copies and then the marker go. Failures leave files that the next
// opening removes; they do not undo the change.
void raeumeAuf(const fs::path& verzeichnis) {
  std::error_code ec;
  for (const char* name : kTabellenDateien) fs::remove(sicherungVon(findeDatei(verzeichnis, name)), ec);
  synchronisiereVerzeichnis(verzeichnis);
  fs::remove(findeDatei(verzeichnis, kUmschluesselungsDatei), ec);
  synchronisiereVerzeichnis(verzeichnis);
}

// Each table gets its copy back. The rollback journal of a table that was being re-keyed goes
// first: played onto the copy it would damage it. A table whose copy is gone was put back
// already, so an interrupted undo can be repeated.
void machRueckgaengig(const fs::path& verzeichnis) {
  for (const char* name : kTabellenDateien) {
    const fs::path datei = findeDatei(verzeichnis, name);
    const fs::path sicherung = sicherungVon(datei);
    if (!vorhanden(sicherung)) continue;
    std::error_code ec;
    fs::remove(datei.string() + "-journal", ec);
    if (ec) throw Fehler("Die Rücksicherung der Tabelle \"" + datei.filename().string() +
                         "\" ist gescheitert (" + ec.message() + ").");
    fs::rename(sicherung, datei, ec);
    if (ec) throw Fehler("Die Rücksicherung der Tabelle \"" + datei.filename().string() +
                         "\" ist gescheitert (" + ec.message() + ").");
  }
  synchronisiereVerzeichnis(verzeichnis);
  raeumeAuf(verzeichnis);
}

// The new password the marker names; nullopt when it cannot be read.
std::optional<std::string> neuesPasswort(const fs::path& verzeichnis) {
  try {
    const IniDatei marke(verzeichnis, kUmschluesselungsDatei);
    if (!marke.lies(einstellung::kTabellenpasswort.sektion, einstellung::kTabellenpasswort.name)) return std::nullopt;
    return tabellenpasswort(marke);
  } catch (const Fehler&) {
    return std::nullopt;
  }
}

}  // namespace

void setzeUmschluesselungFort(const fs::path& verzeichnis) {
  if (!vorhanden(findeDatei(verzeichnis, kUmschluesselungsDatei))) {
    // Copies without the marker are left by a change that ended while copying, before it
    // touched a table.
    std::error_code ec;
    for (const char* name : kTabellenDateien) fs::remove(sicherungVon(findeDatei(verzeichnis, name)), ec);
    return;
  }
  const auto neu = neuesPasswort(verzeichnis);
  std::optional<std::string> gespeichert;
  try {
    gespeichert = tabellenpasswort(IniDatei(verzeichnis));
  } catch (const Fehler&) {
    // A damaged entry was not written by the change: the tables go back to their old key.
  }
  if (neu && gespeichert && *neu == *gespeichert)
    raeumeAuf(verzeichnis);
  else
    machRueckgaengig(verzeichnis);
}

void Buecher::aenderePasswort(const fs::path& verzeichnis, std::string_view alt, std::string_view neu,
                              const std::function<void(int)>& nachSchritt) {
  pruefeTabellenpasswort(neu);
  int n = 0;
  const auto schritt = [&] {
    if (nachSchritt) nachSchritt(++n);
  };
  const BuecherSperre sperre(verzeichnis);  // held for the whole change
  // Finishes an earlier interrupted change; a wrong password or damaged books touch nothing.
  { Buecher pruefung(verzeichnis, alt); }
  IniDatei ini(verzeichnis);
  if (alt == neu) {  // the tables keep their key; only the entry is written (repairs a damaged one)
    setzeTabellenpasswort(ini, neu);
    return;
  }
  {  // a backup under the old key before every table is rewritten
    Buecher b(verzeichnis, alt);
    sichereVor(b, "dem Ändern des Tabellenpassworts");
  }
  try {
    for (const char* name : kTabellenDateien) {
      const fs::path datei = findeDatei(verzeichnis, name);
      kopiereSicher(datei, sicherungVon(datei));
      schritt();
    }
    synchronisiereVerzeichnis(verzeichnis);
    IniDatei marke(verzeichnis, kUmschluesselungsDatei);
    setzeTabellenpasswort(marke, neu);
    synchronisiereVerzeichnis(verzeichnis);
    schritt();
    {
      Buecher b(verzeichnis, alt, false);
      {  // the entry goes with the change: undone with the copies when the change is undone
        Buecher::Transaktion t(b);
        b.protokoll().setzeVorgang("Tabellenpasswort geändert");
        t.bestaetige();
      }
      for (const char* schema : {"main", "kntplan", "konten", "journal1", kProtokollSchema}) {
        b.verbindung().setzeSchluesselNeu(schema, neu);
        schritt();
      }
    }
    { Buecher probe(verzeichnis, neu, false); }
    schritt();
  } catch (const fs::filesystem_error& e) {
    machRueckgaengig(verzeichnis);
    throw Fehler("Das Tabellenpasswort wurde nicht geändert: die Tabellen können nicht gesichert werden (" +
                 std::string(e.code().message()) + ").");
  } catch (...) {
    machRueckgaengig(verzeichnis);
    throw;
  }
  try {
    setzeTabellenpasswort(ini, neu);  // from here on the change holds
  } catch (...) {
    machRueckgaengig(verzeichnis);
    throw;
  }
  schritt();
  raeumeAuf(verzeichnis);
}

}  // namespace lx
