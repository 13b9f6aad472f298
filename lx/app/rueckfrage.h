// What an operation may ask of the user in the middle of its work: a message, a yes/no question,
// an input box. The windows answer with message boxes; lxcli and tests answer from a script and
// keep every text that was shown.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

enum class Antwort { Ja, Nein, Abbrechen };

// Every question the program asks, by what it asks. An answerer that does not show the text
// (lxcli, a prepared script) keys on these, never on the wording.
enum class Frage {
  BuchungszeileLoeschen,      // delete the current journal line
  UstAbschlussEinfuegen,      // insert the VAT closing lines
  BuchungsschutzSetzen,       // secure the posted lines up to a day
  KontoLoeschen,              // delete the chart's current account
  UstEintraegeLoeschen,       // a VAT account on a non-income/expense account: clear the VAT fields
  BudgetUeberschreiben,       // overwrite every budget with the balance
  Saldouebertrag,             // carry the balances of the B, K, U accounts into the new year
  UeberschreibenBestaetigen,  // an existing directory of the new year or the conversion is replaced
  BuchhaltungStarten,         // start the program in the new books' directory
  SicherungZurueckholen,      // put the books back to a backup
  LokalVerwenden,             // the network is not there: work on the local books
  DatenpruefungAmEnde,        // the data check at the end of the program
};

// Every input box, by what it asks for.
enum class Eingabe {
  Buchungstext,            // the booking text of the VAT closing
  Beleg,                   // the document reference of the VAT closing
  Datum,                   // a date: of the VAT closing, of the opening bookings
  Jahr,                    // the year of the new books
  Suchbegriff,             // the account search
  JournaldruckAb,          // the booking number the journal print starts at
  Schutzpasswort,          // the password that releases the booking protection
  BisherigesPasswort,      // a password change: the password in use
  NeuesPasswort,           // a password change: the new one
  NeuesPasswortWiederholt, // a password change: the new one again
};

struct Rueckfrage {
  virtual ~Rueckfrage() = default;
  virtual void meldung(std::string_view text) = 0;                          // OK box
  virtual bool frage(Frage id, std::string_view text) = 0;                  // Ja / Nein
  virtual Antwort frageMitAbbruch(Frage id, std::string_view text) = 0;     // Ja / Nein / Abbrechen
  // Ja / Nein without a cancel button; Abbrechen when the box was closed without either (Esc,
  // the close box). Where that cannot happen, the answer of frage.
  virtual Antwort frageJaNein(Frage id, std::string_view text) {
    return frage(id, text) ? Antwort::Ja : Antwort::Nein;
  }
  // Input box with a preset text; nullopt when cancelled.
  virtual std::optional<std::string> eingabe(Eingabe id, std::string_view titel, std::string_view prompt,
                                             std::string_view vorgabe) = 0;
  // Masked input of a password; nullopt when cancelled. The text is never recorded.
  virtual std::optional<std::string> passwort(Eingabe id, std::string_view titel, std::string_view prompt) = 0;
};

// Answers from a prepared list, in order; answers and inputs prepared for an identifier go
// before the list. When the list is used up, questions get the default answer and input boxes
// their preset text. Every text shown is kept in `protokoll`, with the identifier it came with.
class SkriptRueckfrage : public Rueckfrage {
 public:
  struct Eintrag {
    enum class Art { Meldung, Frage, Eingabe, Passwort } art;
    std::string text;  // message or question; title and prompt joined by " | " for inputs
    std::optional<Frage> frage = std::nullopt;      // with Art::Frage
    std::optional<Eingabe> eingabe = std::nullopt;  // with Art::Eingabe and Art::Passwort
  };

  Antwort vorgabeAntwort = Antwort::Ja;
  std::deque<Antwort> antworten;
  std::deque<std::optional<std::string>> eingaben;
  std::map<Frage, Antwort> antwortFuer;
  std::map<Eingabe, std::optional<std::string>> eingabeFuer;
  std::vector<Eintrag> protokoll;

  void meldung(std::string_view text) override { protokoll.push_back({Eintrag::Art::Meldung, std::string(text)}); }
  bool frage(Frage id, std::string_view text) override { return frageMitAbbruch(id, text) == Antwort::Ja; }
  Antwort frageMitAbbruch(Frage id, std::string_view text) override {
    protokoll.push_back({Eintrag::Art::Frage, std::string(text), id});
    if (const auto a = antwortFuer.find(id); a != antwortFuer.end()) return a->second;
    if (antworten.empty()) return vorgabeAntwort;
    const Antwort a = antworten.front();
    antworten.pop_front();
    return a;
  }
  Antwort frageJaNein(Frage id, std::string_view text) override { return frageMitAbbruch(id, text); }
  std::optional<std::string> eingabe(Eingabe id, std::string_view titel, std::string_view prompt,
                                     std::string_view vorgabe) override {
    protokoll.push_back({Eintrag::Art::Eingabe, std::string(titel) + " | " + std::string(prompt), std::nullopt, id});
    return naechste(id, std::string(vorgabe));
  }
  std::optional<std::string> passwort(Eingabe id, std::string_view titel, std::string_view prompt) override {
    protokoll.push_back({Eintrag::Art::Passwort, std::string(titel) + " | " + std::string(prompt), std::nullopt, id});
    return naechste(id, std::nullopt);
  }

  // The texts of one kind, in order (tests assert exact messages with it).
  std::vector<std::string> texte(Eintrag::Art art) const {
    std::vector<std::string> aus;
    for (const Eintrag& e : protokoll)
      if (e.art == art) aus.push_back(e.text);
    return aus;
  }
  // The questions asked, by identifier, in order.
  std::vector<Frage> fragen() const {
    std::vector<Frage> aus;
    for (const Eintrag& e : protokoll)
      if (e.frage) aus.push_back(*e.frage);
    return aus;
  }

 private:
  std::optional<std::string> naechste(Eingabe id, std::optional<std::string> sonst) {
    if (const auto e = eingabeFuer.find(id); e != eingabeFuer.end()) return e->second;
    if (eingaben.empty()) return sonst;
    auto e = eingaben.front();
    eingaben.pop_front();
    return e;
  }
};

}  // namespace lx
