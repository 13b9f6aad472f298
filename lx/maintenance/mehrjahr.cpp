/*
 * Builds and reads the two multi-year tables. erzeugeMehrjahrestabellen locks the working
 * directory's books and builds fresh knt9plan and journal9 files beside the current ones in one
 * transaction. It first copies each readable prior year's chart, then each year's journal, summing
 * along the way the balances that leave out X accounts. Finally Vorgang puts both files in place
 * together. Mehrjahrestabellen opens an existing pair, checks that each file carries this
 * program's application id and its table, and offers row lookup and ordered iteration. The text
 * functions turn rows into display strings through Betrag and Steuersatz.
 */
#include "maintenance/mehrjahr.h"

#include <unistd.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "app/rueckfrage.h"
#include "data/betrag.h"
#include "data/dateien.h"
#include "data/datenbank.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "data/sperre.h"
#include "data/steuersatz.h"
#include "data/text.h"
#include "data/vorgang.h"
#include "data/systemfehler.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

// Written by markiere and required by pruefe, so a file of another program that has the same name
// is refused.
constexpr int64_t kAnwendungsKennung = 0x4C58424B;  // "LXBK": a table of these books
constexpr int64_t kSchemaVersion = 1;
// The number of past years read, from laufendesJahr − 7 to laufendesJahr − 1; for example, 2011 to
// 2017 for 2018.
constexpr int kJahre = 7;

// The column order must match the indices in leseKnt9 and the placeholders of the knt9plan insert.
constexpr const char* kKnt9Spalten = "KNR, SALDO, SALDO_X, TOTAL, JAHR, NAME, BUDGET, GRUPPE, TYP";
// The column order must match the indices in leseJournal9 and the thirteen placeholders of the
// journal9 insert.
constexpr const char* kJournal9Spalten =
    "SOLLKNT, HABENKNT, USTKNT, USTP, SOLLBETRAG, HABENBETRA, USTSOLL, USTHABEN, BUCHTEXT, ANR, BELEG, DATUM, JAHR";

Knt9Zeile leseKnt9(const Anweisung& a) {
  return {a.text(0), a.fliessFeld(1), a.fliessFeld(2), a.fliessFeld(3), a.text(4),
          a.text(5), a.fliessFeld(6), a.text(7),       a.text(8)};
}

Journal9Zeile leseJournal9(const Anweisung& a) {
  Journal9Zeile z{a.text(0),       a.text(1),       a.text(2),       a.fliessFeld(3), a.fliessFeld(4),
                  a.fliessFeld(5), a.fliessFeld(6), a.fliessFeld(7), a.text(8),       a.fliessFeld(9),
                  a.text(10),      std::nullopt,    a.text(12)};
  // DATUM is stored as a day number; a NULL leaves the nullopt set in the initializer.
  if (const auto d = a.zahlFeld(11)) z.DATUM = Datum::ausTagnummer(static_cast<int32_t>(*d));
  return z;
}

// An amount of the books (whole cents) as the float of the multi-year tables.
std::optional<double> alsFliess(const std::optional<int64_t>& cent) {
  if (!cent) return std::nullopt;
  // For example, 123456 cents become 1234.56.
  return static_cast<double>(*cent) / 100.0;
}

void markiere(Verbindung& v, const std::string& schema) {
  // Set for each schema, because each file carries its own header values.
  v.fuehreAus("PRAGMA " + schema + ".application_id = " + std::to_string(kAnwendungsKennung));
  v.fuehreAus("PRAGMA " + schema + ".user_version = " + std::to_string(kSchemaVersion));
}

void pruefe(Verbindung& v, const std::string& schema, const std::string& tabelle, const fs::path& datei) {
  // A file counts as ours only when its application_id matches and it holds the expected table.
  const bool unsere = v.einzelwert("PRAGMA " + schema + ".application_id") == kAnwendungsKennung &&
                      v.einzelwert("SELECT count(*) FROM " + schema + ".sqlite_master WHERE type='table' AND name='" +
                                   tabelle + "'") == 1;
  if (!unsere) throw Fehler("Die Datei \"" + datei.filename().string() + "\" ist keine Tabelle dieses Programms.");
}

