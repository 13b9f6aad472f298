// What an operation may ask of the user in the middle of its work: a message, a yes/no question,
// an input box. The windows answer with message boxes; lxcli and tests answer from a script and
// keep every text that was shown.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

enum class Antwort { Ja, Nein, Abbrechen };

struct Rueckfrage {
  virtual ~Rueckfrage() = default;
  virtual void meldung(std::string_view text) = 0;                 // OK box
  virtual bool frage(std::string_view text) = 0;                   // Ja / Nein
  virtual Antwort frageMitAbbruch(std::string_view text) = 0;      // Ja / Nein / Abbrechen
  // Ja / Nein without a cancel button; Abbrechen when the box was closed without either (Esc,
  // the close box). Where that cannot happen, the answer of frage.
  virtual Antwort frageJaNein(std::string_view text) { return frage(text) ? Antwort::Ja : Antwort::Nein; }
  // Input box with a preset text; nullopt when cancelled.
  virtual std::optional<std::string> eingabe(std::string_view titel, std::string_view prompt,
                                             std::string_view vorgabe) = 0;
  // Masked input of a password; nullopt when cancelled. The text is never recorded.
  virtual std::optional<std::string> passwort(std::string_view titel, std::string_view prompt) = 0;
};

// Answers from a prepared list, in order; when the list is used up, questions get the default
// answer and input boxes their preset text. Every text shown is kept in `protokoll`.
class SkriptRueckfrage : public Rueckfrage {
 public:
  struct Eintrag {
    enum class Art { Meldung, Frage, Eingabe, Passwort } art;
    std::string text;  // message or question; title and prompt joined by " | " for inputs
  };

  Antwort vorgabeAntwort = Antwort::Ja;
  std::deque<Antwort> antworten;
  std::deque<std::optional<std::string>> eingaben;
  std::vector<Eintrag> protokoll;

  void meldung(std::string_view text) override { protokoll.push_back({Eintrag::Art::Meldung, std::string(text)}); }
  bool frage(std::string_view text) override { return frageMitAbbruch(text) == Antwort::Ja; }
  Antwort frageMitAbbruch(std::string_view text) override {
    protokoll.push_back({Eintrag::Art::Frage, std::string(text)});
    if (antworten.empty()) return vorgabeAntwort;
    const Antwort a = antworten.front();
    antworten.pop_front();
    return a;
  }
  Antwort frageJaNein(std::string_view text) override { return frageMitAbbruch(text); }
  std::optional<std::string> eingabe(std::string_view titel, std::string_view prompt,
                                     std::string_view vorgabe) override {
    protokoll.push_back({Eintrag::Art::Eingabe, std::string(titel) + " | " + std::string(prompt)});
    return naechste(std::string(vorgabe));
  }
  std::optional<std::string> passwort(std::string_view titel, std::string_view prompt) override {
    protokoll.push_back({Eintrag::Art::Passwort, std::string(titel) + " | " + std::string(prompt)});
    return naechste(std::nullopt);
  }

  // The texts of one kind, in order (tests assert exact messages with it).
  std::vector<std::string> texte(Eintrag::Art art) const {
    std::vector<std::string> aus;
    for (const Eintrag& e : protokoll)
      if (e.art == art) aus.push_back(e.text);
    return aus;
  }

 private:
  std::optional<std::string> naechste(std::optional<std::string> sonst) {
    if (eingaben.empty()) return sonst;
    auto e = eingaben.front();
    eingaben.pop_front();
    return e;
  }
};

}  // namespace lx
