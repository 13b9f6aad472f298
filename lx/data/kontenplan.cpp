/*
 * Reads and writes the chart of accounts in the attached kntplan schema through prepared
 * statements. leseKonto turns a kAuswahl row into a Konto by column position, and bindeKonto binds
 * a Konto to ?1 to ?10 for the insert and both update forms. Insert and rename first look the
 * target number up with finde and refuse a duplicate with Fehler. Every write raises aenderungen_
 * before its statement runs, so a write that throws still counts.
 */
#include "data/kontenplan.h"

#include "data/feldwerte.h"

namespace lx {
namespace {

// The column order here is the position order leseKonto reads: Knr is 0 and Seite is 9, so a new
// column goes into both.
constexpr const char* kAuswahl =
    "SELECT Knr, Typ, Name, UstKnt, UstP, Saldo, Budget, Gruppe, LastAnr, Seite FROM kntplan.kntplan ";

Konto leseKonto(const Anweisung& a) {
  Konto k;
  k.Knr = a.text(0);
  k.Typ = a.text(1);
  k.Name = a.text(2);
  k.UstKnt = a.text(3);
  k.UstP = feld::satz(a, 4);
  k.Saldo = feld::betrag(a, 5);
  k.Budget = feld::betrag(a, 6);
  k.Gruppe = a.text(7);
  k.LastAnr = feld::klein(a, 8);
  k.Seite = feld::klein(a, 9);
  return k;
}

void bindeKonto(Anweisung& a, const Konto& k) {
  a.bindeSchluessel(1, schneide(k.Knr, 10));  // the key is never NULL; empty is ''
  feld::text(a, 2, k.Typ, 1);
  feld::text(a, 3, k.Name, 60);
  feld::text(a, 4, k.UstKnt, 10);
  feld::satz(a, 5, k.UstP);
  feld::betrag(a, 6, k.Saldo);
  feld::betrag(a, 7, k.Budget);
  feld::text(a, 8, k.Gruppe, 4);
  feld::zahl(a, 9, k.LastAnr);
  feld::zahl(a, 10, k.Seite);
}

}  // namespace

void Kontenplan::legeAn(Verbindung& v) {
  v.fuehreAus(
      "CREATE TABLE kntplan.kntplan(Knr TEXT NOT NULL PRIMARY KEY, Typ TEXT, Name TEXT, UstKnt TEXT, "
      "UstP INTEGER, Saldo INTEGER, Budget INTEGER, Gruppe TEXT, LastAnr INTEGER, Seite INTEGER)");
  v.fuehreAus("CREATE INDEX kntplan.kntplan_gruppe ON kntplan(Gruppe, Knr)");
}

bool Kontenplan::hatTabelle(Verbindung& v) {
  return v.einzelwert("SELECT count(*) FROM kntplan.sqlite_master WHERE type='table' AND name='kntplan'") == 1;
}

int64_t Kontenplan::anzahl() const { return v_.einzelwert("SELECT count(*) FROM kntplan.kntplan"); }

std::optional<Konto> Kontenplan::finde(std::string_view knr) const {
  // Only the SQL text is built once; an Anweisung is made on every call.
  static const std::string sql = std::string(kAuswahl) + "WHERE Knr = ?1";
  Anweisung a(v_, sql);
  a.bindeSchluessel(1, knr);
  if (!a.schritt()) return std::nullopt;
  return leseKonto(a);
}

std::optional<Konto> Kontenplan::findeAnfang(std::string_view anfang, bool ohneFall) const {
  if (!ohneFall) {
    // This path is case-sensitive, and the first key not below anfang is the only candidate,
    // because keys with that prefix sort from anfang on. For example, anfang "27" over 2700 and
    // 2800 finds 2700, while "26" also lands on 2700, which the prefix test below rejects.
    Anweisung a(v_, std::string(kAuswahl) + "WHERE Knr >= ?1 ORDER BY Knr LIMIT 1");
    a.bindeSchluessel(1, anfang);
    if (!a.schritt()) return std::nullopt;
    Konto k = leseKonto(a);
    if (k.Knr.compare(0, anfang.size(), anfang) != 0) return std::nullopt;
    return k;
  }
  std::optional<Konto> treffer;
  // A match that ignores case cannot seek by key, so the walk goes through the chart in Knr order
  // and stops at the first hit.
  durchlaufe([&](const Konto& k) {
    if (!beginntMitOhneFall(k.Knr, anfang)) return true;
    treffer = k;
    return false;
  });
  return treffer;
}

std::vector<Konto> Kontenplan::alle() const {
  std::vector<Konto> aus;
  durchlaufe([&](const Konto& k) {
    aus.push_back(k);
    return true;
  });
  return aus;
}

void Kontenplan::durchlaufe(const std::function<bool(const Konto&)>& f) const {
  Anweisung a(v_, std::string(kAuswahl) + "ORDER BY Knr");
  while (a.schritt())
    if (!f(leseKonto(a))) break;
}

void Kontenplan::einfuegen(const Konto& k) {
  // The check uses the same cut number that bindeKonto writes as the key, so a clash is reported
  // before the insert.
  if (finde(schneide(k.Knr, 10))) throw Fehler("Das Konto \"" + k.Knr + "\" gibt es schon.");
  Anweisung a(v_,
              "INSERT INTO kntplan.kntplan (Knr, Typ, Name, UstKnt, UstP, Saldo, Budget, Gruppe, LastAnr, "
              "Seite) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)");
  bindeKonto(a, k);
  ++aenderungen_;
  a.ausfuehren();
}

void Kontenplan::aendern(std::string_view knr, const Konto& k) {
  const std::string neu = schneide(k.Knr, 10);
  // A duplicate matters only when the number changes, since keeping one's own number is no clash.
  if (neu != knr && finde(neu)) throw Fehler("Das Konto \"" + neu + "\" gibt es schon.");
  // The number is set only when it changes: an update of the key may fail halfway, so the
  // engine then keeps a copy of every page it touches (encrypted), for each posting's balances.
  // OR FAIL (one row by its key, refused before anything is written): the same copy is kept
  // for every statement that a trigger of the change log makes one of several steps.
  Anweisung a(v_, neu != knr ? "UPDATE OR FAIL kntplan.kntplan SET Knr=?1, Typ=?2, Name=?3, UstKnt=?4, UstP=?5, Saldo=?6, "
                               "Budget=?7, Gruppe=?8, LastAnr=?9, Seite=?10 WHERE Knr=?11"
                             : "UPDATE OR FAIL kntplan.kntplan SET Typ=?2, Name=?3, UstKnt=?4, UstP=?5, Saldo=?6, "
                               "Budget=?7, Gruppe=?8, LastAnr=?9, Seite=?10 WHERE Knr=?11");
  bindeKonto(a, k);
  // ?11 is the old number, bound after bindeKonto, so the row is found by the key it has now.
  a.bindeSchluessel(11, knr);
  ++aenderungen_;
  a.ausfuehren();
}

void Kontenplan::loeschen(std::string_view knr) {
  Anweisung a(v_, "DELETE FROM kntplan.kntplan WHERE Knr = ?1");
  a.bindeSchluessel(1, knr);
  ++aenderungen_;
  a.ausfuehren();
}

void Kontenplan::leeren() {
  // Emptying counts as one change however many accounts go.
  ++aenderungen_;
  v_.fuehreAus("DELETE FROM kntplan.kntplan");
}

}  // namespace lx
