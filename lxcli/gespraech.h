// The one conversation of lxcli with the core: every message box, question and input box goes
// out as one line on the verb's stream, and the answers come from the verb's options, keyed by
// the question's identifier (never by its wording).
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <string>

#include "app/rueckfrage.h"

namespace lxcli {

class Gespraech : public lx::Rueckfrage {
 public:
  explicit Gespraech(std::ostream& aus) : aus_(aus) {}

  // The answer an option gives to a question. A question no option answers gets Nein: nothing
  // is deleted, replaced or carried over unasked.
  void antworte(lx::Frage f, bool ja) { antworten_[f] = ja ? lx::Antwort::Ja : lx::Antwort::Nein; }
  void vergiss(lx::Frage f) { antworten_.erase(f); }
  // The text an option puts into an input box; without one the box keeps its preset. A password
  // box has no preset: without a prepared text it is cancelled, as is a box given nullopt.
  void gib(lx::Eingabe e, std::optional<std::string> text) { eingaben_[e] = std::move(text); }
  bool hat(lx::Eingabe e) const { return eingaben_.count(e) > 0; }
  // Each question is followed by its answer, " [Ja]" or " [Nein]" (the chart verbs: what was
  // decided shows in the output).
  void zeigeAntworten() { antwortZeigen_ = true; }

  void meldung(std::string_view text) override;
  bool frage(lx::Frage f, std::string_view text) override { return frageMitAbbruch(f, text) == lx::Antwort::Ja; }
  lx::Antwort frageMitAbbruch(lx::Frage f, std::string_view text) override;
  std::optional<std::string> eingabe(lx::Eingabe e, std::string_view titel, std::string_view prompt,
                                     std::string_view vorgabe) override;
  std::optional<std::string> passwort(lx::Eingabe e, std::string_view titel, std::string_view prompt) override;

 private:
  std::ostream& aus_;
  std::map<lx::Frage, lx::Antwort> antworten_;
  std::map<lx::Eingabe, std::optional<std::string>> eingaben_;
  bool antwortZeigen_ = false;
};

// "ja" or "nein" as the answer of option; false (nothing set) for anything else.
bool jaNeinOption(Gespraech& g, lx::Frage f, const std::string& wert);

}  // namespace lxcli
