#include "data/journal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "data/feldwerte.h"

namespace lx {
namespace {

constexpr int64_t kAbstand = int64_t{1} << 32;  // room for 32 halvings between neighbours

constexpr const char* kSpalten =
    "Bnr, SollKnt, HabenKnt, UstKnt, UstP, SollBetrag, HabenBetrag, UstSoll, UstHaben, Buchtext, Anr, "
    "Beleg, Datum, SollSaldo2, HabenSaldo2, UstSaldo2, Ok";

// The first nine columns, the same in a walk over whole lines and over the posting fields alone.
void lesePostenIn(const Anweisung& a, JournalZeile& z) {
  z.Bnr = feld::ganz(a, 0);
  a.textIn(1, z.SollKnt);
  a.textIn(2, z.HabenKnt);
  a.textIn(3, z.UstKnt);
  z.UstP = feld::satz(a, 4);
  z.SollBetrag = feld::betrag(a, 5);
  z.HabenBetrag = feld::betrag(a, 6);
  z.UstSoll = feld::betrag(a, 7);
  z.UstHaben = feld::betrag(a, 8);
}

// Into a line kept across the rows of a walk: its texts keep their memory.
void leseZeileIn(const Anweisung& a, JournalZeile& z) {
  lesePostenIn(a, z);
  a.textIn(9, z.Buchtext);
  z.Anr = feld::klein(a, 10);
  a.textIn(11, z.Beleg);
  z.Datum = feld::datum(a, 12);
  z.SollSaldo2 = feld::betrag(a, 13);
  z.HabenSaldo2 = feld::betrag(a, 14);
  z.UstSaldo2 = feld::betrag(a, 15);
  a.textIn(16, z.Ok);
}

JournalZeile leseZeile(const Anweisung& a) {
  JournalZeile z;
  leseZeileIn(a, z);
  return z;
}

// The columns of a walk over the posting fields alone.
constexpr const char* kBuchungsspalten =
    "Bnr, SollKnt, HabenKnt, UstKnt, UstP, SollBetrag, HabenBetrag, UstSoll, UstHaben, Datum, Ok";

void leseBuchungIn(const Anweisung& a, JournalZeile& z) {
  lesePostenIn(a, z);
  z.Datum = feld::datum(a, 9);
  a.textIn(10, z.Ok);
}

void bindeZeile(Anweisung& a, const JournalZeile& z) {
  feld::zahl(a, 1, z.Bnr);
  feld::text(a, 2, z.SollKnt, 10);
  feld::text(a, 3, z.HabenKnt, 10);
  feld::text(a, 4, z.UstKnt, 10);
  feld::satz(a, 5, z.UstP);
  feld::betrag(a, 6, z.SollBetrag);
  feld::betrag(a, 7, z.HabenBetrag);
  feld::betrag(a, 8, z.UstSoll);
  feld::betrag(a, 9, z.UstHaben);
  feld::text(a, 10, z.Buchtext, 50);
  feld::zahl(a, 11, z.Anr);
  feld::text(a, 12, z.Beleg, 8);
  feld::datum(a, 13, z.Datum);
  feld::betrag(a, 14, z.SollSaldo2);
  feld::betrag(a, 15, z.HabenSaldo2);
  feld::betrag(a, 16, z.UstSaldo2);
  feld::text(a, 17, z.Ok, 1);
}

// The index by booking number also covers every column that summenGebucht() reads, so that the
// check of journal against ledger at every opening reads the index, not the table's pages. Bnr
// first as before: a line written again keeps its place in the index.
std::string summenIndex(const std::string& schema) {
  return "CREATE INDEX " + schema + ".journal_bnr_summen ON journal(Bnr, Ok, SollBetrag, UstSoll, HabenBetrag, UstHaben)";
}

// One pass of summenGebucht() over the lines in any order (the engine's choice: the index). It
// sums the posted lines and notes the first line not posted and the last posted one. When no
// posted line follows a line not posted, the posted lines are exactly the lines before the first
// one not posted, and the sums are those of the walk in journal order. What the pass cannot
// judge as that walk does (an amount that is no whole number, sums that might leave 64 bits in
// some order) it marks unklar, and the walk decides.
struct Summenlauf {
  int64_t soll = 0, haben = 0;
  int64_t betraege = 0;  // sum of the lines' absolute values: no partial sum in any order exceeds it
  int64_t ersteOffene = std::numeric_limits<int64_t>::max();
  int64_t letzteGebuchte = std::numeric_limits<int64_t>::min();
  int64_t unklar = 0;
  int64_t begonnen = 1;  // the engine hands over zeroed memory at the first line
};

bool ganzOderLeer(sqlite3_value* w, int64_t& z) {
  const int typ = sqlite3_value_type(w);
  z = typ == SQLITE_INTEGER ? sqlite3_value_int64(w) : 0;
  return typ == SQLITE_INTEGER || typ == SQLITE_NULL;
}

bool addiere(int64_t& summe, int64_t a, int64_t b) {
  return !__builtin_add_overflow(a, b, &summe);
}

bool betragDazu(int64_t& betraege, int64_t wert) {
  return wert != std::numeric_limits<int64_t>::min() && !__builtin_add_overflow(betraege, wert < 0 ? -wert : wert, &betraege);
}

// lx_journalsummen(Pos, Ok, SollBetrag, UstSoll, HabenBetrag, UstHaben)
void summenSchritt(sqlite3_context* k, int, sqlite3_value** w) {
  auto* l = static_cast<Summenlauf*>(sqlite3_aggregate_context(k, sizeof(Summenlauf)));
  if (!l) return sqlite3_result_error_nomem(k);
  if (!l->begonnen) new (l) Summenlauf;
  if (l->unklar) return;
  const int64_t pos = sqlite3_value_int64(w[0]);
  const bool gebucht = sqlite3_value_type(w[1]) == SQLITE_TEXT && sqlite3_value_bytes(w[1]) == 1 &&
                       (sqlite3_value_text(w[1])[0] == '=' || sqlite3_value_text(w[1])[0] == '#');
  if (!gebucht) {
    l->ersteOffene = std::min(l->ersteOffene, pos);
    return;
  }
  l->letzteGebuchte = std::max(l->letzteGebuchte, pos);
  int64_t b[4], soll, haben;
  bool klar = true;
  for (int i = 0; i < 4; ++i) klar &= ganzOderLeer(w[2 + i], b[i]);
  klar = klar && addiere(soll, b[0], b[1]) && addiere(haben, b[2], b[3]) && betragDazu(l->betraege, soll) &&
         betragDazu(l->betraege, haben);
  if (!klar) {
    l->unklar = 1;
    return;
  }
  l->soll += soll;  // below betraege: cannot overflow
  l->haben += haben;
}

void summenEnde(sqlite3_context* k) {
  Summenlauf leer;
  const auto* l = static_cast<const Summenlauf*>(sqlite3_aggregate_context(k, 0));
  sqlite3_result_blob(k, l && l->begonnen ? l : &leer, sizeof(Summenlauf), SQLITE_TRANSIENT);
}

}  // namespace

Journal::Journal(Verbindung& v, std::string schema) : v_(v), tabelle_(schema + ".journal") {
  schnelleSummen_ = sqlite3_create_function(v.handle(), "lx_journalsummen", 6, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                            nullptr, nullptr, summenSchritt, summenEnde) == SQLITE_OK;
}

void Journal::legeAn(Verbindung& v, const std::string& schema) {
  v.fuehreAus("CREATE TABLE " + schema +
              ".journal(Pos INTEGER PRIMARY KEY, Bnr INTEGER, SollKnt TEXT, HabenKnt TEXT, UstKnt TEXT, "
              "UstP INTEGER, SollBetrag INTEGER, HabenBetrag INTEGER, UstSoll INTEGER, UstHaben INTEGER, "
              "Buchtext TEXT, Anr INTEGER, Beleg TEXT, Datum INTEGER, SollSaldo2 INTEGER, "
              "HabenSaldo2 INTEGER, UstSaldo2 INTEGER, Ok TEXT)");
  v.fuehreAus(summenIndex(schema));
}

void Journal::ergaenzeSummenIndex(Verbindung& v, const std::string& schema) {
  if (v.einzelwert("SELECT count(*) FROM " + schema +
                   ".sqlite_master WHERE type='index' AND name='journal_bnr_summen'") == 1)
    return;
  // The index over Bnr alone that it replaces goes in the same transaction.
  try {
    v.fuehreAus("BEGIN");
    try {
      v.fuehreAus(summenIndex(schema));
      v.fuehreAus("DROP INDEX IF EXISTS " + schema + ".journal_bnr");
      v.fuehreAus("COMMIT");
    } catch (...) {
      v.fuehreAus("ROLLBACK");
      throw;
    }
  } catch (const Fehler&) {
    // Not writable now: lookups by booking number and the sums read the table, as before.
  }
}

bool Journal::hatTabelle(Verbindung& v, const std::string& schema) {
  return v.einzelwert("SELECT count(*) FROM " + schema +
                      ".sqlite_master WHERE type='table' AND name='journal'") == 1;
}

void Journal::ladeReihenfolge() {
  geladen_ = false;
  pos_.clear();
}

std::vector<int64_t>& Journal::reihenfolge() const {
  if (!geladen_) {
    pos_.clear();
    // Without ORDER BY the engine reads the positions from the index by booking number, a tenth
    // of the table's pages, and they are sorted here (they come nearly in order).
    Anweisung a(v_, "SELECT Pos FROM " + tabelle_);
    while (a.schritt()) pos_.push_back(a.zahl(0));
    if (!std::is_sorted(pos_.begin(), pos_.end())) std::sort(pos_.begin(), pos_.end());
    geladen_ = true;
  }
  return pos_;
}

bool Journal::leer() const {
  if (geladen_) return pos_.empty();
  return v_.einzelwert("SELECT NOT EXISTS (SELECT 1 FROM " + tabelle_ + ")") == 1;
}

int64_t Journal::schluessel(int64_t position) const {
  if (position < 1 || position > anzahl())
    throw Fehler("Die Journalzeile " + std::to_string(position) + " gibt es nicht.");
  return reihenfolge()[position - 1];
}

JournalZeile Journal::lese(int64_t position) const {
  Anweisung a(v_, std::string("SELECT ") + kSpalten + " FROM " + tabelle_ + " WHERE Pos = ?1");
  a.bindeZahl(1, schluessel(position));
  if (!a.schritt()) throw Fehler("Die Journalzeile " + std::to_string(position) + " fehlt in der Tabelle.");
  return leseZeile(a);
}

void Journal::schreibeZeile(int64_t pos, const JournalZeile& z, bool neu) {
  // OR FAIL: one row by its key, refused before anything is written; with the default (ABORT)
  // the engine would keep an encrypted copy of every page the statement touches, since the
  // change log's triggers make it a statement of several steps.
  Anweisung a(v_, neu ? "INSERT OR FAIL INTO " + tabelle_ + " (" + kSpalten +
                            ", Pos) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18)"
                      : "UPDATE OR FAIL " + tabelle_ +
                            " SET Bnr=?1, SollKnt=?2, HabenKnt=?3, UstKnt=?4, UstP=?5, SollBetrag=?6, "
                            "HabenBetrag=?7, UstSoll=?8, UstHaben=?9, Buchtext=?10, Anr=?11, Beleg=?12, "
                            "Datum=?13, SollSaldo2=?14, HabenSaldo2=?15, UstSaldo2=?16, Ok=?17 WHERE Pos=?18");
  bindeZeile(a, z);
  a.bindeZahl(18, pos);
  a.ausfuehren();
}

void Journal::schreibe(int64_t position, const JournalZeile& z) { schreibeZeile(schluessel(position), z, false); }

void Journal::haengeAn(const JournalZeile& z) {
  if (!reihenfolge().empty() && reihenfolge().back() > std::numeric_limits<int64_t>::max() - kAbstand) nummeriereNeu();
  const int64_t neu = reihenfolge().empty() ? kAbstand : reihenfolge().back() + kAbstand;
  schreibeZeile(neu, z, true);
  reihenfolge().push_back(neu);
}

void Journal::fuegeEinVor(int64_t position, const JournalZeile& z) {
  if (position == anzahl() + 1) return haengeAn(z);
  schluessel(position);
  int64_t unten = position > 1 ? reihenfolge()[position - 2] : 0;
  int64_t oben = reihenfolge()[position - 1];
  if (oben - unten < 2) {
    nummeriereNeu();
    unten = position > 1 ? reihenfolge()[position - 2] : 0;
    oben = reihenfolge()[position - 1];
  }
  const int64_t neu = unten + (oben - unten) / 2;
  schreibeZeile(neu, z, true);
  reihenfolge().insert(reihenfolge().begin() + (position - 1), neu);
}

void Journal::loesche(int64_t position) {
  Anweisung a(v_, "DELETE FROM " + tabelle_ + " WHERE Pos = ?1");
  a.bindeZahl(1, schluessel(position));
  a.ausfuehren();
  reihenfolge().erase(reihenfolge().begin() + (position - 1));
}

void Journal::leeren() {
  v_.fuehreAus("DELETE FROM " + tabelle_);
  pos_.clear();
  geladen_ = true;
}

// Spreads the keys evenly again. Only needed after many inserts at one spot.
// One savepoint, so that it is a single commit outside a transaction and all or nothing inside.
void Journal::nummeriereNeu() {
  // Outside a transaction the savepoint is one of its own, with the work before its commit.
  v_.imRahmen([&] {
    nummeriereNeuImRahmen();
    return true;
  });
}

void Journal::nummeriereNeuImRahmen() {
  std::vector<int64_t> neu(reihenfolge().size());
  v_.fuehreAus("SAVEPOINT nummerierung");
  try {
    v_.fuehreAus("UPDATE " + tabelle_ + " SET Pos = -Pos");
    Anweisung a(v_, "UPDATE " + tabelle_ + " SET Pos = ?1 WHERE Pos = ?2");
    for (size_t i = 0; i < reihenfolge().size(); ++i) {
      neu[i] = static_cast<int64_t>(i + 1) * kAbstand;
      a.bindeZahl(1, neu[i]);
      a.bindeZahl(2, -reihenfolge()[i]);
      a.ausfuehren();
    }
    v_.fuehreAus("RELEASE nummerierung");
  } catch (...) {
    v_.fuehreAus("ROLLBACK TO nummerierung");
    v_.fuehreAus("RELEASE nummerierung");
    throw;
  }
  pos_ = std::move(neu);
}

std::optional<int64_t> Journal::findeBnr(int32_t bnr) const {
  Anweisung a(v_, "SELECT min(Pos) FROM " + tabelle_ + " WHERE Bnr = ?1");
  a.bindeZahl(1, bnr);
  if (!a.schritt() || a.istLeer(0)) return std::nullopt;
  const auto it = std::lower_bound(reihenfolge().begin(), reihenfolge().end(), a.zahl(0));
  return (it - reihenfolge().begin()) + 1;
}

std::pair<Betrag, Betrag> Journal::summenGebucht() const {
  if (schnelleSummen_) {
    Anweisung a(v_, "SELECT lx_journalsummen(Pos, Ok, SollBetrag, UstSoll, HabenBetrag, UstHaben) FROM " + tabelle_);
    Summenlauf l;
    if (a.schritt()) {
      const std::string ergebnis = a.text(0);
      if (ergebnis.size() == sizeof l) std::memcpy(&l, ergebnis.data(), sizeof l);
      else l.unklar = 1;
    }
    if (!l.unklar && l.letzteGebuchte < l.ersteOffene) return {Betrag::ausCent(l.soll), Betrag::ausCent(l.haben)};
  }
  // One walk in journal order that stops at the first line neither posted nor secured: Ok has
  // no index, so finding that line first in SQL would read the whole journal twice.
  Anweisung a(v_, "SELECT Ok IN ('=', '#'), coalesce(SollBetrag, 0) + coalesce(UstSoll, 0), "
                  "coalesce(HabenBetrag, 0) + coalesce(UstHaben, 0) FROM " + tabelle_ + " ORDER BY Pos");
  int64_t soll = 0, haben = 0;
  while (a.schritt() && a.zahl(0) == 1)
    if (__builtin_add_overflow(soll, a.zahl(1), &soll) || __builtin_add_overflow(haben, a.zahl(2), &haben))
      throw Fehler("Die Summen des Journals sind zu groß.");
  return {Betrag::ausCent(soll), Betrag::ausCent(haben)};
}

void Journal::durchlaufe(int64_t von, int64_t bis,
                         const std::function<bool(int64_t, const JournalZeile&)>& f) const {
  von = std::max<int64_t>(von, 1);
  bis = std::min(bis, anzahl());
  if (von > bis) return;
  Anweisung a(v_, std::string("SELECT ") + kSpalten + " FROM " + tabelle_ +
                      " WHERE Pos BETWEEN ?1 AND ?2 ORDER BY Pos");
  a.bindeZahl(1, reihenfolge()[von - 1]);
  a.bindeZahl(2, reihenfolge()[bis - 1]);
  JournalZeile z;
  for (int64_t position = von; a.schritt(); ++position) {
    leseZeileIn(a, z);
    if (!f(position, z)) break;
  }
}

void Journal::durchlaufeBuchungen(const std::function<bool(int64_t, const JournalZeile&)>& f) const {
  Anweisung a(v_, std::string("SELECT ") + kBuchungsspalten + " FROM " + tabelle_ + " ORDER BY Pos");
  JournalZeile z;  // Buchtext, Anr, Beleg and the Saldo2 fields stay empty
  for (int64_t position = 1; a.schritt(); ++position) {
    leseBuchungIn(a, z);
    if (!f(position, z)) break;
  }
}

}  // namespace lx
