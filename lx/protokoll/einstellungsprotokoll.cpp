/*
 * Builds a snapshot of the settings that change results from the ini file, compares it with the
 * snapshot stored in the log schema, and logs what differs. ergebnisEinstellungen maps each
 * present setting to a "section|key" string, and einstellungsZeilen walks two such maps in key
 * order to produce one row per removed, added or changed key. protokolliereEinstellungen reads the
 * stored snapshot from the table that legeEinstellungsstandAn creates. Only when that snapshot
 * differs from the file does it replace the stored snapshot and record the rows, both in one
 * transaction.
 */
#include "protokoll/einstellungsprotokoll.h"

#include "data/buecher.h"
#include "data/datenbank.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"

namespace lx {
namespace {

// Table in the log schema holding the last logged snapshot, one row per key.
constexpr const char* kStandTabelle = "protokolleinstellung";

// Single keys that change results: the settlement accounts and the rates.
constexpr const Schluessel* kEinzelne[] = {&einstellung::kZahllast, &einstellung::kUeberschuss,
                                           &einstellung::kFiamVerrechnung, &einstellung::kEuroKurs,
                                           &einstellung::kKurs, &einstellung::kMultiplikation,
                                           &einstellung::kIgProzent};
// Whole sections: the form codes per account and the company codes.
constexpr const Schluessel* kSektionen[] = {&einstellung::kU30Kennzahlen, &einstellung::kFirmenkennungen};

// Strips the section part, so "Daten|Kurs" gives "Kurs". A key without '|' is returned whole; this
// is the case for the VAT list, which is stored under the bare section name.
std::string name(const std::string& schluessel) {
  const size_t t = schluessel.find('|');
  return t == std::string::npos ? schluessel : schluessel.substr(t + 1);
}

}  // namespace

Einstellungsstand ergebnisEinstellungen(const IniDatei& ini) {
  Einstellungsstand s;
  // The VAT accounts are one list: their order does not matter, the set does.
  std::string ust;
  // The accounts are joined with ", " in the order the file lists them. An empty list adds no key,
  // so removing every account shows as a deleted setting.
  for (const std::string& k : ini.liesListe(einstellung::kUstKonten.sektion)) ust += (ust.empty() ? "" : ", ") + k;
  if (!ust.empty()) s[std::string(einstellung::kUstKonten.sektion)] = ust;
  // Only keys present in the file are added. A missing key is absent rather than empty, so
  // removing one shows as a deleted row.
  for (const Schluessel* k : kEinzelne)
    if (auto w = ini.lies(k->sektion, k->name)) s[std::string(k->sektion) + "|" + std::string(k->name)] = *w;
  for (const Schluessel* k : kSektionen)
    for (const IniEintrag& e : ini.liesSektion(k->sektion)) s.emplace(std::string(k->sektion) + "|" + e.schluessel, e.wert);
  return s;
}

// Merges two maps sorted by key: the smaller current key exists on its side only. Example: alt
// {A=1, B=2} and neu {B=3, C=4} give A deleted (old text, empty new text, no hash), B changed from
// 2 to 3, and C added. Equal values give no row.
std::vector<ProtokollZeile> einstellungsZeilen(const Einstellungsstand& alt, const Einstellungsstand& neu) {
  std::vector<ProtokollZeile> z;
  auto a = alt.begin();
  auto n = neu.begin();
  while (a != alt.end() || n != neu.end()) {
    if (n == neu.end() || (a != alt.end() && a->first < n->first)) {
      z.push_back({kEinstellungsTabelle, a->first, name(a->first) + "=" + a->second, "", ""});
      ++a;
    } else if (a == alt.end() || n->first < a->first) {
      z.push_back({kEinstellungsTabelle, n->first, "", name(n->first) + "=" + n->second, zeilenHash(n->second)});
      ++n;
    } else {
      if (a->second != n->second)
        z.push_back({kEinstellungsTabelle, n->first, name(a->first) + "=" + a->second, name(n->first) + "=" + n->second,
                     zeilenHash(n->second)});
      ++a;
      ++n;
    }
  }
  return z;
}

void legeEinstellungsstandAn(Verbindung& v) {
  // Looks the table up in sqlite_master of the log schema, so CREATE runs only when the table is
  // missing.
  if (v.einzelwert(std::string("SELECT count(*) FROM ") + kProtokollSchema + ".sqlite_master WHERE type='table' AND "
                   "name='" + kStandTabelle + "'") == 0)
    v.fuehreAus(std::string("CREATE TABLE ") + kProtokollSchema + "." + kStandTabelle +
                "(Schluessel TEXT PRIMARY KEY, Wert TEXT)");
}

void speichereEinstellungsstand(Verbindung& v, const Einstellungsstand& s) {
  // The whole snapshot is replaced: every row is deleted first and then each key is inserted, so
  // keys gone from the file vanish from the table as well.
  v.fuehreAus(std::string("DELETE FROM ") + kProtokollSchema + "." + kStandTabelle);
  Anweisung a(v, std::string("INSERT INTO ") + kProtokollSchema + "." + kStandTabelle + " VALUES (?1, ?2)");
  for (const auto& [k, w] : s) {
    a.bindeSchluessel(1, k);
    a.bindeSchluessel(2, w);
    a.ausfuehren();
  }
}

bool protokolliereEinstellungen(Buecher& b) {
  const Einstellungsstand jetzt = ergebnisEinstellungen(IniDatei(b.verzeichnis()));
  Verbindung& v = b.verbindung();
  Einstellungsstand geloggt;
  {
    Anweisung a(v, std::string("SELECT Schluessel, Wert FROM ") + kProtokollSchema + "." + kStandTabelle);
    while (a.schritt()) geloggt.emplace(a.text(0), a.text(1));
  }
  // Equal maps mean there is nothing to log, and no transaction is opened.
  if (geloggt == jetzt) return false;
  // The new snapshot and the entry's rows are written in one transaction, which is confirmed only
  // after both are stored.
  Buecher::Transaktion t(b);
  speichereEinstellungsstand(v, jetzt);
  b.protokoll().setzeVorgang("Einstellung geändert");
  b.protokoll().merkeZeilen(einstellungsZeilen(geloggt, jetzt));
  t.bestaetige();
  return true;
}

}  // namespace lx
