/*
 * Reads CSV bank exports into one Auszug according to a CsvProfil. csvText turns the bytes into
 * text, choosing UTF-16LE by byte-order mark or profile, Windows-1252 by profile, or textAusDatei
 * otherwise. saetze splits that text into records with their starting lines, and spalte resolves
 * each profile entry to a column, by header name with "|"-separated alternatives or by 1-based
 * number. liesCsv then converts every data record into an Eintrag. Profiles are built in (george,
 * elba) or kept in a [CSV-name] settings section, and the two siehtAusWie functions recognise the
 * built-in formats from the first line.
 */
#include "bankimport/csv.h"

#include <iconv.h>

#include <cerrno>
#include <optional>

#include "data/dateien.h"
#include "data/inidatei.h"
#include "data/text.h"

namespace lx::bank {
namespace {

// The line where the record starts, for error messages even when a quoted field spans lines.
struct Satz {
  std::vector<std::string> felder;
  int zeile = 0;
};

// Records of a CSV text: fields in double quotes may hold the separator, doubled quotes and
// line breaks.
std::vector<Satz> saetze(const std::filesystem::path& datei, const std::string& t, char trenner) {
  std::vector<Satz> aus;
  Satz s;
  std::string feld;
  bool inAnf = false, hatInhalt = false;
  int zeile = 1;
  s.zeile = 1;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (inAnf) {
      if (c == '"' && i + 1 < t.size() && t[i + 1] == '"') {
        feld += '"';
        ++i;
      } else if (c == '"') {
        inAnf = false;
      } else {
        // Line breaks inside quotes belong to the field but still advance the line count.
        if (c == '\n') ++zeile;
        feld += c;
      }
      continue;
    }
    if (c == '"') {
      inAnf = true;
      hatInhalt = true;
    } else if (c == trenner) {
      s.felder.push_back(feld);
      feld.clear();
      hatInhalt = true;
    } else if (c == '\r') {
    } else if (c == '\n') {
      if (hatInhalt || !feld.empty()) {
        s.felder.push_back(feld);
        aus.push_back(s);
      }
      s = Satz();
      feld.clear();
      hatInhalt = false;
      s.zeile = ++zeile;
    } else {
      feld += c;
      hatInhalt = true;
    }
  }
  if (inAnf) wirfLesefehler(datei, "Zeile " + std::to_string(s.zeile), "Ein Feld in Anführungszeichen endet nicht; die Datei ist unvollständig.");
  // The last record needs no closing line break.
  if (hatInhalt || !feld.empty()) {
    s.felder.push_back(feld);
    aus.push_back(s);
  }
  return aus;
}

std::optional<std::string> utf16le(std::string_view bytes) {
  // An odd byte count cannot be UTF-16, so it is refused before conversion.
  if (bytes.size() % 2) return std::nullopt;
  iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw Fehler("Die Umwandlung aus UTF-16 steht nicht zur Verfügung.");
  // Each 2-byte unit becomes at most 3 UTF-8 bytes and a 4-byte pair at most 4, so twice the input
  // size always suffices.
  std::string aus(bytes.size() * 2 + 16, '\0');
  char* ein = const_cast<char*>(bytes.data());
  size_t einRest = bytes.size(), ausRest = aus.size();
  char* ziel = aus.data();
  const size_t r = iconv(cd, &ein, &einRest, &ziel, &ausRest);
  iconv_close(cd);
  // Invalid or cut-off input makes iconv fail, and the caller reports the file as wrongly encoded.
  if (r == static_cast<size_t>(-1)) return std::nullopt;
  aus.resize(aus.size() - ausRest);
  return aus;
}

// The column of a value: the index, or -1 when the profile leaves it out.
int spalte(const std::filesystem::path& datei, const std::string& angabe, const std::vector<std::string>* kopf,
           int zeile, bool pflicht, const char* was) {
  if (angabe.empty()) {
    if (pflicht) wirfLesefehler(datei, "", std::string("Das CSV-Profil nennt keine Spalte für ") + was + ".");
    return -1;
  }
  if (kopf) {
    // Alternatives are tried in the profile's order, and the first one any header cell matches
    // wins, trimmed and compared with gleichOhneFall.
    size_t p = 0;
    while (p <= angabe.size()) {
      const size_t q = std::min(angabe.find('|', p), angabe.size());
      const std::string name = trimme(angabe.substr(p, q - p));
      for (size_t i = 0; i < kopf->size(); ++i)
        if (gleichOhneFall(trimme((*kopf)[i]), name)) return static_cast<int>(i);
      p = q + 1;
    }
    // An optional column missing from the header is simply left out (-1).
    if (pflicht)
      wirfLesefehler(datei, "Zeile " + std::to_string(zeile),
                     "Die Kopfzeile hat keine Spalte \"" + angabe + "\" (" + was + ").");
    return -1;
  }
  const auto n = parseGanzzahl(angabe);
  // Without a header the entry is a 1-based number, e.g. "4" gives index 3; a bad number throws
  // even for optional columns.
  if (!n || *n < 1 || *n > 1000) wirfLesefehler(datei, "", "Die Spalte \"" + angabe + "\" ist keine Spaltennummer.");
  return static_cast<int>(*n - 1);
}

}  // namespace

