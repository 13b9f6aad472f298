/*
 * Lets the user browse and edit the chart of accounts through konten_, a copy of the chart, with
 * the cursor pos_ as an index into that copy. Editing is a small state machine. einfuegen and
 * bearbeiten fill puffer_ and leave browsing; setzeFeld checks one field and stores it in puffer_;
 * poste writes the record in a transaction, reloads the copy and returns to browsing. Before each
 * move, beendeBearbeitung closes an open edit, saving it when it was changed. Moves report the
 * current account through melde, and deleting first asks the journal whether the account is used.
 */
#include "views/kontoplanansicht.h"

#include <algorithm>

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/text.h"
#include "views/journalansicht.h"

namespace lx {
namespace {

std::string ohneBlankAmEnde(std::string_view t) {
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return std::string(t);
}

constexpr const char* kErlaubteSaetze = "erlaubt sind 0 bis 100 mit höchstens zwei Nachkommastellen (etwa 4,9).";

// Blank input clears the field; otherwise the value must fit int16, so "40000" throws.
KleinFeld kleineZahl(std::string_view text) {
  const std::string t = trimme(text);
  if (t.empty()) return std::nullopt;
  const auto z = parseGanzzahl(t);
  if (!z || *z < INT16_MIN || *z > INT16_MAX) throw Fehler("\"" + t + "\" ist keine gültige ganze Zahl.");
  return static_cast<int16_t>(*z);
}

const char* feldName(KontoplanAnsicht::Feld f) {
  using F = KontoplanAnsicht::Feld;
  switch (f) {
    case F::Knr: return "Knr";
    case F::Typ: return "Typ";
    case F::Name: return "Name";
    case F::UstKnt: return "UstKnt";
    case F::UstP: return "UstP";
    case F::Saldo: return "Saldo";
    case F::Budget: return "Budget";
    case F::Gruppe: return "Gruppe";
    case F::LastAnr: return "LastAnr";
    case F::Seite: return "Seite";
  }
  return "";
}

bool enthaeltBlank(const std::string& t) { return t.find(' ') != std::string::npos; }

}  // namespace

const std::vector<std::string>& KontoplanAnsicht::typen() {
  // setzeFeld accepts exactly these strings for Typ, besides an empty one.
  static const std::vector<std::string> t = {"B", "K", "U", "A", "E", "X", ":", "b", "k", "u", "a", "e", "x"};
  return t;
}

KontoplanAnsicht::KontoplanAnsicht(Buecher& b, std::filesystem::path verzeichnis, JournalAnsicht& journal,
                                   Rueckfrage& r)
    : b_(b), verzeichnis_(std::move(verzeichnis)), journal_(journal), r_(r) {
  lade();
}

void KontoplanAnsicht::lade() { konten_ = b_.kontenplan().alle(); }

void KontoplanAnsicht::melde() {
  // Reports only when a listener is set and the cursor stands on an account.
  if (nachBewegung && aktuell()) nachBewegung(*aktuell());
}

void KontoplanAnsicht::neuLesen() {
  const std::string knr = aktuell() ? aktuell()->Knr : std::string();
  lade();
  // The lookup relies on konten_ being in ascending Knr order. An account that has vanished leaves
  // the cursor on the next higher number, clamped to the last row; an empty chart gives 0.
  const auto it = std::lower_bound(konten_.begin(), konten_.end(), knr,
                                   [](const Konto& k, const std::string& n) { return k.Knr < n; });
  pos_ = std::min<int64_t>(it - konten_.begin(), std::max<int64_t>(0, static_cast<int64_t>(konten_.size()) - 1));
}

int64_t KontoplanAnsicht::zeilenAnzahl() const {
  return static_cast<int64_t>(konten_.size()) + (zustand_ == Zustand::Einfuegen ? 1 : 0);
}

Konto KontoplanAnsicht::zeile(int64_t row) const {
  // Example: inserting at pos_ 2 shows puffer_ in row 2 and konten_[2] in row 3. While editing,
  // row pos_ shows puffer_ instead of the stored account.
  if (zustand_ != Zustand::Blaettern && row == pos_) return puffer_;
  if (zustand_ == Zustand::Einfuegen && row > pos_) --row;
  if (row < 0 || row >= static_cast<int64_t>(konten_.size()))
    throw Fehler("Die Kontoplanzeile " + std::to_string(row + 1) + " gibt es nicht.");
  return konten_[row];
}

const Konto* KontoplanAnsicht::aktuell() const {
  return pos_ >= 0 && pos_ < static_cast<int64_t>(konten_.size()) ? &konten_[pos_] : nullptr;
}

bool KontoplanAnsicht::geheZu(int64_t row) {
  // A changed edit that cannot be saved blocks the move, and the cursor stays.
  if (!beendeBearbeitung() || konten_.empty()) return false;
  pos_ = std::clamp<int64_t>(row, 0, static_cast<int64_t>(konten_.size()) - 1);
  melde();
  return true;
}

bool KontoplanAnsicht::geheZuKnr(std::string_view knr) {
  if (!beendeBearbeitung()) return false;
  const auto it = std::find_if(konten_.begin(), konten_.end(), [&](const Konto& k) { return k.Knr == knr; });
  if (it == konten_.end()) return false;
  pos_ = it - konten_.begin();
  melde();
  return true;
}

// Saldo and LastAnr are never set by hand; the other locks are set by bearbeiten and cleared on
// leaving the edit.
bool KontoplanAnsicht::feldGesperrt(Feld f) const {
  switch (f) {
    case Feld::Saldo:
    case Feld::LastAnr: return true;
    case Feld::Knr: return knrGesperrt_;
    case Feld::Typ:
    case Feld::UstKnt:
    case Feld::UstP: return ustGesperrt_;
    default: return false;
  }
}

void KontoplanAnsicht::setzeFeld(Feld f, std::string_view text) {
  // The checks run in order: state, lock, control characters, UTF-8. Any failure throws before
  // puffer_ is touched.
  if (zustand_ == Zustand::Blaettern)
    throw Fehler("Der Kontoplan wird nur nach \"E&infügen\" oder \"&EDIT\" geändert.");
  if (feldGesperrt(f)) throw Fehler(std::string("Das Feld ") + feldName(f) + " kann hier nicht geändert werden.");
  if (hatSteuerzeichen(text)) throw Fehler(steuerzeichenMeldung(feldName(f)));
  if (!istUtf8(text)) throw Fehler(keinUtf8Meldung(feldName(f)));
  Konto& k = puffer_;
  switch (f) {
    case Feld::Knr:
    case Feld::UstKnt: {
      // Only trailing blanks are cut; leading or inner blanks remain and are warned about in ok().
      // The 10-character limit counts characters the way zeichenAnzahl does.
      const std::string t = grossSchreiben(ohneBlankAmEnde(text));
      if (zeichenAnzahl(t) > 10)
        throw Fehler(std::string(f == Feld::Knr ? "Eine Kontonummer" : "Ein UST-Konto") +
                     " hat höchstens 10 Zeichen.");
      (f == Feld::Knr ? k.Knr : k.UstKnt) = t;
      break;
    }
    case Feld::Typ: {
      // Only the types of the drop-down; empty leaves the type open, as on a new record.
      const std::string t = trimme(text);
      if (!t.empty() && std::find(typen().begin(), typen().end(), t) == typen().end()) {
        std::string liste;
        for (const std::string& erlaubt : typen()) liste += " " + erlaubt;
        throw Fehler("Der Kontotyp \"" + t + "\" ist nicht erlaubt; erlaubt sind:" + liste + ".");
      }
      k.Typ = t;
      break;
    }
    // Name and Gruppe are cut to 60 and 4 without an error.
    case Feld::Name: k.Name = schneide(ohneBlankAmEnde(text), 60); break;
    case Feld::Gruppe: k.Gruppe = schneide(ohneBlankAmEnde(text), 4); break;
    case Feld::UstP: {
      const std::string t = trimme(text);
      if (t.empty()) {
        k.UstP.reset();
        break;
      }
      const std::optional<Steuersatz> p = parseSteuersatz(t);
      if (!p) throw Fehler("\"" + t + "\" ist kein gültiger UST-Satz: " + kErlaubteSaetze);
      if (*p < 0 || *p > 100) throw Fehler("Der UST-Satz " + formatiere(*p) + " % ist nicht möglich: " + kErlaubteSaetze);
      k.UstP = p;
      break;
    }
    case Feld::Seite: k.Seite = kleineZahl(text); break;
    case Feld::Budget: {
      const std::string t = trimme(text);
      if (t.empty()) {
        k.Budget = std::nullopt;
      } else {
        const auto b = parseBetrag(t);
        if (!b) throw Fehler("\"" + t + "\" ist kein gültiger Betrag.");
        if (!imBetragsrahmen(*b)) throw Fehler("Ein Budget über " + std::string(kGroessterBetragText) + " ist nicht erlaubt.");
        k.Budget = schneideAufCent(*b);
      }
      break;
    }
    case Feld::Saldo:
    case Feld::LastAnr: break;
  }
  // Set after any accepted field, even an unchanged one, so beendeBearbeitung will save.
  geaendert_ = true;
}

void KontoplanAnsicht::einfuegen() {
  if (!beendeBearbeitung()) return;
  // An empty altKnr_ marks the record as new for poste.
  puffer_ = Konto{};
  altKnr_.clear();
  zustand_ = Zustand::Einfuegen;
  geaendert_ = false;
  // On an empty chart the new record becomes row 0; otherwise it appears at the cursor and pushes
  // the current account one row down.
  if (konten_.empty()) pos_ = 0;
}

void KontoplanAnsicht::bearbeiten() {
  if (!beendeBearbeitung() || !aktuell()) return;
  // The prefix move can land on another account whose number begins with the same text; geheZuKnr
  // below then looks for the number itself.
  setzeSuchwort(aktuell()->Knr);
  if (!aktuell()) return;
  const Konto& k = *aktuell();
  // Example: a stored Saldo of 0 locks only Knr. Any other Saldo also locks Typ, UstKnt and UstP
  // and sounds the warning tone. No Saldo locks nothing.
  if (k.Saldo) {
    r_.meldung(" !! VORSICHT Konto ist in Verwendung ! Typ und UST Änderungen nur bei SALDO=0");
    knrGesperrt_ = true;
    if (!k.Saldo->istNull()) {
      ustGesperrt_ = true;
      if (warnton) warnton();
    }
  }
  geheZuKnr(suchwort_);
  puffer_ = *aktuell();
  // altKnr_ keeps the stored number, so aendern finds the record even if Knr is changed.
  altKnr_ = puffer_.Knr;
  zustand_ = Zustand::Bearbeiten;
  geaendert_ = false;
}

void KontoplanAnsicht::verwirf() {
  zustand_ = Zustand::Blaettern;
  geaendert_ = false;
  knrGesperrt_ = ustGesperrt_ = false;
}

void KontoplanAnsicht::abbrechen() {
  if (zustand_ == Zustand::Blaettern) return;
  verwirf();
  nachSpeichernOderAbbruch();
}

bool KontoplanAnsicht::ok() {
  if (zustand_ == Zustand::Blaettern) return false;
  if (!poste()) return false;
  const Konto& k = puffer_;
  // These warnings come after the save and do not undo it.
  if (k.Gruppe.empty()) r_.meldung("VORSICHT: Gruppe ist leer!");
  // The booking checks refuse such an account: without a VAT account its VAT would be lost.
  const char typ = k.Typ.empty() ? '\0' : k.Typ[0];
  if ((typ == 'A' || typ == 'E' || typ == 'a' || typ == 'e') && k.UstP.value_or(0) != 0 && k.UstKnt.empty())
    r_.meldung("VORSICHT: EA-Konto mit UST-Satz, aber ohne UST-Konto! Buchungen auf dieses Konto werden abgelehnt.");
  if (enthaeltBlank(k.UstKnt) || enthaeltBlank(k.Knr))
    r_.meldung("Konto enthält Blank (Zwischenraum). Bitte entfernen!");
  return true;
}

bool KontoplanAnsicht::bevorSpeichern(Konto& k) {
  if (!k.UstKnt.empty()) {
    // The VAT accounts are read from the settings on each save and compared case-insensitively.
    const auto liste = ustKonten(IniDatei(verzeichnis_));
    if (std::none_of(liste.begin(), liste.end(), [&](const std::string& u) { return gleichOhneFall(u, k.UstKnt); })) {
      r_.meldung("UST-Konto ist falsch oder in \"Fenster/Einstellungen/Ust-Konten\" nicht eingestellt.");
      return false;
    }
  }
  if (!k.LastAnr) k.LastAnr = 0;
  const char t = k.Typ.empty() ? '\0' : k.Typ[0];
  if (t == 'A' || t == 'E' || t == 'a' || t == 'e') return true;
  // Example: an account of type "B" with UstP 7 but no UstKnt reaches the question. Declining
  // cancels the save; accepting clears both VAT fields.
  if (k.UstKnt.empty() && !k.UstP) return true;
  if (!r_.frage(Frage::UstEintraegeLoeschen, "Ust Konto nur bei EA-Konten erlaubt. Ust Einträge löschen ?")) return false;
  k.UstKnt.clear();
  k.UstP.reset();
  return true;
}

bool KontoplanAnsicht::poste() {
  // Works on a copy, so a refused or failed save leaves puffer_ and the edit state as they were.
  Konto k = puffer_;
  // An empty Knr passes only when editing a record that already had none, like the placeholder
  // that loeschen inserts.
  if (k.Knr.empty() && (zustand_ == Zustand::Einfuegen || !altKnr_.empty())) {
    r_.meldung("Die Kontonummer fehlt.");
    return false;
  }
  if (!bevorSpeichern(k)) return false;
  try {
    // bestaetige is reached only when the insert or change did not throw; a Fehler is shown and
    // the edit stays open.
    Buecher::Transaktion t(b_);
    if (zustand_ == Zustand::Einfuegen)
      b_.kontenplan().einfuegen(k);
    else
      b_.kontenplan().aendern(altKnr_, k);
    t.bestaetige();
  } catch (const Fehler& f) {
    r_.meldung(f.what());
    return false;
  }
  puffer_ = k;
  verwirf();
  lade();
  // The saved record is found again by its new number; if it is not found, the cursor goes to row
  // 0.
  const auto it = std::find_if(konten_.begin(), konten_.end(), [&](const Konto& x) { return x.Knr == k.Knr; });
  pos_ = it == konten_.end() ? 0 : it - konten_.begin();
  nachSpeichernOderAbbruch();
  return true;
}

void KontoplanAnsicht::nachSpeichernOderAbbruch() {
  knrGesperrt_ = ustGesperrt_ = false;
  if (!suchwort_.empty()) geheZuKnr(suchwort_);
  melde();
}

bool KontoplanAnsicht::beendeBearbeitung() {
  if (zustand_ == Zustand::Blaettern) return true;
  // A failed save returns false and keeps the edit open, so the caller does not move.
  if (geaendert_) return poste();
  abbrechen();
  return true;
}

bool KontoplanAnsicht::loeschen() {
  if (zustand_ == Zustand::Einfuegen) {
    abbrechen();
    return false;
  }
  // Any open edit is dropped without saving.
  verwirf();
  if (!aktuell()) return false;
  const std::string knr = aktuell()->Knr;
  // An empty number names no account of the journal (empty fields are no reference).
  if (!knr.empty() && journal_.findeKonto(knr)) {
    if (nachJournalsuche) nachJournalsuche();
    r_.meldung("Konto wird verwendet");
    return false;
  }
  if (!r_.frage(Frage::KontoLoeschen, "Konto löschen ? ")) return false;
  {
    Buecher::Transaktion t(b_);
    b_.kontenplan().loeschen(knr);
    // Deleting the last account inserts an empty placeholder in the same transaction, with LastAnr
    // set to 0 by bevorSpeichern.
    if (b_.kontenplan().anzahl() == 0) {  // the chart is never empty
      Konto leer;
      bevorSpeichern(leer);
      b_.kontenplan().einfuegen(leer);
    }
    t.bestaetige();
  }
  lade();
  // A cursor on the former last row moves to the new last row.
  pos_ = std::min<int64_t>(pos_, static_cast<int64_t>(konten_.size()) - 1);
  melde();
  return true;
}

bool KontoplanAnsicht::schutzwechsel() {
  if (!beendeBearbeitung() || !aktuell()) return false;
  setzeSuchwort(aktuell()->Knr);
  puffer_ = *aktuell();
  altKnr_ = puffer_.Knr;
  zustand_ = Zustand::Bearbeiten;
  const std::string& t = puffer_.Typ;
  // Example: Typ "A" becomes "a", and "a" becomes "A"; an empty type stays empty. The type is set
  // directly here, without setzeFeld and its locks.
  const bool gross = !t.empty() && t[0] >= 'A' && t[0] <= 'Z';
  puffer_.Typ = gross ? kleinSchreiben(t) : grossSchreiben(t);
  geaendert_ = true;
  // A failed save is cancelled, so no edit stays open.
  if (poste()) return true;
  abbrechen();
  return false;
}

void KontoplanAnsicht::setzeSuchwort(std::string_view text) {
  suchwort_ = grossSchreiben(text);
  if (!beendeBearbeitung() || konten_.empty()) return;
  // A prefix match wins. Only without one is the word sought inside numbers and names, from the
  // next-to-last account backwards; with no match the cursor goes to row 0.
  const auto anfang = std::find_if(konten_.begin(), konten_.end(),
                                   [&](const Konto& k) { return beginntMitOhneFall(k.Knr, suchwort_); });
  if (anfang != konten_.end()) {
    pos_ = anfang - konten_.begin();
  } else {
    pos_ = 0;
    for (int64_t i = static_cast<int64_t>(konten_.size()) - 2; i >= 0; --i) {
      if (grossSchreiben(konten_[i].Knr).find(suchwort_) != std::string::npos ||
          grossSchreiben(konten_[i].Name).find(suchwort_) != std::string::npos) {
        pos_ = i;
        break;
      }
    }
  }
  melde();
}

void KontoplanAnsicht::verlassen() { setzeSuchwort(""); }

void KontoplanAnsicht::zumLetzten() {
  if (zustand_ != Zustand::Blaettern || konten_.empty()) return;
  pos_ = static_cast<int64_t>(konten_.size()) - 1;
  melde();
}

Kontoplandruck KontoplanAnsicht::drucke(std::string_view mandant, const Druckzeit& zeit) {
  const int modus = druckModus;
  druckModus = 0;
  Kontoplandruck d = kontoplanDruck(b_.kontenplan(), modus, mandant, zeit);
  // After printing, the copy is reloaded and the cursor ends on the last account, as after the
  // group sums.
  lade();
  zumLetzten();
  return d;
}

Berichtsseite KontoplanAnsicht::gruppensummen(std::string_view mandant, std::string_view pfad, const Druckzeit& zeit) {
  Berichtsseite s = gruppensummenDruck(b_.kontenplan(), mandant, pfad, zeit);
  lade();
  zumLetzten();
  return s;
}

}  // namespace lx
