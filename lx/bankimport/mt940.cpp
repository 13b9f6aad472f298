/*
 * Reads MT940 statements. liesMt940 first cuts the text into fields, each a tag line plus its
 * continuation lines, with SWIFT envelopes and end marks dropped; verbinde then joins each field's
 * lines. The fields are walked in order: :20: opens a statement, :25:, :28C: and :60F: fill it,
 * each :61: adds an entry through Leser::umsatz, a :86: right after it adds purpose, counterparty
 * and reference through Leser::details, and :62F: or :62M: closes it. Leser holds the file path so
 * that every error names the tag's line. siehtAusWieMt940 looks only at the first 4096 bytes.
 */
#include "bankimport/mt940.h"

#include <map>
#include <optional>
#include <string>

#include "data/text.h"

namespace lx::bank {
namespace {

constexpr size_t kZeilenbreite = 65;  // a line of an MT940 field holds at most 65 characters
constexpr size_t kUnterfeldbreite = 27;  // a ?-sub-field of :86: holds at most 27

// One tagged field; ersteBreite counts the tag, so verbinde can tell whether the first line was
// filled to 65 characters.
struct Feld {
  std::string tag;    // "61", "28C"
  std::string wert;   // the lines joined
  std::vector<std::string> zeilen;  // the first without its tag
  size_t ersteBreite = 0;  // length of the first line with its tag
  int zeile = 0;      // line number of the tag
};

bool istZiffer(char c) { return c >= '0' && c <= '9'; }

// A field begins with ":" tag ":" at the start of a line; the tag is two digits and maybe a letter.
std::optional<std::string> tagVon(std::string_view z) {
  // ":61:…" gives "61" and ":28C:…" gives "28C"; a lower-case letter, a single digit or a missing
  // second colon gives nullopt.
  if (z.size() < 4 || z[0] != ':' || !istZiffer(z[1]) || !istZiffer(z[2])) return std::nullopt;
  if (z[3] == ':') return std::string(z.substr(1, 2));
  if (z.size() >= 5 && z[3] >= 'A' && z[3] <= 'Z' && z[4] == ':') return std::string(z.substr(1, 3));
  return std::nullopt;
}

// Lines of a field: a line filled to the width was cut by the writer and continues without a
// blank; a shorter line ended a word, and the next continues after a blank. A ?-sub-field
// starts directly.
std::string verbinde(const Feld& f) {
  std::string aus;
  for (size_t i = 0; i < f.zeilen.size(); ++i) {
    // For the second line the width of the first line with its tag counts, for later lines the
    // width of the line before; e.g. a first line of 65 characters joins the next without a blank,
    // one of 40 adds a blank.
    const size_t breite = i == 1 ? f.ersteBreite : (i > 0 ? zeichenAnzahl(f.zeilen[i - 1]) : 0);
    if (i > 0 && breite < kZeilenbreite && !(!f.zeilen[i].empty() && f.zeilen[i][0] == '?')) aus += ' ';
    aus += f.zeilen[i];
  }
  return aus;
}

std::string teileVerbinden(const std::vector<std::string>& teile) {
  std::string aus;
  for (size_t i = 0; i < teile.size(); ++i) {
    // A part filled to 27 characters continues without a blank, a shorter one is followed by one.
    if (i > 0 && zeichenAnzahl(teile[i - 1]) < kUnterfeldbreite) aus += ' ';
    aus += teile[i];
  }
  return einzeilig(aus);
}

// SEPA keys inside the purpose of structured :86: ("EREF+…", "SVWZ+…").
std::map<std::string, std::string> sepaSchluessel(const std::string& text) {
  static const char* const kSchluessel[] = {"EREF+", "KREF+", "MREF+", "CRED+", "DEBT+", "SVWZ+",
                                            "ABWA+", "ABWE+", "IBAN+", "BIC+"};
  // Positions of every key found, sorted, so each value runs from the end of its key to the start
  // of the next key found. E.g. "EREF+A1 SVWZ+Miete" gives EREF from "A1 " and SVWZ "Miete". The
  // key is stored without its "+", and a later occurrence of the same key overwrites an earlier
  // one.
  std::map<size_t, std::string> stellen;
  for (const char* s : kSchluessel)
    for (size_t p = text.find(s); p != std::string::npos; p = text.find(s, p + 1)) stellen[p] = s;
  std::map<std::string, std::string> aus;
  for (auto it = stellen.begin(); it != stellen.end(); ++it) {
    const auto naechste = std::next(it);
    const size_t von = it->first + it->second.size();
    const size_t bis = naechste == stellen.end() ? text.size() : naechste->first;
    aus[it->second.substr(0, it->second.size() - 1)] = einzeilig(text.substr(von, bis - von));
  }
  return aus;
}

class Leser {
 public:
  // Holds a reference to the path, so the Leser must not outlive the path it was made from.
  Leser(const std::filesystem::path& datei) : datei_(datei) {}
  // Never returns, so callers go on as if the value had been valid.
  [[noreturn]] void fehler(int zeile, const std::string& was) const {
    wirfLesefehler(datei_, "Zeile " + std::to_string(zeile), was);
  }

