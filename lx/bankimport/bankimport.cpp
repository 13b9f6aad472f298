/*
 * Plans a bank import and posts it into the journal. plane reads a statement file and finds the
 * bank account of each statement, either given or remembered in the settings. It warns when
 * balances do not chain and marks entries already imported. It then picks a counter account from
 * the user's rules or from the posted journal, and builds a prepared journal line for each entry.
 * setzeGegenkonto changes one proposal's counter account and rebuilds its line. uebernimm then
 * writes the new lines in one transaction, records them in bankimport and bankauszug so that a
 * later plane skips them, and finally stores the new account mappings.
 */
#include "bankimport/bankimport.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "booking/zeilenregeln.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/datenbank.h"
#include "data/inidatei.h"
#include "data/text.h"

namespace lx::bank {
namespace {

// What was imported, beside the journal in journal.DB, so that it commits with the lines and a
// second import (also after a restart, also of an overlapping file) skips what is there.
void legeTabellenAn(Verbindung& v) {
  // Amounts go in as ten-thousandths and dates as day numbers, so the lookups in plane compare
  // integers; the tables are created only when something is posted, so books that were never
  // imported have none.
  v.fuehreAus("CREATE TABLE IF NOT EXISTS main.bankimport(Knr TEXT, Datum INTEGER, Betrag INTEGER, "
              "Schluessel TEXT, EintragsId TEXT, GegenIban TEXT, Buchtext TEXT)");
  v.fuehreAus("CREATE INDEX IF NOT EXISTS main.bankimport_id ON bankimport(Knr, EintragsId)");
  v.fuehreAus("CREATE INDEX IF NOT EXISTS main.bankimport_schluessel ON bankimport(Knr, Datum, Betrag, Schluessel)");
  v.fuehreAus("CREATE INDEX IF NOT EXISTS main.bankimport_iban ON bankimport(GegenIban)");
  v.fuehreAus("CREATE TABLE IF NOT EXISTS main.bankauszug(Knr TEXT, AuszugNr TEXT, Anfang INTEGER, Ende INTEGER, "
              "Datum INTEGER)");
}

// Both tables must exist; plane and nachIban skip every table lookup otherwise.
bool hatTabellen(Verbindung& v) {
  return v.einzelwert("SELECT count(*) FROM main.sqlite_master WHERE type='table' AND name IN "
                      "('bankimport', 'bankauszug')") == 2;
}

// Without a bank reference, an entry is told apart by its counterparty and purpose.
std::string schluessel(const Eintrag& e) {
  // The "T:" prefix keeps a text key apart from any bank reference that does not itself start with
  // "T:".
  return !e.referenz.empty() ? e.referenz : "T:" + e.gegenName + "|" + e.zweck;
}

// Returns '\0' for an account that is missing from the chart or has an empty type, so such a side
// is never taken as a bank side.
char typ(const std::map<std::string, Konto>& konten, const std::string& knr) {
  const auto it = konten.find(knr);
  return it == konten.end() || it->second.Typ.empty() ? '\0' : it->second.Typ[0];
}

// The document reference from the bank's reference: its end tells bookings apart. A number
// would become the highest document number when the line is posted and spoil the numbering of
// the user's own receipts, so a numeric reference gets a "B" in front.
std::string belegAus(const std::string& referenz) {
  std::string r;
  for (char c : referenz)
    if (c != ' ') r += c;
  // An empty reference gives an empty Beleg, without the "B".
  if (r.empty()) return r;
  const bool ziffern = r.find_first_not_of("0123456789") == std::string::npos;
  const size_t n = zeichenAnzahl(r);
  // Examples: "20260614000123" keeps its last 7 characters "0000123" and becomes "B0000123";
  // "REF2026XY0042" keeps its last 8 characters "26XY0042". In both cases the result has 8
  // characters.
  const size_t behalten = ziffern ? 7 : 8;
  if (n > behalten) {
    // the last characters, never splitting a character
    size_t p = 0, zeichen = 0;
    // This skips n - behalten characters, with continuation bytes (10xxxxxx) skipped along with
    // their lead byte, so p always stops on the first byte of a character.
    while (zeichen < n - behalten) {
      ++p;
      while (p < r.size() && (static_cast<unsigned char>(r[p]) & 0xC0) == 0x80) ++p;
      ++zeichen;
    }
    r = r.substr(p);
  }
  return ziffern ? "B" + r : r;
}

// position is the line's index among the posted lines read by Gelernt, not the journal's Pos; a
// higher value means a later line.
struct GebuchteZeile {
  std::string text;  // upper case
  int64_t position;
  std::string gegen;
};

// What the posted journal teaches: the counter account of bank lines by text and by date and text.
class Gelernt {
 public:
  // Only lines with exactly one bank-type side count, and the other side is the learned counter
  // account; a transfer between two bank accounts, or a line with no bank side, teaches nothing.
  Gelernt(Buecher& b, const std::map<std::string, Konto>& konten) : b_(b) {
    // Only the columns needed, in journal order: a walk over the whole lines of a long journal
    // would decode every amount for nothing.
    Anweisung a(b.verbindung(), "SELECT SollKnt, HabenKnt, Buchtext, Datum FROM main.journal WHERE Ok IN ('=', '#') "
                                "ORDER BY Pos");
    for (int64_t pos = 0; a.schritt(); ++pos) {
      const std::string soll = a.text(0), haben = a.text(1);
      const char s = typ(konten, soll), h = typ(konten, haben);
      std::string gegen;
      if (s == 'B' && h != 'B') gegen = haben;
      else if (h == 'B' && s != 'B') gegen = soll;
      if (gegen.empty()) continue;
      const std::string text = a.text(2);
      zeilen_.push_back({grossSchreiben(text), pos, gegen});
      // The key is the date and the original text, which matches the Datum and Buchtext that
      // uebernimm stores in bankimport; a later line with the same key overwrites an earlier one.
      if (!a.istLeer(3)) nachDatumText_[{static_cast<int32_t>(a.zahl(3)), text}] = gegen;
    }
    // Sorting by text and then by position lets nachName find every line with a given prefix as
    // one run after std::lower_bound.
    sortiert_ = zeilen_;
    std::sort(sortiert_.begin(), sortiert_.end(), [](const GebuchteZeile& a, const GebuchteZeile& b) {
      return a.text < b.text || (a.text == b.text && a.position < b.position);
    });
  }

