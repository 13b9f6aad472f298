/*
 * Ansichten ties the journal, the ledger (konto_) and the chart of accounts (kontoplan_) together
 * and reports every change through the callbacks in ereignisse. The constructor wires the chart's
 * own callbacks so that a cursor move in the chart moves the ledger; the jump methods move one
 * view and pass the change on to the others. Each print method sets the view's druckModus right
 * before calling its drucke, since that field chooses what is printed.
 */
#include "views/ansichten.h"

#include "app/rueckfrage.h"
#include "data/einstellungen.h"
#include "views/journaldruck.h"

namespace lx {

// kontoplan_ is handed the members verzeichnis_ and journal_, not the parameter verzeichnis, which
// has already been moved from.
Ansichten::Ansichten(Buecher& b, std::filesystem::path verzeichnis, Rueckfrage& r)
    : b_(b),
      verzeichnis_(std::move(verzeichnis)),
      r_(r),
      journal_(b.journal()),
      konto_(b),
      kontoplan_(b, verzeichnis_, journal_, r) {
  kontoplan_.nachBewegung = [this](const Konto& k) {
    // With a fixed account choice the ledger keeps its account, but vorjahreKonto and
    // kontoplanBewegt still fire.
    if (!konto_.fixeKontowahl()) {
      konto_.folgeKontoplan(k.Knr);
      rufe(ereignisse.kontoGewechselt);
    }
    if (ereignisse.vorjahreKonto) ereignisse.vorjahreKonto(k.Knr);
    rufe(ereignisse.kontoplanBewegt);
  };
  kontoplan_.nachJournalsuche = [this] { rufe(ereignisse.journalBewegt); };
  kontoplan_.warnton = [this] { rufe(ereignisse.warnton); };
}

std::string Ansichten::mandant() const {
  if (ereignisse.mandant) return ereignisse.mandant();
  // Without a mandant callback the name is read from the ini in the books' directory, with an
  // empty default.
  return mandantName(IniDatei(verzeichnis_), "");
}

std::string Ansichten::pfadText() const {
  std::string p = verzeichnis_.string();
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  return p;
}

void Ansichten::waehleKontoDerZeile() {
  rufe(ereignisse.journalBewegt);
  const auto z = journal_.aktuelleZeile();
  if (!z) return;
  // Without a focus callback the debit account is chosen.
  const bool haben = ereignisse.habenKontoHatFokus && ereignisse.habenKontoHatFokus();
  kontoplan_.setzeSuchwort(haben ? z->HabenKnt : z->SollKnt);
}

bool Ansichten::journalSucheWeiter() {
  const bool gefunden = journal_.sucheWeiter();
  waehleKontoDerZeile();
  return gefunden;
}

bool Ansichten::journalSucheNeueste() {
  const bool gefunden = journal_.sucheNeueste();
  waehleKontoDerZeile();
  return gefunden;
}

bool Ansichten::journalSucheEnter() {
  const bool gefunden = journal_.sucheEnter();
  waehleKontoDerZeile();
  return gefunden;
}

void Ansichten::journalSucheBnr(std::string_view text) {
  journal_.setzeSucheBnr(text);
  rufe(ereignisse.journalBewegt);
}

void Ansichten::journalKlick(int64_t position) {
  if (position < 1 || position > journal_.anzahl()) return;
  const JournalZeile z = journal_.zeile(position);
  journal_.geheZu(position);
  rufe(ereignisse.journalBewegt);
  // Unposted lines only move the journal; the chart and ledger follow only for posted or protected
  // lines.
  if (z.Ok != kOkGesichert && z.Ok != kOkGebucht) return;
  rufe(ereignisse.kontoplanZeigen);
  setzeFixeKontowahl(false);
  // If the chart already searches the debit account it switches to the credit account, so repeated
  // clicks alternate between the two.
  kontoplan_.setzeSuchwort(kontoplan_.suchwort() != z.SollKnt ? z.SollKnt : z.HabenKnt);
  if (z.Bnr && konto_.markiereBnr(*z.Bnr)) rufe(ereignisse.kontoGewechselt);
}

void Ansichten::zeigeImJournal(int64_t position) {
  if (position < 1 || position > journal_.anzahl()) return;
  journal_.geheZu(position);
  rufe(ereignisse.journalBewegt);
  rufe(ereignisse.journalZeigen);
}

void Ansichten::zeigeImHauptbuch(std::string_view knr, std::optional<int32_t> bnr) {
  setzeFixeKontowahl(false);
  // The chart's cursor goes to the account and the ledger follows; a chart in the middle of an
  // edit keeps its cursor, and the ledger takes the account alone.
  if (!kontoplan_.geheZuKnr(knr)) konto_.setzeKontoWahl(knr);
  if (bnr) konto_.markiereBnr(*bnr);
  rufe(ereignisse.kontoGewechselt);
  rufe(ereignisse.hauptbuchZeigen);
}

void Ansichten::kontoZeileGezogen(int64_t row) {
  // Rows outside the ledger are ignored; a valid row puts the journal search on that line's Bnr.
  if (row < 0 || row >= konto_.zeilenAnzahl()) return;
  journalSucheBnr(std::to_string(konto_.zeile(row).Bnr));
}

void Ansichten::setzeFixeKontowahl(bool fix) { konto_.setzeFixeKontowahl(fix); }

Berichtsseite Ansichten::druckeAlleKonten(const Druckzeit& zeit, const Zeilenabnehmer& abnehmer) {
  // druckModus selects what konto_.drucke prints; the ledger's state changes with it, hence
  // kontoGewechselt afterwards.
  konto_.druckModus = 2;
  Berichtsseite s = konto_.drucke(mandant(), zeit, abnehmer);
  rufe(ereignisse.kontoGewechselt);
  return s;
}

Berichtsseite Ansichten::druckeAlleKontenAusserBundK(const Druckzeit& zeit, const Zeilenabnehmer& abnehmer) {
  konto_.druckModus = 1;
  Berichtsseite s = konto_.drucke(mandant(), zeit, abnehmer);
  rufe(ereignisse.kontoGewechselt);
  return s;
}

void Ansichten::druckeEinzelkonto() { r_.meldung("Verwende \"Druck-Symbol\" im Hauptbuch!"); }

Berichtsseite Ansichten::druckeKonto(const Druckzeit& zeit, const Zeilenabnehmer& abnehmer) {
  konto_.druckModus = 3;
  return konto_.drucke(mandant(), zeit, abnehmer);
}

std::optional<Berichtsseite> Ansichten::druckeJournalAbBnr(const Druckzeit& zeit, const Zeilenabnehmer& abnehmer) {
  // An empty answer or a cancel falls back to "1"; input that journalModusAbBnr rejects prints
  // nothing and returns nullopt.
  const std::string eingabe = r_.eingabe(Eingabe::JournaldruckAb, "Journaldruck ab Buchungsnummer", "bnr ?", "1").value_or("1");
  const auto modus = journalModusAbBnr(eingabe);
  if (!modus) return std::nullopt;
  return druckeJournal(*modus, zeit, abnehmer);
}

Berichtsseite Ansichten::druckeJournal(int modus, const Druckzeit& zeit, const Zeilenabnehmer& abnehmer) {
  journal_.druckModus = modus;
  return journal_.drucke(mandant(), zeit, r_, abnehmer);
}

Kontoplandruck Ansichten::druckeKontoplan(int modus, const Druckzeit& zeit) {
  kontoplan_.druckModus = modus;
  return kontoplan_.drucke(mandant(), zeit);
}

Berichtsseite Ansichten::druckeGruppensummen(const Druckzeit& zeit) {
  return kontoplan_.gruppensummen(mandant(), pfadText(), zeit);
}

}  // namespace lx
