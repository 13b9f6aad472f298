/*
 * Fills the current journal line of a Buchen from the booking-window tools: booking text from
 * account names, amounts from a ledger line or a dropped text, euro conversion and its undo, the
 * swap of sides, and a backward account search. Each tool works on b.zeile() and b.werte(), then
 * sets the text colour or a focus wish or calls the field exit handlers of Buchen. The conversion
 * keeps the HABEN amount from before it in euroAlt, and both a repeated conversion and
 * Button1Click read that back. Kontosuche carries the term and the ran-off-start flag from one
 * search to the next.
 */
#include "booking/werkzeuge.h"

#include <utility>

#include "app/rueckfrage.h"
#include "booking/zeilenregeln.h"
#include "data/dateien.h"
#include "data/kontenplan.h"
#include "data/text.h"

namespace lx {

// --- booking text ---

Farbe buchtextFarbe(std::string_view text) { return zeichenAnzahl(text) > 45 ? Farbe::Gelb : Farbe::Aqua; }

std::string nachDemDoppelpunkt(std::string_view name) {
  const size_t p = name.find(':');
  // Only the first colon splits: "Bank: Giro: A" gives " Giro: A", with its leading blank.
  return std::string(p == std::string_view::npos ? name : name.substr(p + 1));
}

bool BuchtextEnter(Buchen& b, const Kontenplan& plan, bool autoinsert) {
  JournalZeile& z = b.zeile();
  const std::optional<Konto> soll = plan.finde(z.SollKnt);
  const std::optional<Konto> haben = plan.finde(z.HabenKnt);
  if (!soll || !haben) {
    z.Buchtext.clear();
    b.setzeFokusWunsch(Steuerelement::SollKnt);
    return false;
  }
  if (soll->Knr == haben->Knr) {
    z.Buchtext.clear();
  } else if (z.Buchtext.empty() && autoinsert) {
    // Only the inserted name loses its prefix: a text the user wrote is left as it is.
    const std::string& name = istEA(typVon(haben)) ? haben->Name : soll->Name;
    // Cut to 50 characters, the length of the Buchtext field.
    z.Buchtext = schneide(nachDemDoppelpunkt(name), 50);
  }
  // The colour is refreshed even when the text was left untouched.
  b.werte().farbeBuchtext = buchtextFarbe(z.Buchtext);
  return true;
}

void kontonameAlsBuchtext(Buchen& b, const Kontenplan& plan, bool haben) {
  const std::optional<Konto> k = plan.finde(haben ? b.zeile().HabenKnt : b.zeile().SollKnt);
  // An unknown account empties the text. Here the full name is used, prefix included.
  b.zeile().Buchtext = k ? schneide(k->Name, 50) : std::string();
  b.werte().farbeBuchtext = buchtextFarbe(b.zeile().Buchtext);
}

// --- amounts ---

void BetragPlusClick(Buchen& b, const KontenZeile& h) {
  JournalZeile& z = b.zeile();
  // Only a SOLL amount above 0 picks the SOLL side; 0, a negative or a missing amount takes the
  // HABEN amount, even an empty one.
  if (wert(h.SollBetrag) > Betrag{}) {
    b.setzeFokusWunsch(Steuerelement::SollBetrag);
    z.SollBetrag = h.SollBetrag;
  } else {
    b.setzeFokusWunsch(Steuerelement::HabenBetrag);
    z.HabenBetrag = h.HabenBetrag;
  }
  z.Buchtext = schneide(h.Buchtext, 50);
}

std::string abgelegterBetrag(std::string_view text) {
  std::string ohne;
  // Every point is removed, so "-1.234,56" parses as -1234,56 and is returned as its positive
  // value.
  for (char c : text)
    if (c != '.') ohne += c;
  const std::optional<Betrag> b = parseBetrag(ohne);
  if (!b) return std::string(text);
  return formatiere(*b < Betrag{} ? -*b : *b, BetragFormat::Allgemein);
}

void euroUmrechnung(Buchen& b, bool mal, std::string_view kurstext) {
  // The rate keeps all its decimals; only the product is rounded.
  const std::optional<Kurs> kurs = parseKurs(kurstext);
  if (!kurs) throw Fehler("\"" + std::string(kurstext) + "\" ist kein gültiger Gleitkommawert");
  // Checks run in this order: parse, then division by zero, then any rate not above 0.
  if (!mal && kurs->istNull()) throw Fehler("Gleitkommadivision durch Null");
  // A rate of 0 or below would turn the amount into nothing or into its opposite.
  if (!kurs->istPositiv())
    throw Fehler("Der Kurs \"" + std::string(kurstext) + "\" ist nicht möglich: ein Umrechnungskurs ist größer als 0.");

  JournalZeile& z = b.zeile();
  BuchenWerte& w = b.werte();
  // Converted before: start again from the amount before the first conversion. The result is
  // worked out first, so that a refused conversion changes nothing.
  const Betrag ausgang = w.euroAlt.istNull() ? wert(z.HabenBetrag) : w.euroAlt;
  const std::optional<Betrag> produkt = mal ? malKurs(ausgang, *kurs) : durchKurs(ausgang, *kurs);
  const Betrag ergebnis = produkt ? schneideAufCent(*produkt) : Betrag{};
  // A missing product or a result outside the amount range throws here, before any field has
  // changed.
  if (!produkt || !imBetragsrahmen(ergebnis))
    throw Fehler("Mit dem Kurs \"" + std::string(kurstext) + "\" wäre der umgerechnete Betrag größer als " +
                 std::string(kGroessterBetragText) + "; bitte den Kurs prüfen. Die Umrechnung unterbleibt.");
  if (!w.euroAlt.istNull()) {
    // A repeat puts back the original amount and leaves the note and the text as they were.
    z.HabenBetrag = w.euroAlt;
  } else {
    w.euroAlt = wert(z.HabenBetrag);
    const std::string haben = formatiere(wert(z.HabenBetrag), BetragFormat::Einfach);
    // Different amounts give a note with both, joined by "eu" for multiply or "ös" for divide;
    // equal ones give only the HABEN amount in brackets.
    if (wert(z.SollBetrag) != wert(z.HabenBetrag))
      w.originalBetrag = "[" + formatiere(wert(z.SollBetrag), BetragFormat::Einfach) + (mal ? "eu" : "ös") + haben + "]";
    else
      w.originalBetrag = "[" + haben + "]";
    w.originalBetrag = schneide(w.originalBetrag, 20);
    // The note goes in front, so cutting to 50 characters loses the end of the user's own text.
    z.Buchtext = schneide(w.originalBetrag + " " + z.Buchtext, 50);
  }
  z.HabenBetrag = ergebnis;
  b.HabenBetragExit();
}

void Button1Click(Buchen& b) {
  // Nothing converted, nothing to undo. euroAlt is kept, so a later conversion still starts from
  // it.
  if (b.werte().euroAlt.istNull()) return;
  b.zeile().HabenBetrag = b.werte().euroAlt;
  b.HabenBetragExit();
}

// --- swap ---

void KontoWechselClick(Buchen& b) {
  JournalZeile& z = b.zeile();
  std::swap(z.SollKnt, z.HabenKnt);
  std::swap(z.SollBetrag, z.HabenBetrag);
  // Leaving an amount field runs its exit; entering one forgets the conversion.
  if (b.fokus() == Steuerelement::SollBetrag) {
    b.SollBetragExit();
    b.setzeFokusWunsch(Steuerelement::HabenBetrag);
    b.SollBetragEnter();
  }
  if (b.fokus() == Steuerelement::HabenBetrag) {
    b.HabenBetragExit();
    b.setzeFokusWunsch(Steuerelement::SollBetrag);
    b.SollBetragEnter();
  }
  // The account checks run after every swap, whatever field has the focus.
  b.SollKntExit();
}

// --- account search ---

void setzeSuchbegriff(Kontosuche& s, std::string_view begriff) {
  // The term is kept in upper case to match the upper-cased names and numbers in sucheKonto. A new
  // term clears vorAnfang, so the next search starts at the row it is given.
  s.begriff = schneide(grossSchreiben(begriff), 20);
  s.vorAnfang = false;
}

void beginneKontosuche(Kontosuche& s, Rueckfrage& r) {
  const std::optional<std::string> antwort = r.eingabe(Eingabe::Suchbegriff, "Sollkonto", "Suchbegriff", s.begriff);
  // A cancelled box (nullopt) keeps the old term but still clears vorAnfang.
  setzeSuchbegriff(s, antwort.value_or(s.begriff));
}

Kontotreffer sucheKonto(Kontosuche& s, int64_t anzahl, const std::function<Konto(int64_t)>& konto, int64_t ab,
                        Rueckfrage& r) {
  if (s.vorAnfang) {
    // After a failed search, the next one wraps around to the end of the chart.
    ab = anzahl;
    r.meldung("Dateiende");
  }
  // min clamps an ab beyond the chart. With anzahl 10 and ab 4, rows 3, 2, 1 and 0 are tested; an
  // ab of 0 tests nothing.
  for (int64_t i = std::min(ab, anzahl) - 1; i >= 0; --i) {
    const Konto k = konto(i);
    if (grossSchreiben(k.Name).find(s.begriff) != std::string::npos ||
        grossSchreiben(k.Knr).find(s.begriff) != std::string::npos) {
      s.vorAnfang = false;
      return {i, true};
    }
  }
  // Sets the flag so that the next call wraps; the cursor is left on row 0.
  s.vorAnfang = true;
  r.meldung("\"" + s.begriff + "\" im Kontoplan nicht gefunden. Suche an JOURNAL übergeben.");
  return {0, false};
}

void uebernimmKonto(Buchen& b, const std::string& knr) {
  // With the focus in neither account field, the account is not used.
  if (b.fokus() == Steuerelement::SollKnt) b.zeile().SollKnt = knr;
  else if (b.fokus() == Steuerelement::HabenKnt) b.zeile().HabenKnt = knr;
}

}  // namespace lx
