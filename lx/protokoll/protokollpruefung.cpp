/*
 * Checks the change log in two passes. The first walks every entry in order, verifying its number,
 * the hash chain and its own hash. Along the way it builds, per row and per Talpo.Ini setting, the
 * last logged hash and the entry that logged it; a recorded state (Bestand) starts that picture
 * over. The second pass reads every logged table and the settings file and compares them with the
 * picture, reporting rows or settings that were added, changed or removed outside the program.
 * Every finding goes into the result; only the settings file's Fehler is caught here.
 */
#include "protokoll/protokollpruefung.h"

#include <map>
#include <unordered_map>

#include "data/buecher.h"
#include "data/inidatei.h"
#include "protokoll/einstellungsprotokoll.h"
#include "protokoll/inhalt.h"
#include "protokoll/protokoll.h"

namespace lx {
namespace {

// The last logged state of one row: the hash of its content, the entry that logged it, and whether
// the table scan found the row.
struct Stand {
  std::string hash;  // empty: the row is gone
  int64_t eintrag;
  bool gesehen = false;
};

// The row as people find it: "Journalzeile 12 (Bnr 12)", "Konto 2700", "Hauptbuchzeile 2700/12".
std::string benenne(const std::string& tabelle, const std::string& schluessel, int64_t position,
                    const std::string& inhalt) {
  if (tabelle == "journal") {
    const auto f = zerlegeInhalt(inhalt);
    std::string s = position > 0 ? "Journalzeile " + std::to_string(position) : "Eine Journalzeile";
    // The first field of the canonical content is shown as the booking number.
    if (!f.empty() && f[0].wert) s += " (Bnr " + *f[0].wert + ")";
    return s;
  }
  if (tabelle == "kntplan") return "Konto \"" + schluessel + "\"";
  // Ledger keys "KNR|Bnr" are split at the last '|', so "2700|12" gives account "2700", Bnr 12.
  // Every table other than journal and kntplan is named this way.
  const size_t t = schluessel.rfind('|');
  return "Hauptbuchzeile Konto \"" + schluessel.substr(0, t) + "\", Bnr " + schluessel.substr(t + 1);
}

}  // namespace

ProtokollPruefergebnis pruefeProtokoll(Buecher& b) {
  ProtokollPruefergebnis e;
  std::unordered_map<std::string, Stand> stand;
  std::map<std::string, Stand> einstellungen;  // "Sektion|Schluessel" of Talpo.Ini
  // The first entry's previous hash is expected to be 64 zeros.
  std::string vorHash(64, '0');
  std::string id;  // "tabelle\x1fschluessel", built again for every row
  int64_t erwartet = 1;
  b.protokoll().durchlaufe([&](const ProtokollEintrag& x) {
    ++e.eintraege;
    const std::string n = std::to_string(x.nr);
    // A gap is reported instead of the chain break it also causes, so one missing run of entries
    // gives one finding.
    if (x.nr != erwartet)
      e.befunde.push_back({x.nr, "Änderungsprotokoll: vor Eintrag " + n + " fehlen Einträge (erwartet war Eintrag " +
                                     std::to_string(erwartet) + ")."});
    else if (x.vorHash != vorHash)
      e.befunde.push_back({x.nr, "Änderungsprotokoll: die Kette ist bei Eintrag " + n +
                                     " unterbrochen (ein Eintrag davor wurde verändert, entfernt oder eingefügt)."});
    // Checked apart from the chain, so an entry altered in place shows even when its predecessor's
    // hash still matches.
    if (eintragsHash(x) != x.hash)
      e.befunde.push_back({x.nr, "Änderungsprotokoll: Eintrag " + n + " (" + x.vorgang + ") wurde verändert."});
    // Continues from the entry as read, so the entries after a gap or break are checked against
    // their actual predecessor and not reported again.
    vorHash = x.hash;
    erwartet = x.nr + 1;
    // A recorded state lists every row and setting, so nothing logged before it counts any more.
    if (x.tabelle == kBestandsTabelle) {
      stand.clear();
      einstellungen.clear();
    }
    for (const ProtokollZeile& z : x.zeilen) {
      if (z.tabelle == kEinstellungsTabelle) {
        einstellungen[z.schluessel] = {z.hash, x.nr};
        continue;
      }
      // The 0x1f separator keeps table and key apart; the pass over missing rows splits them there
      // again.
      id.assign(z.tabelle).append(1, '\x1f').append(z.schluessel);
      // Later entries overwrite earlier ones, so each row ends with its last logged state; gesehen
      // is reset for the scan below.
      Stand& s = stand.try_emplace(id).first->second;
      s.hash.assign(z.hash);
      s.eintrag = x.nr;
      s.gesehen = false;
    }
    return true;
  });

  for (const ProtokollTabelle& t : protokollTabellen()) {
    const std::string k = schluesselAusdruck(t, "");
    // Reads each row's key and canonical content (lx_inhalt over the columns as protokollTabellen
    // lists them) sorted by key; position counts rows in that order and numbers journal rows in
    // the findings.
    std::string sql = "SELECT CAST(" + k + " AS TEXT), lx_inhalt(";
    for (size_t i = 0; i < t.spalten.size(); ++i) sql += std::string(i ? "," : "") + t.spalten[i];
    sql += std::string(") FROM ") + t.schema + "." + t.name + " ORDER BY " + k;
    Anweisung a(b.verbindung(), sql);
    int64_t position = 0;
    while (a.schritt()) {
      ++position;
      const std::string_view schluessel = a.textSicht(0), inhalt = a.textSicht(1);
      id.assign(t.name).append(1, '\x1f').append(schluessel);
      const auto it = stand.find(id);
      auto name = [&] { return benenne(t.name, std::string(schluessel), position, std::string(inhalt)); };
      // A row the log never named, or last logged as removed, was inserted outside the program.
      if (it == stand.end() || it->second.hash.empty()) {
        e.befunde.push_back({0, name() + " steht nicht im Änderungsprotokoll: außerhalb des Programms eingefügt."});
        continue;
      }
      it->second.gesehen = true;
      // The row's current content is hashed the same way as the logged hash and compared with it.
      if (it->second.hash != zeilenHash(inhalt))
        e.befunde.push_back({it->second.eintrag, name() + " weicht vom zuletzt protokollierten Stand ab (Eintrag " +
                                                     std::to_string(it->second.eintrag) +
                                                     "): außerhalb des Programms geändert."});
    }
  }
  // Rows the log holds as present (non-empty hash) that the scan did not find were deleted
  // outside; they are named without position or content.
  for (const auto& [id, s] : stand) {
    if (s.gesehen || s.hash.empty()) continue;
    const size_t t = id.find('\x1f');
    e.befunde.push_back({s.eintrag, benenne(id.substr(0, t), id.substr(t + 1), 0, "") +
                                        " fehlt, laut Änderungsprotokoll (Eintrag " + std::to_string(s.eintrag) +
                                        ") vorhanden: außerhalb des Programms gelöscht."});
  }
  // The settings that change results, as the file holds them now, against their last logged
  // values (the opening of the books logged what differed then).
  // Without the file (a folder gone under the running program) there is nothing to compare.
  std::error_code ec;
  const IniDatei ini(b.verzeichnis());
  // Returns the row findings alone when the settings file does not exist.
  if (!std::filesystem::exists(ini.pfad(), ec)) return e;
  try {
    const Einstellungsstand datei = ergebnisEinstellungen(ini);
    for (const auto& [k, w] : datei) {
      const auto it = einstellungen.find(k);
      // A setting that affects results but is unknown to the log, or last logged as removed, was
      // set outside the program.
      if (it == einstellungen.end() || it->second.hash.empty())
        e.befunde.push_back({0, "Einstellung \"" + k + "\" steht nicht im Änderungsprotokoll: außerhalb des Programms "
                                "gesetzt."});
      else if (it->second.hash != zeilenHash(w))
        e.befunde.push_back({it->second.eintrag, "Einstellung \"" + k + "\" weicht vom zuletzt protokollierten Stand ab "
                                                 "(Eintrag " + std::to_string(it->second.eintrag) +
                                                 "): außerhalb des Programms geändert."});
    }
    // Settings logged as present but absent from the file were removed outside.
    for (const auto& [k, s] : einstellungen)
      if (!s.hash.empty() && !datei.count(k))
        e.befunde.push_back({s.eintrag, "Einstellung \"" + k + "\" fehlt, laut Änderungsprotokoll (Eintrag " +
                                            std::to_string(s.eintrag) + ") gesetzt: außerhalb des Programms entfernt."});
  } catch (const Fehler& f) {
    // An unreadable settings file becomes a finding of its own; the row findings already collected
    // stay.
    e.befunde.push_back({0, std::string("Die Einstellungsdatei kann nicht gelesen werden: ") + f.what()});
  }
  return e;
}

}  // namespace lx
