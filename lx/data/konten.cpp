#include "data/konten.h"

#include <sqlite3.h>

#include "data/feldwerte.h"

namespace lx {
namespace {

constexpr const char* kAuswahl =
    "SELECT Knr, Bnr, SollBetrag, HabenBetrag, GKnt, Buchtext, Anr, Beleg, Datum, Saldo, Kz "
    "FROM konten.konten ";

KontenZeile leseZeile(const Anweisung& a) {
  KontenZeile z;
  z.Knr = a.text(0);
  z.Bnr = static_cast<int32_t>(a.zahl(1));
  z.SollBetrag = feld::betrag(a, 2);
  z.HabenBetrag = feld::betrag(a, 3);
  z.GKnt = a.text(4);
  z.Buchtext = a.text(5);
  z.Anr = feld::klein(a, 6);
  z.Beleg = a.text(7);
  z.Datum = feld::datum(a, 8);
  z.Saldo = feld::betrag(a, 9);
  z.Kz = a.text(10);
  return z;
}

void bindeZeile(Anweisung& a, const KontenZeile& z) {
  a.bindeSchluessel(1, schneide(z.Knr, 10));
  a.bindeZahl(2, z.Bnr);
  feld::betrag(a, 3, z.SollBetrag);
  feld::betrag(a, 4, z.HabenBetrag);
  feld::text(a, 5, z.GKnt, 10);
  feld::text(a, 6, z.Buchtext, 45);
  feld::zahl(a, 7, z.Anr);
  feld::text(a, 8, z.Beleg, 8);
  feld::datum(a, 9, z.Datum);
  feld::betrag(a, 10, z.Saldo);
  feld::text(a, 11, z.Kz, 2);
}

const char* richtung(Reihenfolge r) { return r == Reihenfolge::Absteigend ? " DESC" : ""; }

// Posting and reversal look for the lines of one booking number across all accounts; the index
// also covers the summed columns, so that summen() reads only the index. Bnr first: a posting's
// lines go to the end of the index, where its pages already are in the cache (amounts first
// would put each line at a random page).
constexpr const char* kBnrIndex = "CREATE INDEX konten.konten_bnr_summen ON konten(Bnr, SollBetrag, HabenBetrag)";

// Beyond this many noted changes a view reads its account again rather than look each one up.
constexpr size_t kProtokollGrenze = 1000;

}  // namespace

void Konten::legeAn(Verbindung& v) {
  // The primary key serves both orders: SQLite walks it backwards for "absteigend".
  v.fuehreAus(
      "CREATE TABLE konten.konten(Knr TEXT NOT NULL, Bnr INTEGER NOT NULL, SollBetrag INTEGER, "
      "HabenBetrag INTEGER, GKnt TEXT, Buchtext TEXT, Anr INTEGER, Beleg TEXT, Datum INTEGER, Saldo INTEGER, "
      "Kz TEXT, PRIMARY KEY (Knr, Bnr)) WITHOUT ROWID");
  v.fuehreAus(kBnrIndex);
}

void Konten::ergaenzeSummenIndex(Verbindung& v) {
  if (v.einzelwert("SELECT count(*) FROM konten.sqlite_master WHERE type='index' AND name='konten_bnr_summen'") == 1)
    return;
  // The index over Bnr alone that it replaces goes in the same transaction.
  try {
    v.fuehreAus("BEGIN");
    try {
      v.fuehreAus(kBnrIndex);
      v.fuehreAus("DROP INDEX IF EXISTS konten.konten_bnr");
      v.fuehreAus("COMMIT");
    } catch (...) {
      v.fuehreAus("ROLLBACK");
      throw;
    }
  } catch (const Fehler&) {
    // Not writable now: the lookups by booking number and the sums read the table, as before.
  }
}

bool Konten::hatTabelle(Verbindung& v) {
  return v.einzelwert("SELECT count(*) FROM konten.sqlite_master WHERE type='table' AND name='konten'") == 1;
}

int64_t Konten::anzahl() const { return v_.einzelwert("SELECT count(*) FROM konten.konten"); }

std::optional<KontenZeile> Konten::finde(std::string_view knr, int32_t bnr) const {
  Anweisung a(v_, std::string(kAuswahl) + "WHERE Knr = ?1 AND Bnr = ?2");
  a.bindeSchluessel(1, knr);
  a.bindeZahl(2, bnr);
  if (!a.schritt()) return std::nullopt;
  return leseZeile(a);
}

std::optional<KontenZeile> Konten::letzte(std::string_view knr) const {
  Anweisung a(v_, std::string(kAuswahl) + "WHERE Knr = ?1 ORDER BY Bnr DESC LIMIT 1");
  a.bindeSchluessel(1, knr);
  if (!a.schritt()) return std::nullopt;
  return leseZeile(a);
}

std::vector<KontenZeile> Konten::zeilen(std::string_view knr, Reihenfolge r) const {
  std::vector<KontenZeile> aus;
  durchlaufeKonto(knr, r, [&](const KontenZeile& z) {
    aus.push_back(z);
    return true;
  });
  return aus;
}

void Konten::durchlaufeKonto(std::string_view knr, Reihenfolge r,
                             const std::function<bool(const KontenZeile&)>& f) const {
  Anweisung a(v_, std::string(kAuswahl) + "WHERE Knr = ?1 ORDER BY Bnr" + richtung(r));
  a.bindeSchluessel(1, knr);
  while (a.schritt())
    if (!f(leseZeile(a))) break;
}

std::vector<int32_t> Konten::bnrListe(std::string_view knr, Reihenfolge r) const {
  Anweisung a(v_, std::string("SELECT Bnr FROM konten.konten WHERE Knr = ?1 ORDER BY Bnr") + richtung(r));
  a.bindeSchluessel(1, knr);
  std::vector<int32_t> aus;
  while (a.schritt()) aus.push_back(static_cast<int32_t>(a.zahl(0)));
  return aus;
}

void Konten::durchlaufe(const std::function<bool(const KontenZeile&)>& f) const {
  Anweisung a(v_, std::string(kAuswahl) + "ORDER BY Knr, Bnr");
  while (a.schritt())
    if (!f(leseZeile(a))) break;
}

std::pair<Betrag, Betrag> Konten::summen() const {
  Anweisung a(v_, "SELECT coalesce(sum(SollBetrag), 0), coalesce(sum(HabenBetrag), 0) FROM konten.konten");
  a.schritt();
  return {Betrag::ausCent(a.zahl(0)), Betrag::ausCent(a.zahl(1))};
}

void Konten::merke(int32_t bnr) {
  ++stand_;
  protokoll_.push_back(bnr);
  if (protokoll_.size() > kProtokollGrenze) merkeAlles();
}

void Konten::merkeAlles() {
  ++stand_;
  protokollAb_ = stand_;
  protokoll_.clear();
}

std::optional<std::vector<int32_t>> Konten::geaenderteBnrSeit(uint64_t stand) const {
  if (stand < protokollAb_ || stand > stand_) return std::nullopt;
  return std::vector<int32_t>(protokoll_.begin() + static_cast<std::ptrdiff_t>(stand - protokollAb_), protokoll_.end());
}

void Konten::einfuegen(const KontenZeile& z) {
  if (finde(schneide(z.Knr, 10), z.Bnr))
    throw Fehler("Die Kontenzeile " + z.Knr + "/" + std::to_string(z.Bnr) + " gibt es schon.");
  // OR FAIL: see Journal::schreibeZeile.
  Anweisung a(v_,
              "INSERT OR FAIL INTO konten.konten (Knr, Bnr, SollBetrag, HabenBetrag, GKnt, Buchtext, Anr, Beleg, Datum, "
              "Saldo, Kz) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)");
  bindeZeile(a, z);
  merke(z.Bnr);
  a.ausfuehren();
}

void Konten::aendern(const KontenZeile& z) {
  // OR FAIL: see Journal::schreibeZeile.
  Anweisung a(v_,
              "UPDATE OR FAIL konten.konten SET SollBetrag=?3, HabenBetrag=?4, GKnt=?5, Buchtext=?6, Anr=?7, Beleg=?8, "
              "Datum=?9, Saldo=?10, Kz=?11 WHERE Knr=?1 AND Bnr=?2");
  bindeZeile(a, z);
  a.ausfuehren();
}

void Konten::loeschen(std::string_view knr, int32_t bnr) {
  Anweisung a(v_, "DELETE FROM konten.konten WHERE Knr = ?1 AND Bnr = ?2");
  a.bindeSchluessel(1, knr);
  a.bindeZahl(2, bnr);
  merke(bnr);
  a.ausfuehren();
}

std::vector<KontenZeile> Konten::mitBnr(int32_t bnr) const {
  std::vector<KontenZeile> aus;
  Anweisung a(v_, std::string(kAuswahl) + "WHERE Bnr = ?1 ORDER BY Knr");
  a.bindeZahl(1, bnr);
  while (a.schritt()) aus.push_back(leseZeile(a));
  return aus;
}

int64_t Konten::loescheBnr(int32_t bnr) {
  Anweisung a(v_, "DELETE FROM konten.konten WHERE Bnr = ?1");
  a.bindeZahl(1, bnr);
  merke(bnr);
  a.ausfuehren();
  return sqlite3_changes(v_.handle());
}

void Konten::leeren() {
  merkeAlles();
  v_.fuehreAus("DELETE FROM konten.konten");
}

}  // namespace lx
