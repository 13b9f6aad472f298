/*
 * Plays the user's part for the core without a dialogue. Each message, question or input prompt is
 * written to the stream as one line. The reply is looked up by identifier in the maps that
 * antworte and gib fill, so those calls must come before the core asks.
 */
#include "gespraech.h"

#include <ostream>

namespace lxcli {

void Gespraech::meldung(std::string_view text) { aus_ << text << "\n"; }

lx::Antwort Gespraech::frageMitAbbruch(lx::Frage f, std::string_view text) {
  const auto a = antworten_.find(f);
  const lx::Antwort antwort = a == antworten_.end() ? lx::Antwort::Nein : a->second;
  aus_ << text;
  if (antwortZeigen_) aus_ << (antwort == lx::Antwort::Ja ? " [Ja]" : " [Nein]");
  aus_ << "\n";
  return antwort;
}

std::optional<std::string> Gespraech::eingabe(lx::Eingabe e, std::string_view titel, std::string_view prompt,
                                              std::string_view vorgabe) {
  aus_ << titel << ": " << prompt << "\n";
  const auto a = eingaben_.find(e);
  // A prepared nullopt cancels the box. Only a missing entry falls back to the preset.
  return a == eingaben_.end() ? std::optional<std::string>(std::string(vorgabe)) : a->second;
}

std::optional<std::string> Gespraech::passwort(lx::Eingabe e, std::string_view titel, std::string_view prompt) {
  aus_ << titel << ": " << prompt << "\n";
  const auto a = eingaben_.find(e);
  return a == eingaben_.end() ? std::nullopt : a->second;
}

bool jaNeinOption(Gespraech& g, lx::Frage f, const std::string& wert) {
  // The match is case-sensitive, so "Ja" or "NEIN" is refused and leaves any earlier answer in
  // place.
  if (wert != "ja" && wert != "nein") return false;
  g.antworte(f, wert == "ja");
  return true;
}

}  // namespace lxcli