  Datum datum6(std::string_view s, int zeile) const {
    if (s.size() < 6 || s.substr(0, 6).find_first_not_of("0123456789") != std::string_view::npos)
      fehler(zeile, "\"" + std::string(s.substr(0, 6)) + "\" ist kein Datum (JJMMTT).");
    // The two-digit year is always read as 2000 to 2099, e.g. "99" as 2099.
    const int j = 2000 + std::stoi(std::string(s.substr(0, 2)));
    const auto d = Datum::aus(j, std::stoi(std::string(s.substr(2, 2))), std::stoi(std::string(s.substr(4, 2))));
    // Datum::aus rejects impossible dates such as month 13, which six digits alone do not catch.
    if (!d) fehler(zeile, "\"" + std::string(s.substr(0, 6)) + "\" ist kein Datum (JJMMTT).");
    return *d;
  }
  Betrag betrag(std::string_view s, int zeile) const {
    const auto b = parseDezimal(s);
    // A "." is refused even when parseDezimal accepts it; MT940 amounts carry a decimal comma.
    if (!b || s.find('.') != std::string_view::npos)
      fehler(zeile, "\"" + std::string(s) + "\" ist kein Betrag oder größer als " + kGroessterBetragText + ".");
    return *b;
  }
  // :60F:/:62F: "C260612EUR1000,00"
  Betrag saldo(const Feld& f, std::string& waehrung) const {
    const std::string& w = f.wert;
    // At least mark, six date digits, three currency letters and one amount character: 1 + 6 + 3 +
    // 1 = 11.
    if (w.size() < 11 || (w[0] != 'C' && w[0] != 'D')) fehler(f.zeile, "Der Saldo \"" + w + "\" ist unvollständig.");
    // The date is only checked, not kept; the currency takes characters 7 to 9 and the amount
    // starts at 10.
    datum6(std::string_view(w).substr(1), f.zeile);
    waehrung = w.substr(7, 3);
    const Betrag b = betrag(std::string_view(w).substr(10), f.zeile);
    return w[0] == 'D' ? -b : b;
  }