void legeTabellenAn(Verbindung& v) {
  // Expects the knt9plan file as main and the journal9 file attached as j9; each table and its
  // indexes go into their own file.
  v.fuehreAus(
      "CREATE TABLE main.knt9plan(Nr INTEGER PRIMARY KEY, KNR TEXT, SALDO REAL, SALDO_X REAL, TOTAL REAL, "
      "JAHR TEXT, NAME TEXT, BUDGET REAL, GRUPPE TEXT, TYP TEXT)");
  // Serves the SALDO_X update, which finds rows by year and account.
  v.fuehreAus("CREATE INDEX main.knt9plan_jahr ON knt9plan(JAHR, KNR)");
  v.fuehreAus(
      "CREATE TABLE j9.journal9(Nr INTEGER PRIMARY KEY, SOLLKNT TEXT, HABENKNT TEXT, USTKNT TEXT, USTP REAL, "
      "SOLLBETRAG REAL, HABENBETRA REAL, USTSOLL REAL, USTHABEN REAL, BUCHTEXT TEXT, ANR REAL, BELEG TEXT, "
      "DATUM INTEGER, JAHR TEXT)");
  v.fuehreAus("CREATE INDEX j9.journal9_soll ON journal9(SOLLKNT)");
  v.fuehreAus("CREATE INDEX j9.journal9_haben ON journal9(HABENKNT)");
  markiere(v, "main");
  markiere(v, "j9");
}

// A table of a year directory, opened with the table password of the working directory or,
// when that does not fit, with the one kept in the year's own settings file.
std::unique_ptr<Verbindung> oeffneJahrestabelle(const fs::path& jahr, const char* name, std::string_view passwort) {
  const fs::path datei = findeDatei(jahr, name);
  std::error_code ec;
  // A missing table is not an error: the caller skips that year.
  if (!fs::is_regular_file(datei, ec)) return nullptr;
  try {
    return std::make_unique<Verbindung>(datei, passwort, false);
  } catch (const Fehler&) {
    // Without a settings file in the year directory there is no second password, so the first
    // error is rethrown.
    if (!fs::is_regular_file(findeDatei(jahr, IniDatei::kDateiname), ec)) throw;
    const std::string eigenes = tabellenpasswort(IniDatei(jahr));
    // The same password would fail again, so the original error is kept.
    if (eigenes == passwort) throw;
    return std::make_unique<Verbindung>(datei, eigenes, false);
  }
}

void entferne(const fs::path& datei) {
  // Errors go into ec and are ignored, so a missing file or an unreadable directory removes
  // nothing and throws nothing.
  std::error_code ec;
  fs::remove(datei, ec);
  fs::remove(datei.string() + "-journal", ec);
  // The super-journal of the two new files ("knt9plan.DB.neu-mj…") that a killed run left.
  const std::string anfang = datei.filename().string() + "-mj";
  // Paths are collected first and removed after the loop, so the directory is not changed while it
  // is being iterated.
  std::vector<fs::path> reste;
  // An empty parent path means the current directory.
  for (fs::directory_iterator it(datei.parent_path().empty() ? fs::path(".") : datei.parent_path(), ec), ende;
       !ec && it != ende; it.increment(ec))
    if (it->path().filename().string().starts_with(anfang)) reste.push_back(it->path());
  for (const fs::path& p : reste) fs::remove(p, ec);
}

// One entry per (year, account): the type, used to skip X accounts, and the running balance
// without X bookings, which stays nullopt until a line touches the account.
struct Kontojahr {
  std::string typ;
  std::optional<double> saldoX;
};

}  // namespace

// --- field texts ---------------------------------------------------------------------------------

std::string formatiereFliess(const std::optional<double>& wert) {
  if (!wert) return {};
  // The float is scaled by Betrag::kProEinheit and rounded half away from zero, so values that are
  // not exact binary fractions still land on the intended unit.
  return formatiere(Betrag::ausZehntausendstel(std::llround(*wert * Betrag::kProEinheit)), BetragFormat::Tausender);
}

