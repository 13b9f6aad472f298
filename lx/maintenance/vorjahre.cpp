/*
 * Lets the user browse the lines of the multi-year journal, either all of them or only those with
 * a given account as SOLL or HABEN account, and shows that account's balance over several years. A
 * position counts among the lines shown and maps to the line's Nr through nr() and position();
 * aktuell_ holds the current position. setzeKonto rereads the lines, jumps to the last one and
 * recomputes the yearly balances, which take their base year from the current line. oeffne and
 * schliesse both end in setzeKonto, so the lists always match whether the tables are open.
 */
#include "maintenance/vorjahre.h"

#include <algorithm>
#include <cmath>

#include "data/betrag.h"
#include "data/datenbank.h"
#include "data/dateien.h"
#include "data/text.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

// "%10.2n": two decimals with thousands points, right-aligned in ten characters.
std::string zehnStellen(Betrag b) {
  std::string s = formatiereStellen(b, 2, true);
  // A string of 8 characters gets two leading spaces; a longer one than ten is left as it is.
  if (zeichenAnzahl(s) < 10) s.insert(0, 10 - zeichenAnzahl(s), ' ');
  return s;
}

bool gleichAufVierStellen(const std::optional<double>& feld, Betrag gesucht) {
  // Both sides are compared in the Betrag's smallest unit after rounding, so a double that is
  // slightly off from the stored amount still matches; an empty field never does.
  return feld && std::llround(*feld * Betrag::kProEinheit) == gesucht.zehntausendstel();
}

}  // namespace

const std::vector<std::string>& vorjahreSpalten() {
  static const std::vector<std::string> s = {"DATUM",   "SOLLBETRAG", "HABENBETRA", "ANR",     "BELEG",
                                             "BUCHTEXT", "SOLLKNT",   "HABENKNT",   "USTP",    "USTSOLL",
                                             "USTHABEN", "USTKNT",    "JAHR"};
  return s;
}

std::vector<std::string> rasterText(const Journal9Zeile& z) {
  // The result follows the order of vorjahreSpalten: f[11] is DATUM, f[4] SOLLBETRAG, and so on
  // down to f[12] JAHR.
  const std::vector<std::string> f = alsText(z);  // in table order
  // SOLLKNT HABENKNT USTKNT USTP SOLLBETRAG HABENBETRA USTSOLL USTHABEN BUCHTEXT ANR BELEG DATUM JAHR
  return {f[11], f[4], f[5], f[9], f[10], f[8], f[0], f[1], f[3], f[6], f[7], f[2], f[12]};
}

Vorjahre::Vorjahre(KontoSuche kontoSuche, fs::path verzeichnis, Datum heute)
    : kontoSuche_(std::move(kontoSuche)), verzeichnis_(std::move(verzeichnis)), heute_(heute) {}

Vorjahre::~Vorjahre() = default;

bool Vorjahre::oeffne(std::string_view passwort) {
  try {
    // A failure to open leaves no tables; offen() then reports false and the lists below become
    // empty.
    t_ = std::make_unique<Mehrjahrestabellen>(verzeichnis_, passwort);
  } catch (const Fehler&) {
    t_.reset();
  }
  setzeKonto(konto_);
  return offen();
}

void Vorjahre::schliesse() {
  t_.reset();
  setzeKonto(konto_);
}

void Vorjahre::leseZeilen() {
  nr_.clear();
  alle_ = 0;
  if (!t_) return;
  // Unfiltered, only the count is kept and position p is taken as Nr p + 1.
  if (!filter_) {
    alle_ = t_->journalAnzahl();
    return;
  }
  // UNION drops a line that has the account on both sides, and ORDER BY keeps nr_ ascending, which
  // the binary search in position() needs.
  Anweisung a(t_->verbindung(),
              "SELECT Nr FROM j9.journal9 WHERE SOLLKNT = ?1 UNION SELECT Nr FROM j9.journal9 WHERE HABENKNT = ?1 "
              "ORDER BY 1");
  a.bindeSchluessel(1, konto_);
  while (a.schritt()) nr_.push_back(a.zahl(0));
}

int64_t Vorjahre::anzahl() const { return filter_ ? static_cast<int64_t>(nr_.size()) : alle_; }

int64_t Vorjahre::nr(int64_t position) const {
  return filter_ ? nr_[static_cast<size_t>(position)] : position + 1;
}

std::optional<int64_t> Vorjahre::position(int64_t nr) const {
  // With 5 lines, Nr 3 is position 2 and Nr 6 has none.
  if (!filter_) return nr >= 1 && nr <= alle_ ? std::optional<int64_t>(nr - 1) : std::nullopt;
  const auto it = std::lower_bound(nr_.begin(), nr_.end(), nr);
  if (it == nr_.end() || *it != nr) return std::nullopt;
  return it - nr_.begin();
}

Journal9Zeile Vorjahre::zeile(int64_t position) const {
  if (!t_ || position < 0 || position >= anzahl()) return {};
  return t_->journalZeile(nr(position));
}

void Vorjahre::setzeAktuell(int64_t position) {
  if (position >= 0 && position < anzahl()) aktuell_ = position;
}

void Vorjahre::geheZurLetzten() {
  aktuell_ = anzahl() > 0 ? std::optional<int64_t>(anzahl() - 1) : std::nullopt;
}