  // :61: value date YYMMDD, entry date MMDD (optional), mark C/D/RC/RD, funds code (optional
  // letter), amount, transaction type (N/F/S and three characters), reference of the account
  // owner, "//" and the bank's reference; a second line holds supplementary details.
  Eintrag umsatz(const Feld& f, const Auszug& a) const {
    // Only the first line holds the booking; an empty field gives "" and fails at the date.
    const std::string z = f.zeilen.empty() ? std::string() : f.zeilen[0];
    Eintrag e;
    e.stelle = "Zeile " + std::to_string(f.zeile);
    e.kontoIban = a.kontoIban;
    e.auszugNr = a.auszugNr;
    e.waehrung = a.waehrung;
    const Datum valuta = datum6(z, f.zeile);
    e.valuta = valuta;
    size_t p = 6;
    e.buchungstag = valuta;
    // The entry date MMDD has no year: it takes the value date's year, one less when its month
    // lies more than six months after, one more when more than six before. E.g. value date in
    // January (1), entry month 12: 12 − 1 = 11 > 6, so the previous year.
    if (z.size() >= p + 4 && istZiffer(z[p]) && istZiffer(z[p + 1]) && istZiffer(z[p + 2]) && istZiffer(z[p + 3])) {
      const int m = std::stoi(z.substr(p, 2)), t = std::stoi(z.substr(p + 2, 2));
      int j = valuta.jahr();
      if (m - valuta.monat() > 6) --j;
      if (valuta.monat() - m > 6) ++j;
      const auto d = Datum::aus(j, m, t);
      if (!d) fehler(f.zeile, "\"" + z.substr(p, 4) + "\" ist kein Buchungsdatum (MMTT).");
      e.buchungstag = *d;
      p += 4;
    }
    bool soll = false;
    // RC and RD are tested first; a bare C or D test would reject the "R".
    if (z.compare(p, 2, "RC") == 0 || z.compare(p, 2, "RD") == 0) {
      soll = z[p + 1] == 'C';  // the reversal of a credit takes money off the account
      p += 2;
    } else if (p < z.size() && (z[p] == 'C' || z[p] == 'D')) {
      soll = z[p] == 'D';
      p += 1;
    } else {
      fehler(f.zeile, "Das Kennzeichen C oder D fehlt in \"" + z + "\".");
    }
    // One non-digit before the amount is skipped as the funds code.
    if (p < z.size() && !istZiffer(z[p])) ++p;  // funds code
    // The amount runs over digits and commas, e.g. "1500,00" in "C1500,00NTRF".
    const size_t betragEnde = z.find_first_not_of("0123456789,", p);
    if (betragEnde == p) fehler(f.zeile, "Der Betrag fehlt in \"" + z + "\".");
    e.betrag = betrag(z.substr(p, betragEnde == std::string::npos ? std::string::npos : betragEnde - p), f.zeile);
    if (soll) e.betrag = -e.betrag;
    // After the amount four characters are needed: N, F or S and three more, e.g. "NTRF".
    if (betragEnde == std::string::npos || betragEnde + 4 > z.size() ||
        (z[betragEnde] != 'N' && z[betragEnde] != 'F' && z[betragEnde] != 'S'))
      fehler(f.zeile, "Die Buchungsart (N, F oder S und drei Zeichen) fehlt in \"" + z + "\".");
    p = betragEnde + 4;
    const std::string rest = z.substr(p);
    const size_t trenner = rest.find("//");
    const std::string kunde = trimme(rest.substr(0, trenner));
    const std::string bank = trenner == std::string::npos ? std::string() : trimme(rest.substr(trenner + 2));
    // The bank's reference after "//" wins; otherwise the owner's, unless it is "NONREF". The
    // entry id is only the bank's reference and stays empty without "//".
    e.referenz = !bank.empty() ? bank : (kunde != "NONREF" ? kunde : std::string());
    e.eintragsId = bank;
    // The supplementary details become the purpose; a following :86: replaces it.
    if (f.zeilen.size() > 1) e.zweck = einzeilig(f.zeilen[1]);
    return e;
  }

