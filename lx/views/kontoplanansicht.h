// The chart window's state without the window: its cursor on the chart in Knr order (the
// program's current account), the edit and insert states with the record being edited, the
// rules that guard posting and deleting an account, the field locks of "&EDIT", the search
// word, and the prints. The chart is small; its records are kept and re-read after each change.
//
// Moves of the cursor are reported through nachBewegung (the ledger and prior-years windows
// follow); messages and questions go through the Rueckfrage. A move while a record is being
// edited first posts it (when changed) or cancels it; a refused post stops the move.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/buecher.h"
#include "report/berichtsseite.h"
#include "views/kontoplandruck.h"

namespace lx {

struct Rueckfrage;
class JournalAnsicht;

class KontoplanAnsicht {
 public:
  enum class Zustand { Blaettern, Bearbeiten, Einfuegen };
  enum class Feld { Knr, Typ, Name, UstKnt, UstP, Saldo, Budget, Gruppe, LastAnr, Seite };

  // The types offered in the type drop-down, in this order.
  static const std::vector<std::string>& typen();

  // verzeichnis: the working directory, whose settings give the VAT accounts.
  KontoplanAnsicht(Buecher& b, std::filesystem::path verzeichnis, JournalAnsicht& journal, Rueckfrage& r);

  std::function<void(const Konto&)> nachBewegung;  // the cursor reached an account
  std::function<void()> nachJournalsuche;          // the journal's cursor was moved
  std::function<void()> warnton;                   // "&EDIT" on an account with a balance

  // The grid: in the insert state the new record is shown at the current row.
  int64_t zeilenAnzahl() const;
  Konto zeile(int64_t row) const;
  int64_t aktuelleZeile() const { return pos_; }
  const Konto* aktuell() const;  // the stored record at the cursor
  bool geheZu(int64_t row);
  bool geheZuKnr(std::string_view knr);  // exact Knr
  // Re-reads the chart after other parts changed it (balances), keeping the current account.
  void neuLesen();

  Zustand zustand() const { return zustand_; }
  bool kannSpeichern() const { return zustand_ != Zustand::Blaettern; }  // "ESC" and "&OK"
  bool feldGesperrt(Feld f) const;
  const Konto& puffer() const { return puffer_; }
  // Changes a cell of the record being edited. Knr and UstKnt are stored in upper case and
  // take at most 10 characters; other texts are cut to their field; numbers and amounts must
  // read as such, Typ must be one of typen() (or empty) and UstP lie between 0 and 100; no
  // field takes a control character. Throws Fehler (German) when not editing, the field is
  // locked or the text is refused.
  void setzeFeld(Feld f, std::string_view text);

  // Buttons.
  void einfuegen();      // "E&infügen"
  void bearbeiten();     // "&EDIT"
  void abbrechen();      // "ESC"
  bool ok();             // "&OK": post, then the warnings about the group and blanks
  bool loeschen();       // "Knt&Löschen"
  bool schutzwechsel();  // "&Schutz"

  // "Suchwort" (upper case; "SUCHWORT" until first set): each change searches the account.
  const std::string& suchwort() const { return suchwort_; }
  void setzeSuchwort(std::string_view text);
  void verlassen();  // the window was left: the search word is emptied

  int druckModus = 0;  // 0 all accounts, 1 only with a group code; drucke() sets it back to 0
  Kontoplandruck drucke(std::string_view mandant, const Druckzeit& zeit);
  Berichtsseite gruppensummen(std::string_view mandant, std::string_view pfad, const Druckzeit& zeit);

 private:
  void lade();
  void melde();
  bool beendeBearbeitung();
  bool poste();
  bool bevorSpeichern(Konto& k);
  void nachSpeichernOderAbbruch();
  void verwirf();
  void zumLetzten();

  Buecher& b_;
  std::filesystem::path verzeichnis_;
  JournalAnsicht& journal_;
  Rueckfrage& r_;
  std::vector<Konto> konten_;
  int64_t pos_ = 0;
  Zustand zustand_ = Zustand::Blaettern;
  Konto puffer_;
  std::string altKnr_;
  bool geaendert_ = false;
  bool knrGesperrt_ = false, ustGesperrt_ = false;  // ustGesperrt_: Typ, UstKnt and UstP
  std::string suchwort_ = "SUCHWORT";
};

}  // namespace lx