CsvProfil georgeProfil() {
  CsvProfil p;
  p.name = "george";
  // George writes UTF-16LE with a byte-order mark, which decides; UTF-8 is read as well.
  p.kodierung = "UTF-8";
  p.buchungsdatum = "Buchungsdatum";
  p.valuta = "Valutadatum";
  p.betrag = "Betrag";
  p.waehrung = "Währung";
  p.name_ = "Partnername";
  p.iban = "Partner IBAN";
  p.zweck = "Verwendungszweck|Buchungs-Info|Zahlungsreferenz";
  p.referenz = "Buchungsreferenz";
  return p;
}

CsvProfil elbaProfil() {
  CsvProfil p;
  p.name = "elba";
  // ELBA files have no header: 1 date, 2 purpose, 3 valuta, 4 amount, 5 currency, 6 id.
  p.kopfzeile = false;
  p.buchungsdatum = "1";
  p.zweck = "2";
  p.valuta = "3";
  p.betrag = "4";
  p.waehrung = "5";
  p.eintragsId = "6";  // the time stamp of the booking: ELBA gives each booking its own
  return p;
}

CsvProfil liesProfil(const IniDatei& ini, std::string_view name) {
  const std::string s = "CSV-" + std::string(name);
  // An absent or empty section counts as not set up.
  if (ini.liesSektion(s).empty())
    throw Fehler("Das CSV-Profil \"" + std::string(name) + "\" ist nicht eingerichtet (Abschnitt [" + s +
                 "] in Talpo.Ini).");
  CsvProfil p;
  p.name = std::string(name);
  const std::string t = ini.liesText(s, "Trennzeichen", ";");
  // "TAB" means a tab, otherwise the first character; an empty value falls back to ';'.
  p.trenner = t == "TAB" ? '\t' : (t.empty() ? ';' : t[0]);
  p.kodierung = ini.liesText(s, "Kodierung", "UTF-8");
  p.kopfzeile = ini.liesFlag(s, "Kopfzeile", true);
  // Only the exact text "1,234.56" selects a decimal point; any other value keeps the decimal
  // comma.
  p.dezimalKomma = ini.liesText(s, "Zahlenformat", "1.234,56") != "1,234.56";
  p.datumsformat = ini.liesText(s, "Datumsformat", "TT.MM.JJJJ");
  p.buchungsdatum = ini.liesText(s, "Buchungsdatum");
  p.valuta = ini.liesText(s, "Valuta");
  p.betrag = ini.liesText(s, "Betrag");
  p.waehrung = ini.liesText(s, "Waehrung");
  p.name_ = ini.liesText(s, "Name");
  p.iban = ini.liesText(s, "IBAN");
  p.zweck = ini.liesText(s, "Zweck");
  p.referenz = ini.liesText(s, "Referenz");
  p.eintragsId = ini.liesText(s, "EintragsId");
  if (p.buchungsdatum.empty() || p.betrag.empty())
    throw Fehler("Das CSV-Profil \"" + p.name + "\" nennt die Spalten Buchungsdatum und Betrag nicht.");
  return p;
}