void Vorjahre::setzeFilter(bool an) {
  if (an == filter_) return;
  // The current line is carried over by its Nr; if it is not among the newly shown lines, the last
  // one becomes current.
  const std::optional<int64_t> war = aktuell_ ? std::optional<int64_t>(nr(*aktuell_)) : std::nullopt;
  filter_ = an;
  leseZeilen();
  aktuell_ = war ? position(*war) : std::nullopt;
  if (!aktuell_) geheZurLetzten();
}

void Vorjahre::setzeKonto(std::string_view text) {
  konto_ = std::string(text);
  // The order matters: geheZurLetzten needs the new count, and berechneJahre takes its base year
  // from the new current line.
  leseZeilen();
  geheZurLetzten();
  berechneJahre();
}

void Vorjahre::berechneJahre() {
  jahre_ = {};
  hochrechnung_ = kKeinWert;
  if (!t_) return;

  // The base year: the year of the newest line shown; without lines, the year before this one.
  int basis = heute_.jahr() - 1;
  if (aktuell_) {
    const Journal9Zeile z = zeile(*aktuell_);
    if (z.DATUM) basis = z.DATUM->jahr();
    else if (const auto j = parseGanzzahl(z.JAHR)) basis = static_cast<int>(*j);
  }

  Jahreszeile& laufend = jahre_[0];
  laufend.jahr = basis + 1;
  if (const auto k = kontoSuche_(konto_)) {
    const Betrag saldo = wert(k->Saldo);
    laufend.wert = formatiere(saldo, BetragFormat::Tausender);
    laufend.balken = static_cast<double>(saldo.zehntausendstel()) / Betrag::kProEinheit;
    // A balance of 600 in March gives 200 a month, projected to 2400 for the year.
    const Betrag jeMonat = *dividiere(saldo, Betrag::ausGanzen(heute_.monat()));
    hochrechnung_ = zehnStellen(Betrag::ausZehntausendstel(jeMonat.zehntausendstel() * 12));
  }

  Anweisung a(t_->verbindung(), "SELECT KNR, SALDO_X FROM main.knt9plan WHERE JAHR = ?1 ORDER BY KNR");
  for (size_t i = 1; i < jahre_.size(); ++i) {
    Jahreszeile& j = jahre_[i];
    // Rows 1, 2, … hold the base year, the year before it, and so on; the statement is reset after
    // each year and reused.
    j.jahr = basis - static_cast<int>(i - 1);
    a.bindeText(1, std::to_string(j.jahr));
    while (a.schritt()) {
      // A prefix match in KNR order: for account "100" an exact "100" sorts before "1000" and is
      // taken first.
      if (!beginntMitOhneFall(a.text(0), konto_)) continue;
      // An account without lines apart from X bookings has the balance 0 in that year.
      const double saldoX = a.fliessFeld(1).value_or(0);
      j.wert = formatiereFliess(saldoX);
      j.balken = saldoX;
      break;
    }
    a.zuruecksetzen();
  }
}

bool Vorjahre::suche(std::string_view suchtext) {
  if (!t_ || anzahl() == 0) return false;
  const std::optional<Betrag> betrag = parseBetrag(suchtext);
  const std::string text = grossSchreiben(suchtext);
  const auto passt = [&](const Anweisung& a) {
    if (betrag) {
      // Columns 2 to 5 are the four amounts; a text search looks in BUCHTEXT without regard to
      // case.
      for (int s = 2; s <= 5; ++s)
        if (gleichAufVierStellen(a.fliessFeld(s), *betrag)) return true;
      return false;
    }
    return grossSchreiben(a.text(1)).find(text) != std::string::npos;
  };
  // One walk backwards over the multi-year journal: reading on in order is much cheaper than
  // fetching the account's lines one by one.
  Anweisung a(t_->verbindung(),
              "SELECT Nr, BUCHTEXT, SOLLBETRAG, HABENBETRA, USTSOLL, USTHABEN, SOLLKNT, HABENKNT FROM j9.journal9 "
              "WHERE Nr < ?1 ORDER BY Nr DESC");
  // The walk starts below the current line's Nr, so searching again finds the next older match.
  a.bindeZahl(1, nr(aktuell_.value_or(anzahl() - 1)));
  std::optional<int64_t> gefunden;
  while (a.schritt()) {
    if (filter_ && a.text(6) != konto_ && a.text(7) != konto_) continue;
    if (passt(a)) {
      gefunden = position(a.zahl(0));
      break;
    }
  }
  // Without a match, an amount search ends on the first line shown, a text search on the last.
  aktuell_ = gefunden ? *gefunden : (betrag ? 0 : anzahl() - 1);

  // The SOLL account of that line becomes the account; the line stays the current one, since
  // its SOLL account is the new account it is among the lines shown.
  const int64_t hier = nr(*aktuell_);
  const std::string soll = zeile(*aktuell_).SOLLKNT;
  if (soll != konto_) {
    // setzeKonto moves to the last line, so the found line is made current again by its Nr.
    setzeKonto(soll);
    if (const auto p = position(hier)) aktuell_ = p;
  }
  return gefunden.has_value();
}

}  // namespace lx
