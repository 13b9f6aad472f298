// The booking window without its widgets: the current journal line, the window's own values,
// the checks that run when a field is left, posting and reversal, inserting and deleting lines
// and the small buttons beside date, statement number and document reference. The desktop window
// shows this state and forwards its events; lxcli and the tests drive the same operations.
//
// Every operation that changes the ledger or the chart (posting, reversal, the first-booking
// reset) is one transaction: after a failure or a crash the books are as before it or as after
// it. A refused operation writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "booking/farben.h"
#include "booking/nachbarn.h"
#include "booking/ustmeldung.h"
#include "data/saetze.h"

namespace lx {

class Buecher;
class IniDatei;
struct Rueckfrage;
struct Konto;

// The values of the window besides the current line.
struct BuchenWerte {
  Datum datumVorgaenger;       // date of the last posted line: reference for new lines and checks
  Datum datumGesichert;        // lines up to this date are secured
  bool einfuegung = false;     // a line was inserted or appended since the program started
  Betrag euroAlt;              // HABEN amount before the first currency conversion, 0 when none
  std::string originalBetrag;  // amounts before conversion, noted in the booking text
  std::string textdateikennung;

  // Remembered in the settings file between runs; written by the operation that changes them,
  // so that a crash cannot hand out a document number again.
  int BelegNR = 0;             // highest numeric document reference posted
  std::string BelegTX;         // last posted reference that was not a higher number
  std::string BelegALT;        // reference of the current line when it became current
  int AnrNr = 0;               // last bank statement number

  // Shown by the window.
  std::string meldung;
  Farbe farbeSollBetrag = Farbe::Aqua;
  Farbe farbeHabenBetrag = Farbe::Aqua;
  Farbe farbeDatum = Farbe::Aqua;
  Farbe farbeAnr = Farbe::Aqua;
  Farbe farbeBuchtext = Farbe::Aqua;
  std::string sollbudgetP;     // budget deviation in percent, " 83"; empty without budget
  std::string HabenBudgetP;
  int okTag = 0;               // 0 while the window is created, 1 afterwards
  std::vector<std::string> vorlagen;  // booking-text templates of "vorlagen.txt"
};

class Buchen {
 public:
  Buchen(Buecher& b, IniDatei& ini, Rueckfrage& r, BuchenNachbarn& n);

  // Window creation: reads the remembered values, starts new books or a new year's prepared
  // opening bookings, and makes the first line that is not posted the current line.
  void FormCreate();
  // Window destruction: saves the current line and writes the remembered values that are not
  // yet in the settings file (a file that cannot be written is a warning, not a failure).
  void FormDestroy();
  void FormDeactivate() { SollKntExit(); }

  // The current line. Fields are edited here (the window's data-aware controls); the exits
  // below save and check them.
  const JournalZeile& zeile() const { return zeile_; }
  JournalZeile& zeile() { return zeile_; }
  int64_t position() const { return pos_; }  // 1-based position in the journal
  const BuchenWerte& werte() const { return w_; }
  BuchenWerte& werte() { return w_; }

  // The control that has the focus (the window reports it; operations move it).
  Steuerelement fokus() const { return fokus_; }
  void setzeFokus(Steuerelement s) { fokus_ = s; }
  // An operation moves the focus: the window follows.
  void setzeFokusWunsch(Steuerelement s);

  // Typing into an entry field (rules in booking/eingabe.h). nimmText puts the text into the
  // line; a text that the field cannot take is told in a message box, the field keeps its value
  // and false is returned. gibEin is typing and leaving the field: nimmText, then the field's
  // exit routine (which runs also after a refused text).
  bool nimmText(Steuerelement feld, std::string_view text);
  bool gibEin(Steuerelement feld, std::string_view text);

  // Field exits and entries.
  void SollKntExit();     // leaving SollKnt, HabenKnt, Datum, Anr, Beleg, Buchtext
  void SollBetragExit();
  void HabenBetragExit();
  void SollBetragEnter() { w_.euroAlt = Betrag{}; }

  // Buttons. Each returns false when it refused (its message has been shown).
  bool JournalPlusClick();   // "&Dn": post the current line and move on
  bool JournalMinusClick();  // "&Up": take back the previous line
  // Insert form (the button was clicked): a new line before the current one; append form
  // (run by posting and deleting): a new line after the last one.
  bool JournalEinfuegenClick(bool einfuegeForm);
  bool JournalLoeschenClick();
  void DatumMinusClick();
  void DatumPlusClick();
  void AnrMinusClick();
  void AnrPlusClick();
  void BelegPlusClick();
  void BelegMinusClick();