// Writes every key in the spelling liesProfil reads, so a saved profile reads back unchanged; the
// name is the section.
void schreibeProfil(IniDatei& ini, const CsvProfil& p) {
  const std::string s = "CSV-" + p.name;
  ini.schreibeText(s, "Trennzeichen", p.trenner == '\t' ? "TAB" : std::string(1, p.trenner));
  ini.schreibeText(s, "Kodierung", p.kodierung);
  ini.schreibeFlag(s, "Kopfzeile", p.kopfzeile);
  ini.schreibeText(s, "Zahlenformat", p.dezimalKomma ? "1.234,56" : "1,234.56");
  ini.schreibeText(s, "Datumsformat", p.datumsformat);
  ini.schreibeText(s, "Buchungsdatum", p.buchungsdatum);
  ini.schreibeText(s, "Valuta", p.valuta);
  ini.schreibeText(s, "Betrag", p.betrag);
  ini.schreibeText(s, "Waehrung", p.waehrung);
  ini.schreibeText(s, "Name", p.name_);
  ini.schreibeText(s, "IBAN", p.iban);
  ini.schreibeText(s, "Zweck", p.zweck);
  ini.schreibeText(s, "Referenz", p.referenz);
  ini.schreibeText(s, "EintragsId", p.eintragsId);
}

std::string csvText(const std::filesystem::path& datei, std::string_view bytes, const std::string& kodierung) {
  const bool bom16 = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                     static_cast<unsigned char>(bytes[1]) == 0xFE;
  // The mark is stripped before converting; a NUL in the result counts as a wrong encoding too.
  if (bom16 || kodierung == "UTF-16LE") {
    const auto t = utf16le(bom16 ? bytes.substr(2) : bytes);
    if (!t || t->find('\0') != std::string::npos)
      wirfLesefehler(datei, "", "Der Inhalt ist nicht in UTF-16LE kodiert (falsche Kodierung oder abgeschnitten).");
    return *t;
  }
  // A big-endian mark is refused rather than converted.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF)
    wirfLesefehler(datei, "", "Die Datei ist in UTF-16BE kodiert; erwartet ist " + kodierung + ".");
  // Any remaining NUL byte means the text is not in a single-byte or UTF-8 encoding.
  if (bytes.find('\0') != std::string_view::npos)
    wirfLesefehler(datei, "", "Die Datei enthält Nullbytes; sie ist nicht in " + kodierung + " kodiert.");
  if (kodierung == "Windows-1252") return ausCp1252(bytes);
  return textAusDatei(bytes);  // UTF-8, else read as Windows-1252
}