namespace {
std::string ganz(const std::optional<double>& wert) {
  // Rounds to the nearest whole number, so 12.6 gives "13"; an empty field gives an empty text.
  return wert ? std::to_string(std::llround(*wert)) : std::string();
}
}  // namespace

const std::vector<std::string>& knt9Felder() {
  // The order matches kKnt9Spalten and alsText(Knt9Zeile).
  static const std::vector<std::string> f = {"KNR", "SALDO", "SALDO_X", "TOTAL", "JAHR",
                                             "NAME", "BUDGET", "GRUPPE", "TYP"};
  return f;
}

const std::vector<std::string>& journal9Felder() {
  static const std::vector<std::string> f = {"SOLLKNT", "HABENKNT", "USTKNT", "USTP", "SOLLBETRAG",
                                             "HABENBETRA", "USTSOLL", "USTHABEN", "BUCHTEXT", "ANR",
                                             "BELEG", "DATUM", "JAHR"};
  return f;
}

std::vector<std::string> alsText(const Knt9Zeile& z) {
  return {z.KNR, formatiereFliess(z.SALDO), formatiereFliess(z.SALDO_X), formatiereFliess(z.TOTAL), z.JAHR,
          z.NAME, formatiereFliess(z.BUDGET), z.GRUPPE, z.TYP};
}

std::vector<std::string> alsText(const Journal9Zeile& z) {
  // The rate is scaled by Steuersatz::kProProzent and rounded before formatting; a NULL gives an
  // empty text.
  const std::string ustp =
      z.USTP ? formatiere(Steuersatz::ausHundertsteln(static_cast<int32_t>(std::llround(*z.USTP * Steuersatz::kProProzent))))
             : std::string();
  return {z.SOLLKNT, z.HABENKNT, z.USTKNT, ustp, formatiereFliess(z.SOLLBETRAG),
          formatiereFliess(z.HABENBETRA), formatiereFliess(z.USTSOLL), formatiereFliess(z.USTHABEN),
          z.BUCHTEXT, ganz(z.ANR), z.BELEG, formatiere(z.DATUM), z.JAHR};
}

// --- the open tables -----------------------------------------------------------------------------

Mehrjahrestabellen::Mehrjahrestabellen(const fs::path& verzeichnis, std::string_view passwort) {
  // Both files are checked before either is opened, so the message can name the missing one.
  const fs::path knt9 = findeDatei(verzeichnis, kKnt9planDatei);
  const fs::path j9 = findeDatei(verzeichnis, kJournal9Datei);
  std::error_code ec;
  for (const fs::path& p : {knt9, j9})
    if (!fs::is_regular_file(p, ec))
      throw Fehler("Die Tabelle \"" + p.filename().string() + "\" fehlt im Verzeichnis \"" +
                   fs::absolute(verzeichnis).string() + "\".");
  v_ = std::make_unique<Verbindung>(knt9, passwort, false);
  pruefe(*v_, "main", "knt9plan", knt9);
  // The journal file is attached under schema j9 with the same password, so one connection reads
  // both files.
  v_->haengeAn(j9, "j9", passwort, false);
  pruefe(*v_, "j9", "journal9", j9);
  // In SQLite, a negative cache_size counts kibibytes, here about 8 MB.
  v_->fuehreAus("PRAGMA cache_size = -8000");
}

Mehrjahrestabellen::~Mehrjahrestabellen() = default;

// Nr is an INTEGER PRIMARY KEY filled in insert order from 1 in a freshly built table, so max(Nr)
// equals the row count.
int64_t Mehrjahrestabellen::journalAnzahl() const { return v_->einzelwert("SELECT max(Nr) FROM j9.journal9"); }

Journal9Zeile Mehrjahrestabellen::journalZeile(int64_t nr) const {
  Anweisung a(*v_, std::string("SELECT ") + kJournal9Spalten + " FROM j9.journal9 WHERE Nr = ?1");
  a.bindeZahl(1, nr);
  // An Nr without a row gives a default row with empty fields.
  if (!a.schritt()) return {};
  return leseJournal9(a);
}

