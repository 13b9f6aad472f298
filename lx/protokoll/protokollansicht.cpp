/*
 * Filters and formats change-log entries for display. passt combines the filter's date range,
 * operation prefix, account and booking number, checking each only when it is set.
 * durchlaufeProtokoll applies that filter while walking the log, so the caller's callback sees
 * only entries that pass. eintragsZeilen turns one entry into text lines, and protokollSeite
 * writes the lines of every passing entry onto a report page, closing with their count and the
 * print time.
 */
#include "protokoll/protokollansicht.h"

#include <cstdio>

#include "data/buecher.h"
#include "data/text.h"
#include "report/berichtsseite.h"

namespace lx {
namespace {

// "Feld=Wert" of a change text.
bool hatFeldwert(const std::string& aenderung, std::string_view feld, std::string_view wert) {
  // Splits the change text at "; " and compares each "Feld=Wert" part exactly: for "Ok=~; Bnr=17"
  // with Bnr and 17, the second part matches. After the last part, p becomes size+2 and the loop
  // ends. An empty text gives one empty part without '=' and so false.
  size_t p = 0;
  while (p <= aenderung.size()) {
    size_t e = aenderung.find("; ", p);
    if (e == std::string::npos) e = aenderung.size();
    const std::string_view teil(aenderung.data() + p, e - p);
    const size_t gleich = teil.find('=');
    if (gleich != std::string_view::npos && teil.substr(0, gleich) == feld && teil.substr(gleich + 1) == wert)
      return true;
    p = e + 2;
  }
  return false;
}

// Chart rows match by their key, and ledger rows by the "KNR|" prefix of theirs. Journal rows
// match only when SollKnt, HabenKnt or UstKnt appears with this number in the old or new change
// text, so only the fields that text carries are seen.
bool beruehrtKonto(const ProtokollEintrag& e, const std::string& knr) {
  for (const ProtokollZeile& z : e.zeilen) {
    if (z.tabelle == "kntplan" && z.schluessel == knr) return true;
    if (z.tabelle == "konten" && z.schluessel.starts_with(knr + "|")) return true;
    if (z.tabelle == "journal")
      for (const char* f : {"SollKnt", "HabenKnt", "UstKnt"})
        if (hatFeldwert(z.alt, f, knr) || hatFeldwert(z.neu, f, knr)) return true;
  }
  return false;
}

bool beruehrtBnr(const ProtokollEintrag& e, int32_t bnr) {
  const std::string n = std::to_string(bnr);
  // The entry's own subject "Bnr 17" counts, as do ledger keys ending in "|17" and journal rows
  // whose change text names Bnr=17.
  if (e.tabelle == "journal" && e.schluessel == "Bnr " + n) return true;
  for (const ProtokollZeile& z : e.zeilen) {
    if (z.tabelle == "konten" && z.schluessel.ends_with("|" + n)) return true;
    if (z.tabelle == "journal" && (hatFeldwert(z.alt, "Bnr", n) || hatFeldwert(z.neu, "Bnr", n))) return true;
  }
  return false;
}

const char* tabellenName(const std::string& t) {
  if (t == "journal") return "Journal";
  if (t == "kntplan") return "Kontenplan";
  if (t == "konten") return "Hauptbuch";
  if (t == kEinstellungsTabelle) return "Einstellung";
  return "";
}

}  // namespace

bool passt(const ProtokollEintrag& e, const ProtokollFilter& f) {
  if (f.von || f.bis) {
    // The local time begins with the date "TT.MM.JJJJ". Whenever a bound is set, an entry whose
    // date cannot be read is left out.
    const auto d = parseDatum(e.zeitLokal.substr(0, 10));
    if (!d || (f.von && *d < *f.von) || (f.bis && *d > *f.bis)) return false;
  }
  if (!f.vorgang.empty() && !beginntMitOhneFall(e.vorgang, f.vorgang)) return false;
  // The account is compared upper-cased, against keys and field values as the log holds them.
  if (!f.konto.empty() && !beruehrtKonto(e, grossSchreiben(f.konto))) return false;
  if (f.bnr && !beruehrtBnr(e, *f.bnr)) return false;
  return true;
}

std::vector<std::string> eintragsZeilen(const ProtokollEintrag& e) {
  std::vector<std::string> z;
  char kopf[64];
  // The entry number is right-aligned in six places and followed by two spaces, e.g. "    17  ".
  std::snprintf(kopf, sizeof kopf, "%6lld  ", static_cast<long long>(e.nr));
  // A recorded state (Bestand) shows no table name in its head and, returning early below, no row
  // lines.
  std::string worum = e.tabelle == kBestandsTabelle ? "" : std::string(tabellenName(e.tabelle));
  if (!e.schluessel.empty()) worum += (worum.empty() ? "" : " ") + e.schluessel;
  z.push_back(kopf + e.zeitLokal + "  " + e.vorgang + (worum.empty() ? "" : "  (" + worum + ")") + "  " +
              e.programm + ", " + e.benutzer);
  if (!e.angaben.empty()) z.push_back("        " + e.angaben);
  if (e.tabelle == kBestandsTabelle) return z;
  for (const ProtokollZeile& r : e.zeilen) {
    std::string s = std::string("        ") + tabellenName(r.tabelle) + " " + r.schluessel + ": ";
    // A row with only new values shows as "neu", a row without a hash as "entfernt", and any other
    // row as old -> new.
    if (r.alt.empty() && !r.neu.empty()) s += "neu " + r.neu;
    else if (r.hash.empty()) s += "entfernt " + r.alt;
    else s += r.alt + "  ->  " + r.neu;
    z.push_back(std::move(s));
  }
  return z;
}

void durchlaufeProtokoll(Buecher& b, const ProtokollFilter& f,
                         const std::function<bool(const ProtokollEintrag&)>& fn) {
  // Entries that fail the filter return true so the walk goes on; only fn can stop it.
  b.protokoll().durchlaufe([&](const ProtokollEintrag& e) { return !passt(e, f) || fn(e); });
}

void protokollSeite(Buecher& b, const ProtokollFilter& f, const std::string& mandant, Berichtsseite& seite) {
  seite.leeren();
  seite.einrichten(Ausrichtung::Querformat);
  seite.setzeJobTitel("Talpo-Änderungsprotokoll");
  seite.titelzeile(mandant, " - Änderungsprotokoll");
  std::string bereich;
  if (f.von) bereich += " von " + formatiere(*f.von);
  if (f.bis) bereich += " bis " + formatiere(*f.bis);
  if (!bereich.empty()) seite.zeile("Zeitraum:" + bereich);
  seite.zeile("");
  int64_t n = 0;
  durchlaufeProtokoll(b, f, [&](const ProtokollEintrag& e) {
    for (std::string& z : eintragsZeilen(e)) seite.zeile(std::move(z));
    // Counts the entries printed, for the closing line.
    ++n;
    return true;
  });
  seite.zeile("");
  seite.zeile(std::to_string(n) + " Einträge. Änderungsprotokoll gedruckt am " + datumUmZeit(druckzeitJetzt()));
}

}  // namespace lx
