// Creation and destruction of the booking window, moving the current line, and the
// transaction frame of the operations.
#include "booking/buchen.h"

#include <utility>

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/text.h"
#include "booking/vorlagen.h"
#include "booking/zeilenregeln.h"

namespace lx {

struct Buchen::Stand {
  JournalZeile zeile, gespeichert;
  int64_t pos;
  BuchenWerte w;
  Steuerelement fokus;
};

Buchen::Buchen(Buecher& b, IniDatei& ini, Rueckfrage& r, BuchenNachbarn& n)
    : b_(b), ini_(ini), r_(r), n_(n), heute_([] { return Datum::heute(); }) {}

Buchen::Stand Buchen::sichere() const { return {zeile_, gespeichert_, pos_, w_, fokus_}; }

void Buchen::stelleWiederHer(const Stand& s) {
  zeile_ = s.zeile;
  gespeichert_ = s.gespeichert;
  pos_ = s.pos;
  w_ = s.w;
  fokus_ = s.fokus;
}

bool Buchen::arbeitsgang(const std::function<bool()>& f) {
  if (tiefe_ > 0) return f();
  const Stand vorher = sichere();
  // Whatever the operation wrote into the chart (balances, statement numbers), committed or
  // rolled back, reaches the chart window as soon as the operation is over.
  const uint64_t planVorher = b_.kontenplan().aenderungen();
  const auto planGeaendert = [&] {
    if (b_.kontenplan().aenderungen() != planVorher) n_.kontoplanNeuLesen();
  };
  struct Tiefe {
    int& t;
    explicit Tiefe(int& x) : t(x) { ++t; }
    ~Tiefe() { --t; }
  };
  try {
    Buecher::Transaktion t(b_);
    bool erledigt;
    {
      Tiefe tiefe(tiefe_);
      erledigt = f();
    }
    if (erledigt) {
      // Stored before the commit: a crash in between leaves a document number unused, never
      // hands one out twice.
      const std::string warnung = merkeWerte();
      t.bestaetige();
      planGeaendert();
      if (!warnung.empty()) meldungsbox(warnung);
      return true;
    }
  } catch (...) {
    stelleWiederHer(vorher);
    planGeaendert();
    throw;
  }
  // Refused: the books are as before; the window keeps the entries and the message it shows,
  // and the line is written again by the next save.
  if (pos_ != vorher.pos) stelleWiederHer(vorher);
  gespeichert_ = vorher.gespeichert;
  planGeaendert();
  return false;
}

std::string Buchen::merkeWerte() {
  if (gemerkt_.BelegNR == w_.BelegNR && gemerkt_.AnrNr == w_.AnrNr && gemerkt_.BelegTX == w_.BelegTX &&
      gemerkt_.BelegALT == w_.BelegALT)
    return {};
  try {
    setzeBelegTx(ini_, w_.BelegTX);
    setzeBelegAlt(ini_, w_.BelegALT);
    setzeBelegNr(ini_, w_.BelegNR);
    setzeAnrNr(ini_, w_.AnrNr);
  } catch (const Fehler& f) {
    // A document number that is not stored would be handed out again ("+") by the next start:
    // the posting that raised it does not happen. The other values are only remembered input.
    if (w_.BelegNR != gemerkt_.BelegNR)
      throw Fehler("Die Buchung wird nicht ausgeführt: die Belegnummer " + std::to_string(w_.BelegNR) +
                   " kann nicht in der Einstellungsdatei gespeichert werden und würde sonst ein zweites Mal "
                   "vergeben. " + f.what());
    if (einstellungenGewarnt_) return {};
    einstellungenGewarnt_ = true;
    return "WARNUNG: Die Buchungsdaten sind gespeichert, aber die Einstellungsdatei kann nicht geschrieben "
           "werden; Belegnummer und Auszugsnummer werden erst gemerkt, wenn sie wieder beschreibbar ist. " +
           std::string(f.what());
  }
  gemerkt_ = {w_.BelegNR, w_.AnrNr, w_.BelegTX, w_.BelegALT};
  einstellungenGewarnt_ = false;
  return {};
}

void Buchen::speichere() {
  normalisiere(zeile_);
  if (pos_ < 1 || zeile_ == gespeichert_) return;
  // Every text that the window, lxcli or a tool puts into the line passes here on its way into
  // the journal. A control character would break the text reports and the CSV files: the field
  // keeps its stored text and the user is told; an old line that holds one may still be changed
  // in its other fields.
  const std::pair<const char*, std::string JournalZeile::*> texte[] = {
      {"SollKnt", &JournalZeile::SollKnt}, {"HabenKnt", &JournalZeile::HabenKnt},
      {"UstKnt", &JournalZeile::UstKnt},   {"Buchtext", &JournalZeile::Buchtext},
      {"Beleg", &JournalZeile::Beleg},
  };
  for (const auto& [name, feld] : texte) {
    const bool steuerzeichen = hatSteuerzeichen(zeile_.*feld);
    if (zeile_.*feld == gespeichert_.*feld || (!steuerzeichen && istUtf8(zeile_.*feld))) continue;
    zeile_.*feld = gespeichert_.*feld;
    meldungsbox(steuerzeichen ? steuerzeichenMeldung(name) : keinUtf8Meldung(name));
  }
  if (zeile_ == gespeichert_) return;
  if (!sofortSpeichern_ && tiefe_ == 0) return;
  b_.journal().schreibe(pos_, zeile_);
  gespeichert_ = zeile_;
}

void Buchen::gehe(int64_t position) {
  speichere();
  pos_ = position;
  zeile_ = gespeichert_ = b_.journal().lese(position);
}

std::string Buchen::aktuellesKonto() const {
  if (auto k = n_.aktuellesKonto()) return *k;
  const auto erstes = b_.kontenplan().findeAnfang("", false);
  return erstes ? erstes->Knr : std::string();
}

std::optional<Konto> Buchen::konto(const std::string& knr) const { return b_.kontenplan().finde(knr); }

void Buchen::meldungsbox(const std::string& text) { r_.meldung(text); }

void Buchen::setzeFokusWunsch(Steuerelement s) {
  fokus_ = s;
  n_.fokus(s);
}

void Buchen::FormCreate() {
  w_.einfuegung = false;
  w_.BelegTX = schneide(belegTx(ini_), 20);
  w_.AnrNr = anrNr(ini_);
  w_.BelegALT = schneide(belegAlt(ini_), 20);
  w_.BelegNR = belegNr(ini_);
  gemerkt_ = {w_.BelegNR, w_.AnrNr, w_.BelegTX, w_.BelegALT};
  w_.textdateikennung = schneide(textdateikennung(ini_), 3);
  setzeTextdateikennung(ini_, w_.textdateikennung);
  w_.datumGesichert = geschuetzt(ini_);

  w_.vorlagen = ladeVorlagen(b_.verzeichnis());

  Journal& j = b_.journal();
  if (j.anzahl() == 0) {
    JournalZeile neu;
    neu.SollKnt = neu.HabenKnt = aktuellesKonto();
    neu.Ok = kOkVorbereitet;
    neu.Datum = heute_();
    j.haengeAn(neu);
    gehe(1);
    bool verweigert = false;
    try {
      verweigert = !JournalMinusClick();
    } catch (const Fehler&) {
    }
    if (!verweigert) meldungsbox("Neue Buchhaltung angelegt");
  }
  if (pos_ < 1) gehe(1);
  if (zeile_.Ok == kOkEroeffnung) {
    JournalPlusClick();
    JournalMinusClick();
    try {
      JournalMinusClick();
    } catch (const Fehler&) {
    }
    meldungsbox(
        "Vorbereitete EBK-Buchungen mit \"Blauer-Pfeil-Taste-Runter\" (im Buchungsfenster) buchen.)");
  } else {
    gehe(j.anzahl());
  }
  // Back to the last posted line; the current line is the one after it.
  int64_t p = pos_;
  while (p >= 1 && zeile_.Ok != kOkGesichert && zeile_.Ok != kOkGebucht) {
    --p;
    if (p >= 1) gehe(p);
  }
  w_.datumVorgaenger = zeile_.Datum.value_or(Datum{});
  if (p >= 1) {
    // Books whose last line is posted get the prepared line they must end with.
    if (p == j.anzahl()) JournalEinfuegenClick(false);
    gehe(p + 1);
  }
  n_.zeigeBnr(zeile_.Bnr);
  // The checks run so that the message line and the colours describe the current line.
  SollKntExit();
  // Journal and ledger are checked once; no password is asked while the window is created.
  OkClick();
  w_.okTag = 1;
}

void Buchen::sichereZeile() {
  if (pos_ < 1 || pos_ > b_.journal().anzahl()) return;
  const bool sofort = sofortSpeichern_;
  sofortSpeichern_ = true;
  speichere();
  sofortSpeichern_ = sofort;
}

void Buchen::FormDestroy() {
  // The line being edited is kept, as the window posts its pending edit when it closes.
  sichereZeile();
  const std::string warnung = merkeWerte();
  if (!warnung.empty()) meldungsbox(warnung);
}

}  // namespace lx