void Mehrjahrestabellen::durchlaufeKontenplan(const std::function<bool(const Knt9Zeile&)>& f) const {
  Anweisung a(*v_, std::string("SELECT ") + kKnt9Spalten + " FROM main.knt9plan ORDER BY Nr");
  // The callback returns false to stop early; rows arrive in Nr order, which is the insert order.
  while (a.schritt())
    if (!f(leseKnt9(a))) break;
}

void Mehrjahrestabellen::durchlaufeJournal(const std::function<bool(const Journal9Zeile&)>& f) const {
  Anweisung a(*v_, std::string("SELECT ") + kJournal9Spalten + " FROM j9.journal9 ORDER BY Nr");
  while (a.schritt())
    if (!f(leseJournal9(a))) break;
}

// --- the rebuild ---------------------------------------------------------------------------------

std::optional<fs::path> jahresverzeichnis(const fs::path& arbeitsverzeichnis, int jahr) {
  // The path is made absolute and normalized and its trailing slashes are removed, so the last
  // four characters belong to the directory's own name.
  std::string p = fs::absolute(arbeitsverzeichnis).lexically_normal().string();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // Only four-digit years fit in place of the four replaced digits.
  if (p.size() < 4 || jahr < 1000 || jahr > 9999) return std::nullopt;
  for (size_t i = p.size() - 4; i < p.size(); ++i)
    if (p[i] < '0' || p[i] > '9') return std::nullopt;
  // For example, /data/LX2018 with year 2015 gives /data/LX2015.
  return fs::path(p.substr(0, p.size() - 4) + std::to_string(jahr));
}

std::string jahrNichtGelesen(int jahr, std::string_view grund) {
  return "Das Jahr " + std::to_string(jahr) + " wurde nicht gelesen und zählt nicht mit: " + std::string(grund) +
         " Bitte das Programm dort beenden und die Tabellen noch einmal erzeugen.";
}

