#include "data/umschluesselung.h"

#include "data/sicherung.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <system_error>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/dateikopie.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "data/vorgang.h"
#include "data/systemfehler.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

constexpr const char* kTabellenDateien[] = {kJournalDatei, kKontenplanDatei, kKontenDatei, kJournal1Datei,
                                           kProtokollDatei};
constexpr const char* kKopien = "Kopien";  // section of the marker: the size of each complete copy

fs::path sicherungVon(const fs::path& datei) { return datei.string() + ".sicherung"; }

std::uintmax_t groesse(const fs::path& p) {
  std::error_code ec;
  const std::uintmax_t n = fs::file_size(p, ec);
  return ec ? 0 : n;
}

// The change needs room for a copy of every table, the engine's rollback journal of the largest
// table while it is re-keyed, the backup before it when that goes to the same disk, and a
// margin for the settings file and the engine. Checked before anything is written: a full disk
// in the middle would otherwise end in the undo.
void pruefePlatz(const fs::path& verzeichnis) {
  std::uintmax_t tabellen = 0, groesste = 0;
  for (const char* name : kTabellenDateien) {
    const std::uintmax_t n = groesse(findeDatei(verzeichnis, name));
    tabellen += n;
    groesste = std::max(groesste, n);
  }
  std::uintmax_t noetig = tabellen + groesste + groesste / 8 + 256 * 1024;
  if (aufGleichemDatentraeger(sicherungsordner(verzeichnis), verzeichnis))
    noetig += tabellen + groesse(findeDatei(verzeichnis, "Talpo.Ini")) + groesse(findeDatei(verzeichnis, "vorlagen.txt"));
  const auto frei = freierPlatz(verzeichnis);
  if (frei && *frei < noetig)
    throw Fehler("Der Datenträger ist voll: das Ändern des Tabellenpassworts braucht im Verzeichnis \"" +
                 ordnerAnzeige(verzeichnis) + "\" etwa " + alsKiB(noetig) + ", frei sind " + alsKiB(*frei) +
                 ". Das Tabellenpasswort wurde nicht geändert; die Tabellen und \"Talpo.Ini\" sind unverändert.");
}

// The change is over: the copies and then the marker go. A file that stays is named (Fehler);
// the next opening removes it, it does not undo the change.
void raeumeAuf(const fs::path& verzeichnis) {
  for (const char* name : kTabellenDateien) entferneRest(sicherungVon(findeDatei(verzeichnis, name)));
  synchronisiereVerzeichnis(verzeichnis);
  entferneRest(findeDatei(verzeichnis, kUmschluesselungsDatei));
  synchronisiereVerzeichnis(verzeichnis);
}

// The size the marker gives for the copy of the table datei; nullopt when it names none (a
// marker of an older version of the program).
std::optional<std::uintmax_t> kopieGroesse(const fs::path& verzeichnis, const fs::path& datei) {
  try {
    const IniDatei marke(verzeichnis, kUmschluesselungsDatei);
    const auto wert = marke.lies(kKopien, datei.filename().string());
    if (!wert) return std::nullopt;
    return std::stoull(*wert);
  } catch (...) {
    return std::nullopt;
  }
}

// Each table gets its copy back. The rollback journal of a table that was being re-keyed goes
// first: played onto the copy it would damage it. A table whose copy is gone was put back
// already, so an interrupted undo can be repeated. A copy of another size than the marker
// names is no complete copy: it never replaces a table.
void machRueckgaengig(const fs::path& verzeichnis) {
  for (const char* name : kTabellenDateien) {
    const fs::path datei = findeDatei(verzeichnis, name);
    const fs::path sicherung = sicherungVon(datei);
    if (!vorhanden(sicherung)) continue;
    const auto soll = kopieGroesse(verzeichnis, datei);
    if (soll && groesse(sicherung) != *soll)
      throw Fehler("Die Kopie \"" + sicherung.filename().string() + "\" ist unvollständig und ersetzt die Tabelle \"" +
                   datei.filename().string() + "\" nicht; beide bleiben, wie sie sind.");
    std::error_code ec;
    fs::remove(datei.string() + "-journal", ec);
    if (ec) throw Fehler("Die Rücksicherung der Tabelle \"" + datei.filename().string() +
                         "\" ist gescheitert (" + systemursache(ec) + ").");
    fs::rename(sicherung, datei, ec);
    if (ec) throw Fehler("Die Rücksicherung der Tabelle \"" + datei.filename().string() +
                         "\" ist gescheitert (" + systemursache(ec) + ").");
  }
  synchronisiereVerzeichnis(verzeichnis);
  raeumeAuf(verzeichnis);
}

