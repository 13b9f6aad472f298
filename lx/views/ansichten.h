// The journal, ledger and chart views of one set of books, wired as the windows work together:
// the chart's cursor drives the ledger's account, the journal's searches and clicks select
// accounts in the chart, a dragged ledger line moves the journal, and the main menu's "&Druck"
// entries hand a mode to a view and print. The windows sit on top of this and only show state
// and forward events; the printing layer prints the pages returned here.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "data/buecher.h"
#include "report/berichtsseite.h"
#include "views/journalansicht.h"
#include "views/kontoansicht.h"
#include "views/kontoplanansicht.h"

namespace lx {

struct Rueckfrage;

// What the windows follow. Every function may be left empty.
struct AnsichtenEreignisse {
  std::function<void()> journalBewegt;       // the journal's cursor or sucheBnr changed
  std::function<void()> kontoGewechselt;     // the ledger shows another account or selection
  std::function<void()> kontoplanBewegt;     // the chart's cursor moved
  std::function<void()> kontoplanZeigen;     // bring the chart window to normal size
  std::function<void()> journalZeigen;       // bring the journal window to the front
  std::function<void()> hauptbuchZeigen;     // bring the ledger window to the front
  std::function<void(const std::string&)> vorjahreKonto;  // the prior-years window's account
  std::function<void()> warnton;
  std::function<bool()> habenKontoHatFokus;  // the booking window's HABEN account field has focus
  // The client name of the print headings as the settings window holds it, saved or not.
  std::function<std::string()> mandant;
};

class Ansichten {
 public:
  // verzeichnis: the working directory kept at start (settings, "kontoplan.csv", the group sums' path line).
  Ansichten(Buecher& b, std::filesystem::path verzeichnis, Rueckfrage& r);
  Ansichten(const Ansichten&) = delete;
  Ansichten& operator=(const Ansichten&) = delete;

  JournalAnsicht& journal() { return journal_; }
  KontoAnsicht& konto() { return konto_; }
  KontoplanAnsicht& kontoplan() { return kontoplan_; }
  AnsichtenEreignisse ereignisse;

  // Journal window. The searches select the line's SOLL account in the chart (its HABEN
  // account while the booking window's HABEN field has the focus); they return whether a line matched.
  bool journalSucheWeiter();
  bool journalSucheNeueste();
  bool journalSucheEnter();
  void journalSucheBnr(std::string_view text);
  // A click on a posted or secured line: the chart alternates between its SOLL and HABEN
  // account, the ledger follows again and selects the line's booking. A prepared line: nothing.
  void journalKlick(int64_t position);

  // Another window (the overview) asks to be shown these lines: the journal on a line, the
  // ledger on an account, following the chart again, with the line of a booking selected.
  void zeigeImJournal(int64_t position);
  void zeigeImHauptbuch(std::string_view knr, std::optional<int32_t> bnr);

  // Ledger window: a dragged row moves the journal to its booking; the check box.
  void kontoZeileGezogen(int64_t row);
  void setzeFixeKontowahl(bool fix);

  // Main menu "&Druck". nullopt: nothing to print.
  // With an abnehmer the ledger and journal prints hand it their lines as they are made; the
  // page returned then holds none.
  Berichtsseite druckeAlleKonten(const Druckzeit& zeit, const Zeilenabnehmer& abnehmer = {});  // "Alle Konten"
  // "Alle Konten außer B und K"
  Berichtsseite druckeAlleKontenAusserBundK(const Druckzeit& zeit, const Zeilenabnehmer& abnehmer = {});
  void druckeEinzelkonto();                                            // "Einzelkonto"
  Berichtsseite druckeKonto(const Druckzeit& zeit, const Zeilenabnehmer& abnehmer = {});  // the ledger's print button
  // "Journal gesamt oder ab BNR"
  std::optional<Berichtsseite> druckeJournalAbBnr(const Druckzeit& zeit, const Zeilenabnehmer& abnehmer = {});
  // the other journal entries, the button (0)
  Berichtsseite druckeJournal(int modus, const Druckzeit& zeit, const Zeilenabnehmer& abnehmer = {});
  // "Kontoplan gesamt" (0), "Kontoplan (nur Gruppeneinträge)" (1). The caller prints the page,
  // then writes the CSV with schreibeKontoplanCsv(verzeichnis(), …).
  Kontoplandruck druckeKontoplan(int modus, const Druckzeit& zeit);
  Berichtsseite druckeGruppensummen(const Druckzeit& zeit);           // "Gruppensummen"

  const std::filesystem::path& verzeichnis() const { return verzeichnis_; }
  // The client name of the print headings: ereignisse.mandant, else read from the settings at
  // each print (empty when the key is missing, as the settings window shows it).
  std::string mandant() const;
  std::string pfadText() const;  // the working directory as the group sums show it

 private:
  void waehleKontoDerZeile();
  static void rufe(const std::function<void()>& f) {
    if (f) f();
  }

  Buecher& b_;
  std::filesystem::path verzeichnis_;
  Rueckfrage& r_;
  JournalAnsicht journal_;
  KontoAnsicht konto_;
  KontoplanAnsicht kontoplan_;
};

}  // namespace lx