  // The last posted line whose text begins with the name.
  std::string nachName(const std::string& name) {
    if (name.empty()) return {};
    const auto c = cacheName_.find(name);
    if (c != cacheName_.end()) return c->second;
    // For example, "Stadtwerke" matches both "STADTWERKE: Strom" and "STADTWERKE GRAZ"; the loop
    // keeps the counter account of whichever of the two was posted later.
    const std::string n = grossSchreiben(schneide(name, 50));
    auto it = std::lower_bound(sortiert_.begin(), sortiert_.end(), n,
                               [](const GebuchteZeile& z, const std::string& t) { return z.text < t; });
    int64_t best = -1;
    std::string gegen;
    for (; it != sortiert_.end() && it->text.compare(0, n.size(), n) == 0; ++it)
      if (it->position > best) {
        best = it->position;
        gegen = it->gegen;
      }
    // An empty result is cached too, so a name with no match is searched only once per plane.
    return cacheName_[name] = gegen;
  }

  // The last posted line whose text holds the keyword.
  std::string nachBegriff(const std::string& begriff) {
    // There is no empty-keyword check: an empty keyword would match every text, but callers pass
    // only keywords of rules, and liesRegeln drops empty ones.
    const auto c = cacheBegriff_.find(begriff);
    if (c != cacheBegriff_.end()) return c->second;
    const std::string b = grossSchreiben(begriff);
    std::string gegen;
    for (auto it = zeilen_.rbegin(); it != zeilen_.rend(); ++it)
      if (it->text.find(b) != std::string::npos) {
        gegen = it->gegen;
        break;
      }
    return cacheBegriff_[begriff] = gegen;
  }