  // :86: structured: a three-digit business code, then ?NN sub-fields; else free text.
  void details(const Feld& f, Eintrag& e) const {
    const std::string& w = f.wert;
    // Structured only when three digits are followed by "?", e.g. "166?00…"; anything else is
    // taken whole as the purpose.
    if (w.size() < 4 || !istZiffer(w[0]) || !istZiffer(w[1]) || !istZiffer(w[2]) || w[3] != '?') {
      e.zweck = einzeilig(w);
      return;
    }
    std::map<int, std::string> teil;
    for (size_t p = w.find('?'); p != std::string::npos;) {
      // Every "?" must be followed by two digits, so a "?" inside the text of a structured field
      // is an error.
      if (p + 2 >= w.size() || !istZiffer(w[p + 1]) || !istZiffer(w[p + 2]))
        fehler(f.zeile, "Das Unterfeld \"" + w.substr(p, 3) + "\" ist keine Nummer ?00 bis ?99.");
      const int nr = std::stoi(w.substr(p + 1, 2));
      const size_t naechstes = w.find('?', p + 3);
      // A sub-field number given twice has its texts appended.
      teil[nr] += w.substr(p + 3, naechstes == std::string::npos ? std::string::npos : naechstes - p - 3);
      p = naechstes;
    }
    std::vector<std::string> zweckTeile, nameTeile;
    for (const auto& [nr, t] : teil) {
      // The map runs in number order, so purpose parts are ?20 to ?29 and then ?60 to ?63; the
      // name is ?32 and ?33.
      if ((nr >= 20 && nr <= 29) || (nr >= 60 && nr <= 63)) zweckTeile.push_back(t);
      if (nr == 32 || nr == 33) nameTeile.push_back(t);
    }
    std::string zweck = teileVerbinden(zweckTeile);
    const auto sepa = sepaSchluessel(zweck);
    // A SEPA SVWZ value replaces the whole purpose; EREF becomes the reference only when :61: gave
    // none and it is not "NOTPROVIDED".
    if (sepa.count("SVWZ")) zweck = sepa.at("SVWZ");
    if (e.referenz.empty() && sepa.count("EREF") && sepa.at("EREF") != "NOTPROVIDED") e.referenz = sepa.at("EREF");
    // With no purpose left, the text of ?00 stands in.
    if (zweck.empty() && teil.count(0)) zweck = einzeilig(teil[0]);
    e.zweck = zweck;
    e.gegenName = teileVerbinden(nameTeile);
    if (teil.count(31)) e.gegenIban = normalisiereIban(teil[31]);
  }