  // The template buttons, for the text given (the window gives the line's booking text). The
  // file "vorlagen.txt" is written first and the run's list takes the change only then: a file
  // that cannot be written throws Fehler and leaves list and file as they were. A text that
  // cannot be a template throws Fehler as well (vorlagen.h). Nothing is written for a text
  // that is in the list already (saving) or is not (deleting).
  enum class Vorlage { Gespeichert, Geloescht, GibtEsSchon, GibtEsNicht };
  Vorlage B_StoVorlageClick(std::string_view text);
  Vorlage B_delVorlageClick(std::string_view text);

  // "UST", the VAT closing: after the confirmation and the input boxes, inserts the result line
  // and one closing line per VAT account before the current line (the first closing line is
  // then current), builds the VAT return on druUst(), hands it to drucke, saves it as
  // "ustmeldung.txt" and "ustmeldung" + month + ".txt" and says so. False when cancelled or
  // refused: then nothing was inserted and no file written. Refused as well while closing lines
  // of an earlier closing are not posted. A failing print or file (an exception) leaves neither
  // lines nor new files: the closing is the lines and both files, or nothing.
  bool B_ustClick(const std::function<void(const Berichtsseite&)>& drucke = {});
  // The report page of the VAT return; it keeps the last return until the next closing.
  const UstMeldung& druUst() const { return druUst_; }

  // Booking protection: secures every posted line before the current one up to the day before
  // the current line's date. False when refused or answered No.
  bool BuchenVerbotenClick();
  // Click on the Ok field: with okImJournalfenster (the Ok of the journal window's current
  // line) different from the current line's, the line is posted first; then journal and
  // ledger are checked, and once the window is created the protection password is asked.
  // True when the protection was released; a wrong password changes nothing and says nothing.
  bool OkClick(const std::optional<std::string>& okImJournalfenster = std::nullopt);

  // Field exits write the current line at once. With deferred saving the line is written only
  // by the next operation that changes the books (in its transaction) or by FormDestroy;
  // scripts that post many lines use it to commit once per posting.
  void setzeSofortSpeichern(bool sofort) { sofortSpeichern_ = sofort; }
  // Writes the current line now, also with deferred saving.
  void sichereZeile();
  // Another operation (the bank import) put lines into the journal from position erste on,
  // before the journal's last line; the current line was saved before. When the current line
  // was that last line, the first new line becomes current; the current line is read again.
  void zeilenEingefuegt(int64_t erste);
  // The date of a new journal (the first line of empty books); today unless set.
  void setzeHeute(std::function<Datum()> heute) { heute_ = std::move(heute); }
  // The client name of the VAT return's heading as the settings window holds it, saved or
  // not; unset: the settings file's (empty when the key is missing).
  void setzeMandant(std::function<std::string()> mandant) { mandant_ = std::move(mandant); }

 private:
  // State that a failed operation puts back.
  struct Stand;
  Stand sichere() const;
  void stelleWiederHer(const Stand& s);
  // Runs an operation: in its own transaction unless one is open. A refusal (false) rolls the
  // books back and keeps what the window shows; an exception also restores the window's state.
  bool arbeitsgang(const std::function<bool()>& f);

  // Writes the values remembered in the settings file that changed since they were last
  // written. A file that cannot be written does not undo the operation: the returned warning
  // (empty when written) is shown after it, once per run.
  std::string merkeWerte();
  void speichere();                 // write the current line when it changed
  void gehe(int64_t position);      // make that line current (the current one is saved first)
  std::string aktuellesKonto() const;
  std::optional<Konto> konto(const std::string& knr) const;
  void meldungsbox(const std::string& text);

  // Posting and reversal parts.
  bool buche();
  bool storniere();
  bool ersteBuchungZuruecksetzen();
  bool fuegeEin(bool einfuegeForm);
  bool loescheZeile();
  // The reference date from the line before the current one (the current line's own on the
  // first line), as the VAT closing and the protection take it.
  void datumVomVorgaenger();
  bool ustAbschluss(int& monat);
  void stelleSaldoWiederHer(const std::string& knr);

  Buecher& b_;
  IniDatei& ini_;
  Rueckfrage& r_;
  BuchenNachbarn& n_;

  JournalZeile zeile_;
  JournalZeile gespeichert_;  // the current line as it stands in the journal
  int64_t pos_ = 0;
  BuchenWerte w_;
  Steuerelement fokus_ = Steuerelement::JournalPlus;
  bool sofortSpeichern_ = true;
  int tiefe_ = 0;  // operations running (the outermost owns the transaction)
  // The remembered values as the settings file holds them.
  struct Gemerkt {
    int BelegNR = 0, AnrNr = 0;
    std::string BelegTX, BelegALT;
  };
  Gemerkt gemerkt_;
  bool einstellungenGewarnt_ = false;
  std::function<Datum()> heute_;
  std::function<std::string()> mandant_;
  UstMeldung druUst_;
};

}  // namespace lx