  // The posted line of the last import from this IBAN.
  std::string nachIban(const std::string& iban) {
    if (iban.empty() || !hatTabellen(b_.verbindung())) return {};
    const auto c = cacheIban_.find(iban);
    if (c != cacheIban_.end()) return c->second;
    // The newest import of this IBAN comes first. An import whose date and text match no posted
    // line is skipped in favour of an older one, for example one whose line was later edited or
    // not yet posted.
    Anweisung a(b_.verbindung(), "SELECT Datum, Buchtext FROM main.bankimport WHERE GegenIban = ?1 ORDER BY rowid DESC");
    a.bindeText(1, iban);
    std::string gegen;
    while (gegen.empty() && a.schritt()) {
      const auto it = nachDatumText_.find({static_cast<int32_t>(a.zahl(0)), a.text(1)});
      if (it != nachDatumText_.end()) gegen = it->second;
    }
    return cacheIban_[iban] = gegen;
  }

 private:
  Buecher& b_;
  std::vector<GebuchteZeile> zeilen_, sortiert_;
  std::map<std::pair<int32_t, std::string>, std::string> nachDatumText_;
  // All three caches live only as long as the object, which is one plane call.
  std::unordered_map<std::string, std::string> cacheName_, cacheBegriff_, cacheIban_;
};

// Builds the prepared line with Bnr -1. For a credit the bank is on the debit side, and for a
// debit it is on the credit side; both amounts are the absolute value cut to cents.
void machZeile(const std::map<std::string, Konto>& konten, Vorschlag& v, int16_t anr) {
  const Eintrag& e = v.eintrag;
  JournalZeile z;
  z.Bnr = -1;
  z.Ok = kOkVorbereitet;
  z.Datum = e.buchungstag;
  z.Anr = anr;
  z.Beleg = belegAus(e.referenz);
  z.Buchtext = einzeilig(v.text);
  const bool eingang = e.betrag > Betrag{};
  const Betrag a = schneideAufCent(eingang ? e.betrag : -e.betrag);
  z.SollKnt = eingang ? v.bankKnr : v.gegenKnr;
  z.HabenKnt = eingang ? v.gegenKnr : v.bankKnr;
  z.SollBetrag = z.HabenBetrag = a;
  // The counter account's VAT as the booking window's check derives it: the bank side is the
  // gross amount, the income or expense side the net amount.
  const auto g = konten.find(v.gegenKnr);
  // Example: a debit of 119.00 to an expense account with UstP 20 puts 119.00 on the bank's credit
  // side. If durchFaktor yields 99.17, that goes on the debit side, and the difference 19.83
  // becomes UstSoll.
  if (g != konten.end() && istEA(typVon(g->second))) {
    z.UstKnt = g->second.UstKnt;
    z.UstP = g->second.UstP;
    if (eingang) z.HabenBetrag = schneideAufCent(durchFaktor(a, z.UstP));
    else z.SollBetrag = schneideAufCent(durchFaktor(a, z.UstP));
  }
  // Without an income or expense counter account both sides are equal, so d is zero and UstHaben
  // is set to zero.
  const Betrag d = wert(z.HabenBetrag) - wert(z.SollBetrag);
  if (d > Betrag{}) z.UstSoll = d;
  else z.UstHaben = -d;
  normalisiere(z);
  v.zeile = z;
}

std::map<std::string, Konto> alleKonten(Buecher& b) {
  std::map<std::string, Konto> m;
  // emplace keeps the first account of a number that appears twice.
  for (Konto& k : b.kontenplan().alle()) m.emplace(k.Knr, std::move(k));
  return m;
}

std::string ortsangabe(const std::filesystem::path& datei, const std::string& stelle) {
  return "Die Datei \"" + datei.filename().string() + "\" (" + stelle + "): ";
}

}  // namespace

// Each entry has the keyword as its key and "account;text" as its value; for example,
// "Miete=2700;Büromiete" gives account 2700 with text Büromiete. A rule with an empty account does
// not name an account: plane uses it to look up the posted journal by keyword.
std::vector<Regel> liesRegeln(const IniDatei& ini) {
  std::vector<Regel> aus;
  for (const IniEintrag& e : ini.liesSektion(kBankregeln)) {
    Regel r;
    r.begriff = e.schluessel;
    const size_t p = e.wert.find(';');
    r.konto = trimme(e.wert.substr(0, p));
    if (p != std::string::npos) r.text = trimme(e.wert.substr(p + 1));
    if (!r.begriff.empty()) aus.push_back(r);
  }
  return aus;
}

// The section is cleared and rewritten, so a rule missing from the list is deleted and the list's
// order is kept.
void schreibeRegeln(IniDatei& ini, const std::vector<Regel>& regeln) {
  ini.loescheSektion(kBankregeln);
  for (const Regel& r : regeln)
    if (!trimme(r.begriff).empty())
      ini.schreibeText(kBankregeln, trimme(r.begriff), r.text.empty() ? r.konto : r.konto + ";" + r.text);
}

// Every rule is checked before schreibeRegeln runs, so the first error throws with the settings
// untouched. Keywords are compared without case, and account numbers are stored in upper case.
void speichereRegeln(Buecher& b, IniDatei& ini, std::vector<Regel> regeln) {
  std::vector<Regel> aus;
  for (Regel& r : regeln) {
    r.begriff = trimme(r.begriff);
    r.konto = grossSchreiben(trimme(r.konto));
    r.text = einzeilig(r.text);
    if (r.begriff.empty()) continue;
    if (r.begriff.find('=') != std::string::npos || hatSteuerzeichen(r.begriff))
      throw Fehler("Das Stichwort \"" + r.begriff + "\" darf kein \"=\" enthalten.");
    for (const Regel& vorher : aus)
      if (gleichOhneFall(vorher.begriff, r.begriff)) throw Fehler("Das Stichwort \"" + r.begriff + "\" steht zweimal in den Regeln.");
    if (!r.konto.empty() && !b.kontenplan().finde(r.konto))
      throw Fehler("Das Konto \"" + r.konto + "\" der Regel \"" + r.begriff + "\" gibt es im Kontoplan nicht.");
    aus.push_back(r);
  }
  schreibeRegeln(ini, aus);
}

std::string herkunftText(Herkunft h) {
  switch (h) {
    case Herkunft::Keine: return "ohne Regel";
    case Herkunft::RegelIban: return "Regel IBAN";
    case Herkunft::RegelBegriff: return "Regel Stichwort";
    case Herkunft::GelerntIban: return "gelernt IBAN";
    case Herkunft::GelerntName: return "gelernt Name";
    case Herkunft::GelerntBegriff: return "gelernt Stichwort";
    case Herkunft::VonHand: return "von Hand";
  }
  return {};
}

int Plan::neu() const {
  return static_cast<int>(std::count_if(vorschlaege.begin(), vorschlaege.end(), [](const Vorschlag& v) { return !v.doppelt; }));
}
int Plan::doppelt() const { return static_cast<int>(vorschlaege.size()) - neu(); }
// Counts only new proposals without a counter account; duplicates are left out because they are
// not posted.
int Plan::ohneRegel() const {
  return static_cast<int>(std::count_if(vorschlaege.begin(), vorschlaege.end(),
                                        [](const Vorschlag& v) { return !v.doppelt && v.gegenKnr.empty(); }));
}

// The year comes from the journal's first line; for an empty journal, or one whose first line has
// no date, plane checks no year.
std::optional<int> buchungsjahr(Buecher& b) {
  if (b.journal().anzahl() == 0) return std::nullopt;
  const JournalZeile z = b.journal().lese(1);
  if (!z.Datum) return std::nullopt;
  return z.Datum->jahr();
}

// Reads the whole file and plans without writing to the books or the settings; any throw leaves
// everything unchanged.
Plan plane(Buecher& b, const IniDatei& ini, const std::filesystem::path& datei, const ImportOptionen& o) {
  Datei gelesen = liesAuszugsdatei(datei, o.format, ini);
  Plan p;
  p.datei = datei;
  p.format = gelesen.format;
  p.profil = gelesen.profil;
  const std::map<std::string, Konto> konten = alleKonten(b);
  const std::optional<int> jahr = buchungsjahr(b);
  const auto pruefeBankkonto = [&](const std::string& knr, const std::string& wozu) {
    const auto k = konten.find(knr);
    if (k == konten.end()) throw Fehler("Das Konto \"" + knr + "\"" + wozu + " gibt es im Kontoplan nicht.");
    if (k->second.Typ != "B") throw Fehler("Das Konto \"" + knr + "\"" + wozu + " ist kein Bankkonto (Typ B).");
  };
  if (!o.konto.empty()) pruefeBankkonto(o.konto, "");

  const std::vector<Regel> regeln = liesRegeln(ini);
  Gelernt gelernt(b, konten);
  const bool tabellen = hatTabellen(b.verbindung());
  std::set<std::pair<std::string, std::string>> idsImLauf;          // (account, id) of this file
  std::map<std::tuple<std::string, int32_t, int64_t, std::string>, int> schluesselImLauf;
  std::map<std::string, std::optional<Betrag>> letzterEndsaldo;      // per account, within the file

  for (const Auszug& a : gelesen.auszuege) {
    // The bank account: given, else remembered for the IBAN (or, for a file without IBAN, for
    // the format).
    const std::string zuordnung = !a.kontoIban.empty() ? a.kontoIban : formatName(p.format, p.profil);
    std::string knr = o.konto;
    if (knr.empty()) {
      knr = ini.liesText(kBankkonten, zuordnung);
      // KeinBankkonto lets the caller ask for the account and run plane again.
      if (knr.empty())
        throw KeinBankkonto(ortsangabe(datei, a.stelle) +
                     (a.kontoIban.empty() ? "Die Datei nennt kein Konto, und für das Format " + zuordnung +
                                                " ist noch kein Bankkonto gemerkt."
                                          : "Die IBAN " + a.kontoIban + " gehört zu keinem Bankkonto.") +
                     " Bitte das Bankkonto einmal angeben (lxcli: --konto KNR); es wird gemerkt. Es wurde nichts übernommen.");
      pruefeBankkonto(knr, " (gemerkt für " + zuordnung + ")");
    } else if (ini.liesText(kBankkonten, zuordnung) != knr) {
      p.neueZuordnungen[zuordnung] = knr;
    }

    // The statement number fits the journal's Anr; otherwise the statement after the last posted.
    const auto nr = parseGanzzahl(a.auszugNr);
    // A statement number outside 1 to 32767, or one parseGanzzahl rejects, falls back to the
    // account's LastAnr + 1, capped at 32767. konten.at cannot throw here because knr has passed
    // pruefeBankkonto.
    const int16_t anr = nr && *nr >= 1 && *nr <= 32767
                            ? static_cast<int16_t>(*nr)
                            : static_cast<int16_t>(std::min<int>(konten.at(knr).LastAnr.value_or(0) + 1, 32767));

    bool schonEingelesen = false;
    // A statement whose account, number and end balance are already stored counts as read before:
    // it gets no balance warnings and no new bankauszug row, but its entries are still checked one
    // by one.
    if (a.endsaldo && tabellen) {
      Anweisung s(b.verbindung(), "SELECT count(*) FROM main.bankauszug WHERE Knr = ?1 AND AuszugNr = ?2 AND Ende = ?3");
      s.bindeText(1, knr).bindeText(2, a.auszugNr).bindeZahl(3, a.endsaldo->zehntausendstel());
      schonEingelesen = s.schritt() && s.zahl(0) > 0;
    }
    // Balances: the statement's own sum, and the chain to the last statement read.
    if (a.anfangssaldo && !schonEingelesen) {
      std::optional<Betrag> vorher;
      std::string vorherNr;
      // Within the file, the previous statement of the same account takes the place of the table's
      // last row.
      if (letzterEndsaldo.count(knr)) {
        vorher = letzterEndsaldo[knr];
      } else if (tabellen) {
        Anweisung s(b.verbindung(), "SELECT Ende, AuszugNr FROM main.bankauszug WHERE Knr = ?1 ORDER BY rowid DESC LIMIT 1");
        s.bindeText(1, knr);
        if (s.schritt() && !s.istLeer(0)) {
          vorher = Betrag::ausZehntausendstel(s.zahl(0));
          vorherNr = s.text(1);
        }
      }
      if (vorher && *vorher != *a.anfangssaldo)
        p.warnungen.push_back("Auszug " + a.auszugNr + " (Konto " + knr + "): Der Anfangssaldo " +
                              formatiere(*a.anfangssaldo, BetragFormat::Tausender) +
                              " schließt nicht an den Endsaldo " + formatiere(*vorher, BetragFormat::Tausender) +
                              " des zuletzt eingelesenen Auszugs" + (vorherNr.empty() ? "" : " " + vorherNr) + " an.");
      if (a.endsaldo) {
        std::optional<Betrag> summe = a.anfangssaldo;
        for (const Eintrag& e : a.eintraege)
          if (summe) summe = Betrag::summe(*summe, e.betrag);
        if (summe && *summe != *a.endsaldo)
          p.warnungen.push_back("Auszug " + a.auszugNr + " (Konto " + knr + "): Anfangssaldo und Buchungen ergeben " +
                                formatiere(*summe, BetragFormat::Tausender) + ", der Endsaldo ist " +
                                formatiere(*a.endsaldo, BetragFormat::Tausender) + ".");
      }
    }
    // This is stored even for a statement read before, so the chain check of the next statement in
    // the file still has it.
    if (a.endsaldo) letzterEndsaldo[knr] = a.endsaldo;
    if (a.endsaldo || a.anfangssaldo) {
      Plan::AuszugSaldo s{knr, a.auszugNr, a.anfangssaldo, a.endsaldo, Datum()};
      // The statement's date is the booking day of its last entry; a statement without entries
      // keeps a default Datum.
      if (!a.eintraege.empty()) s.datum = a.eintraege.back().buchungstag;
      if (!schonEingelesen) p.auszuege.push_back(s);
    }

    std::set<std::string> fremd;
    // Each foreign currency is warned about once per statement; the amount is not converted.
    for (const Eintrag& e : a.eintraege)
      if (!e.waehrung.empty() && e.waehrung != "EUR" && fremd.insert(e.waehrung).second)
        p.warnungen.push_back("Auszug " + a.auszugNr + " (Konto " + knr + "): Buchungen in " + e.waehrung + " (" +
                              e.stelle + ") werden mit ihrem Betrag unverändert übernommen.");
    for (const Eintrag& e : a.eintraege) {
      // One entry outside the year throws, so nothing of the file is planned.
      if (jahr && e.buchungstag.jahr() != *jahr)
        throw Fehler(ortsangabe(datei, e.stelle) + "Das Buchungsdatum " + formatiere(e.buchungstag) +
                     " liegt nicht im Buchungsjahr " + std::to_string(*jahr) + ". Es wurde nichts übernommen.");
      Vorschlag v;
      v.eintrag = e;
      v.bankKnr = knr;

      // Imported before: the same entry id, or the same date, amount and reference (counted,
      // so that two equal entries of one statement are both new the first time).
      if (!e.eintragsId.empty()) {
        v.doppelt = !idsImLauf.insert({knr, e.eintragsId}).second;
        if (!v.doppelt && tabellen) {
          Anweisung s(b.verbindung(), "SELECT count(*) FROM main.bankimport WHERE Knr = ?1 AND EintragsId = ?2");
          s.bindeText(1, knr).bindeText(2, e.eintragsId);
          v.doppelt = s.schritt() && s.zahl(0) > 0;
        }
      } else {
        const std::string sl = schluessel(e);
        // Example: the table holds one such entry and the file holds two. The first gets k 1, and
        // count 1 >= 1 marks it as a duplicate; the second gets k 2 and is new. Without the tables
        // no entry of this kind is marked.
        const int k = ++schluesselImLauf[{knr, e.buchungstag.tagnummer(), e.betrag.zehntausendstel(), sl}];
        if (tabellen) {
          Anweisung s(b.verbindung(), "SELECT count(*) FROM main.bankimport WHERE Knr = ?1 AND Datum = ?2 AND "
                                      "Betrag = ?3 AND Schluessel = ?4");
          s.bindeText(1, knr).bindeZahl(2, e.buchungstag.tagnummer()).bindeZahl(3, e.betrag.zehntausendstel());
          s.bindeText(4, sl);
          v.doppelt = s.schritt() && s.zahl(0) >= k;
        }
      }

      // The counter account: the user's rules first, then what the posted journal teaches.
      v.text = e.gegenName.empty() ? e.zweck : (e.zweck.empty() ? e.gegenName : e.gegenName + ": " + e.zweck);
      const std::string suchtext = grossSchreiben(e.gegenName + " " + e.zweck);
      // The first hit wins; an empty account, or one missing from the chart, is passed over, and a
      // rule's text replaces the default text.
      const auto setze = [&](const std::string& knr2, Herkunft h, const std::string& text = {}) {
        if (knr2.empty() || !v.gegenKnr.empty() || !konten.count(knr2)) return;
        v.gegenKnr = knr2;
        v.herkunft = h;
        if (!text.empty()) v.text = text;
      };
      // The order of precedence is IBAN rules, keyword rules, the learned IBAN, the learned name,
      // and then keyword rules without an account, which use the posted journal. An IBAN rule
      // matches when its normalised keyword equals the counterparty IBAN exactly.
      for (const Regel& r : regeln)
        if (!r.konto.empty() && !e.gegenIban.empty() && normalisiereIban(r.begriff) == e.gegenIban)
          setze(r.konto, Herkunft::RegelIban, r.text);
      for (const Regel& r : regeln)
        if (!r.konto.empty() && suchtext.find(grossSchreiben(r.begriff)) != std::string::npos)
          setze(r.konto, Herkunft::RegelBegriff, r.text);
      // The learned lookups run even when an account is already set; their caches keep repeated
      // lookups cheap.
      setze(gelernt.nachIban(e.gegenIban), Herkunft::GelerntIban);
      setze(gelernt.nachName(e.gegenName), Herkunft::GelerntName);
      for (const Regel& r : regeln)
        if (r.konto.empty() && suchtext.find(grossSchreiben(r.begriff)) != std::string::npos)
          setze(gelernt.nachBegriff(r.begriff), Herkunft::GelerntBegriff, r.text);
      // A line is built even without a counter account; that side then stays empty.
      machZeile(konten, v, anr);
      p.vorschlaege.push_back(std::move(v));
    }
  }
  return p;
}

void setzeGegenkonto(Buecher& b, Vorschlag& v, const std::string& knr) {
  const std::map<std::string, Konto> konten = alleKonten(b);
  if (!knr.empty() && !konten.count(knr)) throw Fehler("Das Konto \"" + knr + "\" gibt es im Kontoplan nicht.");
  v.gegenKnr = knr;
  v.herkunft = knr.empty() ? Herkunft::Keine : Herkunft::VonHand;
  // The proposal's Anr is kept, so only the counter account, the text and the VAT fields change.
  machZeile(konten, v, v.zeile.Anr.value_or(0));
}

// Returns the journal position of the first imported line, or 0 when every entry is a duplicate.
int64_t uebernimm(Buecher& b, IniDatei& ini, const Plan& p) {
  if (p.neu() == 0) return 0;
  Journal& j = b.journal();
  int64_t erste = 0;
  {
    Buecher::Transaktion t(b);
    // The tables are created inside the transaction, so they are confirmed together with the first
    // lines.
    legeTabellenAn(b.verbindung());
    // The lines go before the journal's last line, which was never posted and stays last.
    std::optional<JournalZeile> letzte;
    if (j.anzahl() > 0) {
      JournalZeile z = j.lese(j.anzahl());
      // A last line without Bnr is unposted; it is taken out and appended again after the imported
      // lines.
      if (!z.Bnr) {
        letzte = z;
        j.loesche(j.anzahl());
      }
    }
    erste = j.anzahl() + 1;
    Anweisung ein(b.verbindung(), "INSERT INTO main.bankimport(Knr, Datum, Betrag, Schluessel, EintragsId, GegenIban, "
                                  "Buchtext) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    // neu() > 0 guarantees at least one new proposal, so zuletzt is set before it is used below.
    const Vorschlag* zuletzt = nullptr;
    for (const Vorschlag& v : p.vorschlaege) {
      if (v.doppelt) continue;
      j.haengeAn(v.zeile);
      ein.bindeText(1, v.bankKnr).bindeZahl(2, v.eintrag.buchungstag.tagnummer());
      ein.bindeZahl(3, v.eintrag.betrag.zehntausendstel()).bindeSchluessel(4, schluessel(v.eintrag));
      ein.bindeSchluessel(5, v.eintrag.eintragsId).bindeText(6, v.eintrag.gegenIban).bindeSchluessel(7, v.zeile.Buchtext);
      ein.ausfuehren();
      zuletzt = &v;
    }
    Anweisung aus(b.verbindung(), "INSERT INTO main.bankauszug(Knr, AuszugNr, Anfang, Ende, Datum) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const Plan::AuszugSaldo& s : p.auszuege) {
      aus.bindeText(1, s.knr).bindeSchluessel(2, s.auszugNr);
      aus.bindeZahl(3, s.anfang ? std::optional<int64_t>(s.anfang->zehntausendstel()) : std::nullopt);
      aus.bindeZahl(4, s.ende ? std::optional<int64_t>(s.ende->zehntausendstel()) : std::nullopt);
      aus.bindeZahl(5, s.datum.tagnummer());
      aus.ausfuehren();
    }
    // When there was no unposted last line, a new prepared one is added, with the bank account on
    // both sides and the date of the last imported entry.
    if (!letzte) {
      letzte = JournalZeile();
      letzte->SollKnt = letzte->HabenKnt = zuletzt->bankKnr;
      letzte->Datum = zuletzt->eintrag.buchungstag;
      letzte->Ok = kOkVorbereitet;
    }
    j.haengeAn(*letzte);
    t.bestaetige();
  }
  // Remembered after the lines are in: a settings file that cannot be written loses only the
  // question saved for next time.
  try {
    for (const auto& [iban, knr] : p.neueZuordnungen) ini.schreibeText(kBankkonten, iban, knr);
  } catch (const Fehler& f) {
    // This is thrown after the lines are confirmed, so the caller learns that only the mapping is
    // missing.
    throw Fehler("Die Zeilen wurden übernommen, aber das Bankkonto konnte nicht gemerkt werden: " + std::string(f.what()));
  }
  return erste;
}

}  // namespace lx::bank