 private:
  const std::filesystem::path& datei_;
};

}  // namespace

bool siehtAusWieMt940(std::string_view bytes) {
  // Needs :20: and either :25: or :28C: within the first 4096 bytes.
  const std::string_view anfang = bytes.substr(0, 4096);
  return anfang.find(":20:") != std::string_view::npos &&
         (anfang.find(":25:") != std::string_view::npos || anfang.find(":28C:") != std::string_view::npos);
}

std::vector<Auszug> liesMt940(const std::filesystem::path& datei, std::string_view bytes) {
  Leser l(datei);
  // The byte check comes before decoding, so a binary file fails with its own message.
  if (!istTextinhalt(bytes)) wirfLesefehler(datei, "", "Die Datei ist keine Textdatei (MT940 erwartet).");
  const std::string text = textAusDatei(bytes);

  // Lines into fields; the envelope of SWIFT blocks ("{1:…}{2:…}{4:") and the end marks
  // ("-}", "-") carry nothing for the books.
  std::vector<Feld> felder;
  int nr = 0;
  size_t p = 0;
  // Every line counts in nr, skipped ones too, so errors name the line in the file; the break
  // below ends the loop after a last line without a newline.
  while (p <= text.size()) {
    size_t ende = text.find('\n', p);
    if (ende == std::string::npos) ende = text.size();
    std::string z = text.substr(p, ende - p);
    p = ende + 1;
    ++nr;
    // Lines ending in CRLF lose the CR.
    if (!z.empty() && z.back() == '\r') z.pop_back();
    // A line starting with "{" is envelope: with "{4:" the rest is read as a line, usually the
    // first field; without it the line is skipped.
    if (z.rfind("{", 0) == 0) {
      const size_t b4 = z.find("{4:");
      if (b4 == std::string::npos) continue;
      z = z.substr(b4 + 3);
    }
    if (z == "-}" || z == "-" || trimme(z).empty()) continue;
    if (const auto tag = tagVon(z)) {
      Feld f;
      f.tag = *tag;
      f.zeile = nr;
      // The first line is kept without ":tag:", hence tag length plus two colons.
      f.zeilen.push_back(z.substr(tag->size() + 2));
      f.ersteBreite = zeichenAnzahl(z);
      felder.push_back(f);
    } else if (!felder.empty()) {
      felder.back().zeilen.push_back(z);
    } else {
      // Text before the first tag belongs to no field and stops the reading.
      l.fehler(nr, "Die Zeile gehört zu keinem MT940-Feld.");
    }
    if (ende == text.size()) break;
  }
  // Joined only after all lines are collected, since continuation lines can come any time later.
  for (Feld& f : felder) f.wert = verbinde(f);

  std::vector<Auszug> aus;
  std::optional<Auszug> offen;
  // Points into the open statement's entries; it is set again after each push_back and cleared at
  // :20:, :86: and the closing balance, so only a :86: right after its :61: applies.
  Eintrag* letzter = nullptr;
  int offenSeit = 0;
  for (const Feld& f : felder) {
    if (f.tag == "20") {
      // A second :20: before the closing balance points at the line where the open statement
      // began.
      if (offen) l.fehler(offenSeit, "Der Auszug endet ohne Schlusssaldo (:62F:).");
      offen = Auszug();
      offen->stelle = "Zeile " + std::to_string(f.zeile);
      offenSeit = f.zeile;
      letzter = nullptr;
      continue;
    }
    if (!offen) l.fehler(f.zeile, "Das Feld :" + f.tag + ": steht vor dem Beginn eines Auszugs (:20:).");
    if (f.tag == "25") {
      std::string konto = normalisiereIban(f.wert);
      offen->kontoIban = konto;
    } else if (f.tag == "28C" || f.tag == "28") {
      // ":28C:00012/001" gives "12"; an all-zero number such as "000" is kept as it is.
      std::string n = trimme(f.wert.substr(0, f.wert.find('/')));
      const size_t erste = n.find_first_not_of('0');
      offen->auszugNr = erste == std::string::npos ? n : n.substr(erste);
    } else if (f.tag == "60F" || f.tag == "60M") {
      // Entries copy the statement's currency in umsatz, so they only have it when :60F: or :60M:
      // came before their :61:.
      offen->anfangssaldo = l.saldo(f, offen->waehrung);
    } else if (f.tag == "61") {
      // Each entry copies the account's IBAN, so :25: must come before the first :61:.
      if (offen->kontoIban.empty()) l.fehler(f.zeile, "Das Konto des Auszugs (:25:) fehlt.");
      offen->eintraege.push_back(l.umsatz(f, *offen));
      letzter = &offen->eintraege.back();
    } else if (f.tag == "86") {
      // A :86: without a :61: right before it is ignored; tags not handled here are ignored as
      // well.
      if (letzter) l.details(f, *letzter);
      letzter = nullptr;
    } else if (f.tag == "62F" || f.tag == "62M") {
      std::string w;
      // The closing balance's currency is read into w and not used.
      offen->endsaldo = l.saldo(f, w);
      aus.push_back(std::move(*offen));
      offen.reset();
      letzter = nullptr;
    }
  }
  if (offen) l.fehler(offenSeit, "Der Auszug endet ohne Schlusssaldo (:62F:); die Datei ist unvollständig.");
  // A file with no closed statement is an error, even when every field was read.
  if (aus.empty()) wirfLesefehler(datei, "", "Die Datei enthält keinen MT940-Auszug (:20: … :62F:).");
  return aus;
}

}  // namespace lx::bank