std::vector<Auszug> liesCsv(const std::filesystem::path& datei, std::string_view bytes, const CsvProfil& p) {
  // All columns are resolved before any row is read, so a profile that does not fit fails on the
  // header.
  const std::vector<Satz> alle = saetze(datei, csvText(datei, bytes, p.kodierung), p.trenner);
  if (alle.empty()) wirfLesefehler(datei, "", "Die Datei ist leer.");
  const std::vector<std::string>* kopf = p.kopfzeile ? &alle[0].felder : nullptr;
  const int z0 = alle[0].zeile;
  const int sDatum = spalte(datei, p.buchungsdatum, kopf, z0, true, "das Buchungsdatum");
  const int sBetrag = spalte(datei, p.betrag, kopf, z0, true, "den Betrag");
  const int sValuta = spalte(datei, p.valuta, kopf, z0, false, "die Valuta");
  const int sWaehrung = spalte(datei, p.waehrung, kopf, z0, false, "die Währung");
  const int sName = spalte(datei, p.name_, kopf, z0, false, "den Namen");
  const int sIban = spalte(datei, p.iban, kopf, z0, false, "die IBAN");
  const int sZweck = spalte(datei, p.zweck, kopf, z0, false, "den Zweck");
  const int sReferenz = spalte(datei, p.referenz, kopf, z0, false, "die Referenz");
  const int sId = spalte(datei, p.eintragsId, kopf, z0, false, "die Buchungskennung");
  // Alternatives of the purpose that the file holds: the first non-empty one counts.
  std::vector<int> zwecke;
  // With a header each purpose alternative is resolved on its own, so every column present can be
  // tried; without one only the single number counts.
  if (kopf && !p.zweck.empty()) {
    size_t a = 0;
    while (a <= p.zweck.size()) {
      const size_t b = std::min(p.zweck.find('|', a), p.zweck.size());
      const int s = spalte(datei, p.zweck.substr(a, b - a), kopf, z0, false, "den Zweck");
      if (s >= 0) zwecke.push_back(s);
      a = b + 1;
    }
  } else if (sZweck >= 0) {
    zwecke.push_back(sZweck);
  }

  Auszug a;
  a.stelle = "Zeile " + std::to_string(z0);
  // Data starts after the header record when there is one.
  for (size_t i = p.kopfzeile ? 1 : 0; i < alle.size(); ++i) {
    const Satz& s = alle[i];
    const std::string st = "Zeile " + std::to_string(s.zeile);
    const auto feld = [&](int sp) { return sp >= 0 && sp < static_cast<int>(s.felder.size()) ? trimme(s.felder[sp]) : std::string(); };
    // The row must reach both required columns; optional columns beyond its end read as empty
    // through feld.
    if (static_cast<int>(s.felder.size()) <= std::max(sDatum, sBetrag))
      wirfLesefehler(datei, st, "Die Zeile hat nur " + std::to_string(s.felder.size()) + " Spalten; die Datei ist unvollständig oder hat ein anderes Format.");
    const auto datum = [&](const std::string& t) -> std::optional<Datum> {
      // Any other format is read from the text before the first space, so a trailing time is
      // dropped.
      if (p.datumsformat == "JJJJ-MM-TT") return parseIsoDatum(t);
      // "dd.mm.yyyy" with an optional time behind it
      return parseDatum(t.substr(0, t.find(' ')));
    };
    Eintrag e;
    e.stelle = st;
    const std::string dt = feld(sDatum);
    const auto d = datum(dt);
    if (!d) wirfLesefehler(datei, st, "\"" + dt + "\" ist kein Buchungsdatum.");
    e.buchungstag = *d;
    if (sValuta >= 0 && !feld(sValuta).empty()) {
      const auto v = datum(feld(sValuta));
      if (!v) wirfLesefehler(datei, st, "\"" + feld(sValuta) + "\" ist kein Valutadatum.");
      e.valuta = v;
    }
    std::string bt = feld(sBetrag);
    // Point-format amounts are rewritten for parseBetrag: commas dropped, points become commas,
    // e.g. "1,234.56" becomes "1234,56".
    if (!p.dezimalKomma) {
      std::string t;
      for (char c : bt)
        if (c != ',') t += c == '.' ? ',' : c;
      bt = t;
    }
    const auto b = parseBetrag(bt);
    // imBetragsrahmen also rejects parsed amounts outside the allowed range.
    if (!b || !imBetragsrahmen(*b))
      wirfLesefehler(datei, st, "\"" + feld(sBetrag) + "\" ist kein Betrag oder größer als " + kGroessterBetragText + ".");
    e.betrag = *b;
    e.waehrung = feld(sWaehrung);
    e.gegenName = einzeilig(feld(sName));
    e.gegenIban = normalisiereIban(feld(sIban));
    // The first non-empty purpose in profile order is kept.
    for (int z : zwecke)
      if (e.zweck.empty()) e.zweck = einzeilig(feld(z));
    e.referenz = einzeilig(feld(sReferenz));
    // Without an id column the reference serves as id; both may be empty.
    e.eintragsId = sId >= 0 ? einzeilig(feld(sId)) : e.referenz;
    a.eintraege.push_back(e);
  }
  // Only stelle and the entries are set on this single statement.
  return {a};
}

bool siehtAusWieGeorge(std::string_view bytes) {
  const bool bom16 = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                     static_cast<unsigned char>(bytes[1]) == 0xFE;
  // Any UTF-16LE byte-order mark is taken as George.
  if (bom16) return true;
  // Without a line break the whole input is the first line.
  const std::string_view kopf = bytes.substr(0, bytes.find('\n'));
  return kopf.find("Buchungsdatum") != std::string_view::npos && kopf.find("Partnername") != std::string_view::npos;
}

bool siehtAusWieElba(std::string_view bytes) {
  std::string_view z = bytes.substr(0, bytes.find('\n'));
  // A UTF-8 byte-order mark is skipped before counting.
  if (z.size() >= 3 && z.substr(0, 3) == "\xEF\xBB\xBF") z.remove_prefix(3);
  size_t felder = 1;
  // Semicolons are counted without quote handling: exactly five, with a first field that
  // parseDatum accepts, mean ELBA.
  for (char c : z) felder += c == ';';
  const std::string erstes(z.substr(0, z.find(';')));
  return felder == 6 && parseDatum(erstes).has_value();
}

}  // namespace lx::bank