int erzeugeMehrjahrestabellen(const fs::path& verzeichnis, std::string_view passwort, int laufendesJahr,
                              Rueckfrage& r, const std::function<void(const std::string&)>& status,
                              const std::function<void()>& fertig) {
  // status is optional; without it, the progress texts are dropped.
  const auto melde = [&](const std::string& text) {
    if (status) status(text);
  };
  // Held until the function returns.
  const BuecherSperre sperre(verzeichnis);
  // What a killed rebuild of an older version of the program left ("knt9plan.DB.neu", its journal
  // and super-journal); a rebuild of this one leaves nothing (vorgang.h).
  entferne(verzeichnis / (std::string(kKnt9planDatei) + ".neu"));
  entferne(verzeichnis / (std::string(kJournal9Datei) + ".neu"));
  // Both files are replaced as one change: the new ones are built beside them and take their
  // places together, or neither does.
  Vorgang vorgang(verzeichnis);
  const fs::path knt9 = findeDatei(verzeichnis, kKnt9planDatei);
  const fs::path j9 = findeDatei(verzeichnis, kJournal9Datei);
  // Paths for the replacement files; the former files stay in place until schliesseAb.
  const fs::path neuKnt9 = vorgang.neueFassung(knt9);
  const fs::path neuJ9 = vorgang.neueFassung(j9);
  // Counts the years whose chart went in; this is returned and shown in the final message.
  int gelesen = 0;
  {
    // Made here, exclusively and with the permission bits of the tables they replace; the
    // engine takes an empty file as an empty database.
    ::close(legeNeueDateiAn(neuKnt9, knt9));
    ::close(legeNeueDateiAn(neuJ9, j9));
    {
      Verbindung v(neuKnt9, passwort, true);
      v.haengeAn(neuJ9, "j9", passwort, true);
      // Everything up to COMMIT, in both files, is one transaction.
      v.fuehreAus("BEGIN");
      legeTabellenAn(v);

      // Charts: a year counts when its chart was read whole.
      melde("*** Erzeuge \"knt9plan\" (Kontoplan über alle Jahre)");
      // Keyed by (year text, account number), so the journal pass finds each account within its
      // own year.
      std::map<std::pair<std::string, std::string>, Kontojahr> konten;  // (JAHR, KNR)
      // The books of each year read are locked for the whole rebuild, so that its chart and
      // its journal come from the same state; a year whose books another program holds is
      // left out whole, and the user is told which and why.
      std::vector<std::unique_ptr<BuecherSperre>> gesperrt;
      // Years refused because another program holds their books; the journal pass skips them as
      // well.
      std::set<int> belegt;
      {
        // SALDO_X and TOTAL are inserted as NULL; SALDO_X is filled after the journals are read.
        Anweisung neu(v, std::string("INSERT INTO main.knt9plan (") + kKnt9Spalten +
                             ") VALUES (?1,?2,NULL,NULL,?3,?4,?5,?6,?7)");
        // For laufendesJahr 2018, reads 2011 through 2017 in ascending order.
        for (int jahr = laufendesJahr - kJahre; jahr < laufendesJahr; ++jahr) {
          const auto dir = jahresverzeichnis(verzeichnis, jahr);
          if (!dir) continue;
          std::vector<Knt9Zeile> zeilen;
          std::error_code ec;
          // A year without a chart file is skipped before its books are locked.
          if (!fs::is_regular_file(findeDatei(*dir, "kntplan.DB"), ec)) continue;
          try {
            // The lock stays in gesperrt until the rebuild ends.
            gesperrt.push_back(std::make_unique<BuecherSperre>(*dir));
          } catch (const Fehler& e) {
            belegt.insert(jahr);
            r.meldung(jahrNichtGelesen(jahr, e.what()));
            continue;
          }
          try {
            const auto plan = oeffneJahrestabelle(*dir, "kntplan.DB", passwort);
            if (!plan) continue;
            Anweisung a(*plan, "SELECT Knr, Typ, Name, Saldo, Budget, Gruppe FROM kntplan ORDER BY Knr");
            while (a.schritt()) {
              Knt9Zeile z;
              z.KNR = a.text(0);
              z.TYP = a.text(1);
              z.NAME = a.text(2);
              // Cents in the year's chart become floats, so 5000 becomes 50.0.
              z.SALDO = alsFliess(a.zahlFeld(3));
              z.BUDGET = alsFliess(a.zahlFeld(4));
              z.GRUPPE = a.text(5);
              z.JAHR = std::to_string(jahr);
              // Rows are collected first, so an error in mid-read drops the whole chart instead of
              // leaving part of it in knt9plan.
              zeilen.push_back(std::move(z));
            }
          } catch (const Fehler&) {
            continue;  // this year's chart cannot be read: the year is left out
          }
          for (const Knt9Zeile& z : zeilen) {
            neu.bindeText(1, z.KNR).bindeFliess(2, z.SALDO).bindeText(3, z.JAHR).bindeText(4, z.NAME);
            neu.bindeFliess(5, z.BUDGET).bindeText(6, z.GRUPPE).bindeText(7, z.TYP);
            neu.ausfuehren();
            // On a duplicate account number, emplace keeps the first entry, but every row still
            // goes into knt9plan.
            konten.emplace(std::make_pair(z.JAHR, z.KNR), Kontojahr{z.TYP, std::nullopt});
          }
          // Counted only after the chart's rows are in; a year skipped after locking keeps its
          // lock and is not counted.
          ++gelesen;
        }
      }
      melde("*** \"knt9plan\" OK");

      // Journals, every line of each year in booking order, prepared lines included. While
      // the lines go in, each account's balance without X bookings is summed up in the same
      // order in which the lines stand.
      Anweisung neu(v, std::string("INSERT INTO j9.journal9 (") + kJournal9Spalten +
                           ") VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)");
      // The last year announced, so the progress text appears once per year.
      std::string berechnet;
      for (int jahr = laufendesJahr - kJahre; jahr < laufendesJahr; ++jahr) {
        const auto dir = jahresverzeichnis(verzeichnis, jahr);
        // Skipping busy years here keeps either table from holding only part of such a year.
        if (!dir || belegt.contains(jahr)) continue;
        const std::string jahrText = std::to_string(jahr);
        melde("*** Erzeuge \"journal9\" (Journal über alle Jahre): " + findeDatei(*dir, "journal.DB").string());
        std::unique_ptr<BuecherSperre> exklusiv;
        std::unique_ptr<Verbindung> journal;
        std::unique_ptr<Anweisung> a;
        try {
          exklusiv = std::make_unique<BuecherSperre>(*dir);
          journal = oeffneJahrestabelle(*dir, "journal.DB", passwort);
          if (!journal) continue;
          a = std::make_unique<Anweisung>(*journal,
                                          "SELECT SollKnt, HabenKnt, UstKnt, UstP, SollBetrag, HabenBetrag, UstSoll, "
                                          "UstHaben, Buchtext, Anr, Beleg, Datum FROM journal ORDER BY Pos");
        } catch (const Fehler&) {
          // This year's journal is left out without a message; its chart rows stay.
          continue;
        }
        // Years up to kLetztesSchillingjahr hold schilling, and four-digit texts compare like
        // numbers: "2001" is divided by 13.7603, "2002" by 1.
        const double teiler = jahrText <= kLetztesSchillingjahr ? kSchillingJeEuro : 1.0;
        for (;;) {
          try {
            if (!a->schritt()) break;
          } catch (const Fehler&) {
            break;  // the rest of this year is left out; its lines so far stay
          }
          const std::string soll = a->text(0), haben = a->text(1);
          const std::optional<double> sollBetrag = alsFliess(a->zahlFeld(4));
          const std::optional<double> habenBetrag = alsFliess(a->zahlFeld(5));
          neu.bindeText(1, soll).bindeText(2, haben).bindeText(3, a->text(2));
          neu.bindeFliess(4, a->fliessFeld(3).value_or(0));  // 4,9 % is kept as 4,9
          neu.bindeFliess(5, sollBetrag).bindeFliess(6, habenBetrag);
          neu.bindeFliess(7, alsFliess(a->zahlFeld(6))).bindeFliess(8, alsFliess(a->zahlFeld(7)));
          // ANR is written as a float, and a NULL becomes 0.
          neu.bindeText(9, a->text(8)).bindeFliess(10, static_cast<double>(a->zahlFeld(9).value_or(0)));
          neu.bindeText(11, a->text(10)).bindeZahl(12, a->zahlFeld(11)).bindeText(13, jahrText);
          neu.ausfuehren();

          const auto s = konten.find({jahrText, soll});
          const auto h = konten.find({jahrText, haben});
          // Lines with an account that is missing from the chart, or with an X account on either
          // side, add to no balance, but they stay in journal9.
          if (s == konten.end() || h == konten.end() || gleichOhneFall(s->second.typ, "X") ||
              gleichOhneFall(h->second.typ, "X"))
            continue;
          if (berechnet != jahrText) {
            berechnet = jahrText;
            melde("*** Saldo ohne X-Buchungen wird berechnet: " + jahrText);
          }
          // Debits add and credits subtract, both in euro; for example, a debit of 1376.03
          // schilling adds 100.0.
          s->second.saldoX = s->second.saldoX.value_or(0) + sollBetrag.value_or(0) / teiler;
          h->second.saldoX = h->second.saldoX.value_or(0) - habenBetrag.value_or(0) / teiler;
        }
      }
      // Only accounts touched by a counted line get SALDO_X; all others stay NULL.
      Anweisung saldoX(v, "UPDATE main.knt9plan SET SALDO_X = ?1 WHERE JAHR = ?2 AND KNR = ?3");
      for (const auto& [schluessel, k] : konten) {
        if (!k.saldoX) continue;
        saldoX.bindeFliess(1, k.saldoX).bindeText(2, schluessel.first).bindeText(3, schluessel.second);
        saldoX.ausfuehren();
      }
      // The connection closes at the end of this scope, before the files are swapped.
      v.fuehreAus("COMMIT");
    }
  }
  // Both files are complete: they take the place of the former tables.
  vorgang.schliesseAb();
  if (fertig) fertig();
  // Shows how many years' charts were read, after any messages for busy years.
  r.meldung(kMehrjahrFertig1 + std::to_string(gelesen) + kMehrjahrFertig2);
  return gelesen;
}

}  // namespace lx
