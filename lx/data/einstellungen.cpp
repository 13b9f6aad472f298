/*
 * Gives typed read and write access to the settings file through IniDatei, taking each key's
 * section, name, default, limits and form from its Schluessel. Readers fall back on the key's
 * default, and integers also fall back on it when the stored value lies outside the key's range;
 * texts are cut to the key's length on read and on write. gepruefterWert is a separate check that
 * turns a typed value into the form the file holds, throwing Fehler with a German message.
 */
#include "data/einstellungen.h"

#include "data/betrag.h"
#include "data/dateien.h"
#include "data/text.h"

namespace lx {
namespace e = einstellung;

namespace {

std::string text(const IniDatei& ini, const Schluessel& s) {
  std::string wert = ini.liesText(s.sektion, s.name, s.vorgabe);
  return s.hoechstens ? schneide(wert, s.hoechstens) : wert;
}

void setzeText(IniDatei& ini, const Schluessel& s, std::string_view wert) {
  ini.schreibeText(s.sektion, s.name, s.hoechstens ? schneide(wert, s.hoechstens) : std::string(wert));
}

int ganzzahl(const IniDatei& ini, const Schluessel& s) {
  // The default text is parsed and dereferenced, so every Ganzzahl key needs a numeric default. A
  // stored value outside the range reads as the default: an AnrNR of 40000 exceeds INT16_MAX and
  // reads as 0.
  const int vorgabe = static_cast<int>(*parseGanzzahl(s.vorgabe));
  const int wert = ini.liesGanzzahl(s.sektion, s.name, vorgabe);
  return wert < s.kleinste || wert > s.groesste ? vorgabe : wert;
}

bool flag(const IniDatei& ini, const Schluessel& s) {
  // The default counts as set only when it is exactly "1".
  return ini.liesFlag(s.sektion, s.name, s.vorgabe == "1");
}

Datum datum(const IniDatei& ini, const Schluessel& s) {
  // The default date is parsed and dereferenced: Buchung1's "30.12.1899" gives day 0, and
  // Geschuetzt's "31.12.1899" gives day 1.
  return ini.liesDatum(s.sektion, s.name, *parseDatum(s.vorgabe));
}

}  // namespace

// Each form both checks and normalizes, so what gets written is what the readers expect back.
std::string gepruefterWert(const Schluessel& s, std::string_view wert) {
  const std::string w(wert);
  switch (s.form) {
    case Form::Ganzzahl: {
      const auto z = parseGanzzahl(w);
      if (!z) throw Fehler("\"" + w + "\" ist keine ganze Zahl.");
      if (*z < s.kleinste || *z > s.groesste)
        throw Fehler("\"" + w + "\" ist für " + std::string(s.name) + " nicht möglich: erlaubt sind " +
                     std::to_string(s.kleinste) + " bis " + std::to_string(s.groesste) + ".");
      // Rebuilt from the parsed number, not the input, so the file gets the canonical digits.
      return std::to_string(*z);
    }
    case Form::Flag:
      if (w != "0" && w != "1") throw Fehler("Ein Schalter nimmt nur 1 (ja) oder 0 (nein).");
      return w;
    case Form::Datum: {
      const auto d = parseDatum(w);
      if (!d) throw Fehler("\"" + w + "\" ist kein Datum der Form TT.MM.JJJJ.");
      // Stored in the long form: "1.2.25" becomes "01.02.2025".
      return formatiere(*d);
    }
    case Form::Kurs: {
      const auto k = parseBetrag(w);
      // A rate must parse as an amount above zero; the typed text is kept, not the parsed amount.
      if (!k || *k <= Betrag{})
        throw Fehler("\"" + w + "\" ist kein Kurs: erwartet wird eine Zahl größer als 0 mit Dezimalkomma, "
                     "zum Beispiel 13,7603.");
      return trimme(w);
    }
    case Form::Text:
      return s.hoechstens ? schneide(w, s.hoechstens) : w;
    // Sections read as a whole, and passwords, pass unchanged.
    case Form::Liste:
    case Form::Zuordnung:
    case Form::Passwort:
      break;
  }
  return w;
}

bool autoinsert(const IniDatei& ini) { return flag(ini, e::kAutoinsert); }
// Flag, integer and date setters write through IniDatei's typed writers; only the text setters cut
// to the key's length.
void setzeAutoinsert(IniDatei& ini, bool wert) {
  ini.schreibeFlag(e::kAutoinsert.sektion, e::kAutoinsert.name, wert);
}
bool monatsberechnung(const IniDatei& ini) { return flag(ini, e::kMonatsberechnung); }
bool uebersichtBeimStart(const IniDatei& ini) { return flag(ini, e::kUebersichtBeimStart); }
void setzeUebersichtBeimStart(IniDatei& ini, bool wert) {
  ini.schreibeFlag(e::kUebersichtBeimStart.sektion, e::kUebersichtBeimStart.name, wert);
}
void setzeMonatsberechnung(IniDatei& ini, bool wert) {
  ini.schreibeFlag(e::kMonatsberechnung.sektion, e::kMonatsberechnung.name, wert);
}
std::string programmpfad(const IniDatei& ini) { return text(ini, e::kProgrammpfad); }
void setzeProgrammpfad(IniDatei& ini, std::string_view wert) {
  setzeText(ini, e::kProgrammpfad, wert);
}
int igProzent(const IniDatei& ini) { return ganzzahl(ini, e::kIgProzent); }
void setzeIgProzent(IniDatei& ini, int wert) {
  ini.schreibeGanzzahl(e::kIgProzent.sektion, e::kIgProzent.name, wert);
}

bool strengesDatum(const IniDatei& ini) { return flag(ini, e::kStrengesDatum); }
void setzeStrengesDatum(IniDatei& ini, bool wert) {
  ini.schreibeFlag(e::kStrengesDatum.sektion, e::kStrengesDatum.name, wert);
}
Datum buchung1(const IniDatei& ini) { return datum(ini, e::kBuchung1); }
void setzeBuchung1(IniDatei& ini, Datum wert) {
  ini.schreibeDatum(e::kBuchung1.sektion, e::kBuchung1.name, wert);
}
Datum geschuetzt(const IniDatei& ini) { return datum(ini, e::kGeschuetzt); }
void setzeGeschuetzt(IniDatei& ini, Datum wert) {
  ini.schreibeDatum(e::kGeschuetzt.sektion, e::kGeschuetzt.name, wert);
}

// Read without the length cut of text(), and with the caller's default, so the settings window can
// pass an empty one.
std::string mandantName(const IniDatei& ini, std::string_view vorgabe) {
  return ini.liesText(e::kMandantName.sektion, e::kMandantName.name, vorgabe);
}
void setzeMandantName(IniDatei& ini, std::string_view wert) {
  setzeText(ini, e::kMandantName, wert);
}

std::string steuernummer(const IniDatei& ini) {
  // Only blanks at the two ends are removed; inner blanks, "-" and "/" stay.
  std::string t = ini.liesText(e::kSteuernummer.sektion, e::kSteuernummer.name, "");
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  return t;
}
void setzeSteuernummer(IniDatei& ini, std::string_view wert) { setzeText(ini, e::kSteuernummer, wert); }

// Returns every entry of the section as it stands, one per account number; setzeU30Kennzahl writes
// a single account's field.
std::vector<IniEintrag> u30Kennzahlen(const IniDatei& ini) { return ini.liesSektion(e::kU30Kennzahlen.sektion); }
void setzeU30Kennzahl(IniDatei& ini, std::string_view knr, std::string_view kennzahl) {
  ini.schreibeText(e::kU30Kennzahlen.sektion, knr, kennzahl);
}

std::vector<std::string> ustKonten(const IniDatei& ini) {
  // The section is read as a list of values, not by key names.
  return ini.liesListe(e::kUstKonten.sektion);
}
void setzeUstKonten(IniDatei& ini, const std::vector<std::string>& konten) {
  ini.schreibeListe(e::kUstKonten.sektion, konten);
}

std::string zahllast(const IniDatei& ini) { return text(ini, e::kZahllast); }
void setzeZahllast(IniDatei& ini, std::string_view wert) { setzeText(ini, e::kZahllast, wert); }
std::string ueberschuss(const IniDatei& ini) { return text(ini, e::kUeberschuss); }
void setzeUeberschuss(IniDatei& ini, std::string_view wert) {
  setzeText(ini, e::kUeberschuss, wert);
}
std::string fiamVerrechnung(const IniDatei& ini) { return text(ini, e::kFiamVerrechnung); }
void setzeFiamVerrechnung(IniDatei& ini, std::string_view wert) {
  setzeText(ini, e::kFiamVerrechnung, wert);
}

std::string euroKurs(const IniDatei& ini) { return text(ini, e::kEuroKurs); }
void setzeEuroKurs(IniDatei& ini, std::string_view wert) { setzeText(ini, e::kEuroKurs, wert); }
std::string belegTx(const IniDatei& ini) { return text(ini, e::kBelegTx); }
void setzeBelegTx(IniDatei& ini, std::string_view wert) { setzeText(ini, e::kBelegTx, wert); }
int anrNr(const IniDatei& ini) { return ganzzahl(ini, e::kAnrNr); }
void setzeAnrNr(IniDatei& ini, int wert) {
  ini.schreibeGanzzahl(e::kAnrNr.sektion, e::kAnrNr.name, wert);
}
std::string belegAlt(const IniDatei& ini) { return text(ini, e::kBelegAlt); }
void setzeBelegAlt(IniDatei& ini, std::string_view wert) { setzeText(ini, e::kBelegAlt, wert); }
// A stored value outside 0 to 99999999 reads as 0.
int belegNr(const IniDatei& ini) { return ganzzahl(ini, e::kBelegNr); }
void setzeBelegNr(IniDatei& ini, int wert) {
  ini.schreibeGanzzahl(e::kBelegNr.sektion, e::kBelegNr.name, wert);
}
std::string textdateikennung(const IniDatei& ini) { return text(ini, e::kTextdateikennung); }
void setzeTextdateikennung(IniDatei& ini, std::string_view wert) {
  setzeText(ini, e::kTextdateikennung, wert);
}

std::string waehrungstext(const IniDatei& ini) { return text(ini, e::kWaehrungstext); }
void setzeWaehrungstext(IniDatei& ini, std::string_view wert) {
  setzeText(ini, e::kWaehrungstext, wert);
}
std::string kurs(const IniDatei& ini) { return text(ini, e::kKurs); }
void setzeKurs(IniDatei& ini, std::string_view wert) { setzeText(ini, e::kKurs, wert); }
bool multiplikation(const IniDatei& ini) { return flag(ini, e::kMultiplikation); }
void setzeMultiplikation(IniDatei& ini, bool wert) {
  ini.schreibeFlag(e::kMultiplikation.sektion, e::kMultiplikation.name, wert);
}

std::vector<IniEintrag> firmenkennungen(const IniDatei& ini) {
  return ini.liesSektion(e::kFirmenkennungen.sektion);
}
std::string firmenname(const IniDatei& ini, std::string_view kennung) {
  // The key is the caller's company code, not a fixed name; an unknown code gives the default
  // "EAR!".
  return ini.liesText(e::kFirmenkennungen.sektion, kennung, e::kFirmenkennungen.vorgabe);
}

std::string sicherungsordnerEinstellung(const IniDatei& ini) { return text(ini, e::kSicherungsordner); }
// The key keeps the full int range, so any stored integer is returned as it is.
int sicherungsanzahl(const IniDatei& ini) { return ganzzahl(ini, e::kSicherungsanzahl); }

}  // namespace lx