// The new password the marker names; nullopt when it names none or a damaged one. A marker
// that cannot be read at all stops the recovery (Fehler): nothing is decided without it.
std::optional<std::string> neuesPasswort(const fs::path& verzeichnis) {
  leseDatei(findeDatei(verzeichnis, kUmschluesselungsDatei));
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
  // The marker and the settings file are written beside their place first; a crash before the
  // rename leaves that half, which nothing reads.
  entferneRest(verzeichnis / (std::string(kUmschluesselungsDatei) + ".neu"));
  if (!vorhanden(findeDatei(verzeichnis, kUmschluesselungsDatei))) {
    // Copies without the marker are left by a change that ended while copying, before it
    // touched a table.
    for (const char* name : kTabellenDateien) entferneRest(sicherungVon(findeDatei(verzeichnis, name)));
    return;
  }
  entferneRest(findeDatei(verzeichnis, IniDatei::kDateiname).string() + ".neu");
  const auto neu = neuesPasswort(verzeichnis);
  std::optional<std::string> gespeichert;
  // A settings file that cannot be read stops it (Fehler): nothing is decided without it.
  if (const fs::path ini = findeDatei(verzeichnis, IniDatei::kDateiname); vorhanden(ini)) leseDatei(ini);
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
  pruefePlatz(verzeichnis);
  std::string gesichert;
  {  // a backup under the old key before every table is rewritten
    Buecher b(verzeichnis, alt);
    gesichert = sichereVor(b, "dem Ändern des Tabellenpassworts").name;
  }
  const std::string nichtGeaendert = "Das Tabellenpasswort wurde nicht geändert: ";
  const std::string behalten = " Die Tabellen und \"Talpo.Ini\" sind unverändert; der Stand davor liegt auch in der Sicherung \"" +
                               gesichert + "\".";
  // One change of several files (vorgang.h): every table is kept as a complete copy before the
  // first is touched, and the settings file with the new password is written beside its place.
  // The change holds once its record says so; before that, a failure or a crash puts the copies
  // back, and the settings file in place never names a password the tables do not have.
  std::optional<Vorgang> vorgang;
  try {
    vorgang.emplace(verzeichnis);
    for (const char* name : kTabellenDateien) {
      vorgang->bewahre(findeDatei(verzeichnis, name));
      schritt();
    }
  } catch (const fs::filesystem_error& e) {
    if (vorgang) vorgang->verwirf();
    throw Fehler(nichtGeaendert + "die Tabellen lassen sich nicht kopieren (" + ursache(e.code()) + ")." + behalten);
  } catch (const Fehler& e) {
    if (vorgang) vorgang->verwirf();
    throw Fehler(nichtGeaendert + e.what() + behalten);
  }
  schritt();
  const auto nimmZurueck = [&](const std::string& grund) {
    try {
      vorgang->verwirf();
    } catch (const Fehler& r) {
      throw Fehler(nichtGeaendert + grund + " " + r.what());
    }
    throw Fehler(nichtGeaendert + grund + " Die Tabellen sind wieder wie vorher; der Stand davor liegt auch in der Sicherung \"" +
                 gesichert + "\".");
  };
  try {
    {
      Buecher b(verzeichnis, alt, false);
      {  // the entry goes with the change: undone with the copies when the change is undone
        Buecher::Transaktion t(b);
        b.protokoll().setzeVorgang("Tabellenpasswort geändert");
        t.bestaetige();
      }
      for (const char* schema : {"main", "kntplan", "konten", "journal1"}) {
        b.verbindung().setzeSchluesselNeu(schema, neu);
        schritt();
      }
    }
    { Buecher probe(verzeichnis, neu, false); }
    schritt();
    const fs::path einstellungen = findeDatei(verzeichnis, IniDatei::kDateiname);
    const fs::path neueEinstellungen = vorgang->neueFassung(einstellungen);
    if (vorhanden(einstellungen)) kopiereGanz(einstellungen, neueEinstellungen);
    IniDatei neuesIni(verzeichnis, neueEinstellungen.filename().string());
    setzeTabellenpasswort(neuesIni, neu);
  } catch (const fs::filesystem_error& e) {
    nimmZurueck(ursache(e.code()) + ".");
  } catch (const Fehler& e) {
    nimmZurueck(e.what());
  } catch (...) {
    vorgang->verwirf();
    throw;
  }
  try {
    vorgang->schliesseAb();  // from here on the change holds
  } catch (const Fehler& e) {
    if (vorgangOffen(verzeichnis))
      throw Fehler(std::string("Das Tabellenpasswort ist geändert, aber noch nicht ganz abgeschlossen: ") + e.what());
    throw Fehler(nichtGeaendert + e.what() + " Die Tabellen sind wieder wie vorher; der Stand davor liegt auch in der Sicherung \"" +
                 gesichert + "\".");
  }
  schritt();
}

}  // namespace lx
