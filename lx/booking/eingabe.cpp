/*
 * Turns the text typed into an entry field into the value of that field in a journal line, and
 * maps the fields to their names and back through the one table kFelder. setzeEingabe refuses
 * control characters and non-UTF-8 text on the raw input, then converts per field and returns a
 * message before anything is assigned, so a refused text leaves the line as it was. eingabeFehler
 * runs the same conversion on a throwaway line. Buchen::gibEin applies it to the current line and
 * then runs the field's exit handler.
 */
#include "booking/eingabe.h"

#include <algorithm>
#include <cstdint>

#include "booking/buchen.h"
#include "booking/zeilenregeln.h"
#include "data/text.h"

namespace lx {
namespace {

// Pairs an entry field with the name by which it is named in messages and looked up by
// eingabefeld.
struct Feldname {
  Steuerelement feld;
  const char* name;
};
// The only list of entry fields: nameVon, istEingabefeld and eingabefeld all read it, so a field
// added here is known to all three.
constexpr Feldname kFelder[] = {
    {Steuerelement::SollKnt, "SollKnt"},     {Steuerelement::HabenKnt, "HabenKnt"},
    {Steuerelement::SollBetrag, "SollBetrag"}, {Steuerelement::HabenBetrag, "HabenBetrag"},
    {Steuerelement::Datum, "Datum"},         {Steuerelement::Anr, "Anr"},
    {Steuerelement::Beleg, "Beleg"},         {Steuerelement::Buchtext, "Buchtext"},
};

const char* nameVon(Steuerelement feld) {
  for (const Feldname& f : kFelder)
    if (f.feld == feld) return f.name;
  // The empty name marks a field that is not in the table; istEingabefeld tests exactly this.
  return "";
}

// A text of the line: cut to its field length, no blanks at the end (as the journal keeps it).
std::string text(std::string_view t, size_t laenge) {
  // The blanks are removed after the cut, so blanks that the cut leaves at the end go as well: "AB
  // 12   X" cut to 8 gives "AB 12   " and then "AB 12".
  std::string aus = schneide(t, laenge);
  while (!aus.empty() && aus.back() == ' ') aus.pop_back();
  return aus;
}

}  // namespace

// True for the eight fields of kFelder only, because every name in the table is non-empty.
bool istEingabefeld(Steuerelement feld) { return *nameVon(feld) != '\0'; }

Steuerelement eingabefeld(std::string_view name) {
  for (const Feldname& f : kFelder)
    if (name == f.name) return f.feld;
  return Steuerelement::Keines;
}

std::optional<std::string> setzeEingabe(JournalZeile& z, Steuerelement feld, std::string_view eingabe) {
  if (!istEingabefeld(feld)) return std::nullopt;
  // Both checks run on the untrimmed text, so a control character among the surrounding blanks is
  // refused too.
  if (hatSteuerzeichen(eingabe)) return steuerzeichenMeldung(nameVon(feld));
  if (!istUtf8(eingabe)) return keinUtf8Meldung(nameVon(feld));
  const std::string t = trimme(eingabe);
  switch (feld) {
    case Steuerelement::SollKnt:
      z.SollKnt = schneide(grossSchreiben(t), 10);
      break;
    case Steuerelement::HabenKnt:
      z.HabenKnt = schneide(grossSchreiben(t), 10);
      break;
    case Steuerelement::SollBetrag:
    case Steuerelement::HabenBetrag: {
      BetragFeld b;
      // An empty text leaves b empty, which clears the field; only a non-empty text that does not
      // parse is refused.
      if (!t.empty() && !(b = parseBetrag(t))) return "'" + t + "' ist kein gültiger Gleitkommawert";
      (feld == Steuerelement::SollBetrag ? z.SollBetrag : z.HabenBetrag) = b;
      break;
    }
    case Steuerelement::Datum: {
      DatumFeld d;
      if (!t.empty() && !(d = parseDatum(t))) return "'" + t + "' ist kein gültiges Datum";
      z.Datum = d;
      break;
    }
    case Steuerelement::Anr: {
      // The text must fit int16_t: "32767" is taken, while "40000" parses but fails the range
      // check and gets the integer message.
      const auto n = parseGanzzahl(t);
      if (t.empty()) z.Anr.reset();
      else if (n && *n >= INT16_MIN && *n <= INT16_MAX) z.Anr = static_cast<int16_t>(*n);
      else return "'" + t + "' ist kein gültiger Integerwert";
      break;
    }
    // Blanks in front belong to the text (a name after its colon begins with one).
    case Steuerelement::Beleg:
      // Takes the untrimmed input, unlike the fields above, which read the trimmed t.
      z.Beleg = text(eingabe, 8);
      break;
    case Steuerelement::Buchtext:
      z.Buchtext = text(eingabe, 50);
      break;
    default:
      break;
  }
  return std::nullopt;
}

// The fresh line is only a target: since a refusal returns before assigning, the message is the
// same one the real line would give.
std::optional<std::string> eingabeFehler(Steuerelement feld, std::string_view text) {
  JournalZeile z;
  return setzeEingabe(z, feld, text);
}

// An empty rest passes all_of and counts as a button: "" and "12" give true, "R-4711" or "-5" give
// false.
bool belegTasteIstKnopf(std::string_view rest) {
  const std::string t = trimme(rest);
  return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Buchen::nimmText(Steuerelement feld, std::string_view text) {
  // On refusal the message is shown and the line keeps its old value for that field.
  if (auto meldung = setzeEingabe(zeile_, feld, text)) {
    meldungsbox(*meldung);
    return false;
  }
  return true;
}

// The exit handler runs even when the text was refused, so the window shows the line as it now
// stands; fields outside kFelder get no handler.
bool Buchen::gibEin(Steuerelement feld, std::string_view text) {
  const bool genommen = nimmText(feld, text);
  if (feld == Steuerelement::SollBetrag) SollBetragExit();
  else if (feld == Steuerelement::HabenBetrag) HabenBetragExit();
  else if (istEingabefeld(feld)) SollKntExit();
  return genommen;
}

}  // namespace lx
