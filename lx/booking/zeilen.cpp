// Inserting a prepared line before the current one, appending one at the end of the journal,
// and deleting the current line.
#include "app/rueckfrage.h"
#include "booking/buchen.h"
#include "booking/zeilenregeln.h"
#include "data/buecher.h"
#include "data/dateien.h"

namespace lx {

bool Buchen::JournalEinfuegenClick(bool einfuegeForm) {
  return arbeitsgang([&] { return fuegeEin(einfuegeForm); });
}

bool Buchen::fuegeEin(bool einfuegeForm) {
  w_.einfuegung = true;
  if (!zeile_.Bnr) {
    meldungsbox("Letzte Buchungszeile");
    return false;
  }
  if (!zeile_.SollBetrag) {
    meldungsbox("Bitte zuerst aktuelle Buchung eintragen oder Buchungszeile löschen (-)!");
    return false;
  }
  // The new line starts on the money or opening account of the current line.
  const std::optional<Konto> s = konto(zeile_.SollKnt), h = konto(zeile_.HabenKnt);
  const std::string st = s ? s->Typ : std::string(), ht = h ? h->Typ : std::string();
  std::string knr = zeile_.SollKnt;
  if (ht == "X")
    knr = zeile_.HabenKnt;
  else if (st == "X")
    knr = zeile_.SollKnt;
  else if (ht == "B" || ht == "K")
    knr = zeile_.HabenKnt;
  else if (st == "B" || st == "K")
    knr = zeile_.SollKnt;
  else if (ht == "U")
    knr = zeile_.HabenKnt;

  JournalZeile neu;
  neu.Datum = w_.datumVorgaenger;
  neu.SollKnt = neu.HabenKnt = knr;
  neu.Ok = kOkVorbereitet;
  const std::optional<Konto> gewaehlt = konto(knr);
  if (gewaehlt && gewaehlt->Typ == "B") neu.Anr = gewaehlt->LastAnr;
  normalisiere(neu);

  speichere();
  Journal& j = b_.journal();
  if (einfuegeForm) {
    neu.Bnr = -1;
    j.fuegeEinVor(pos_, neu);
  } else {
    j.haengeAn(neu);
    pos_ = j.anzahl();
  }
  zeile_ = gespeichert_ = neu;
  n_.zeigeBnr(static_cast<int32_t>(pos_ - 1));
  if (einfuegeForm) {
    SollKntExit();
    setzeFokusWunsch(Steuerelement::SollKnt);  // the inserted line is typed from its SOLL account
    meldungsbox(
        "Neue Buchungszeile wurde eingefügt. Wie gewohnt buchen.\n"
        "Wurde EINFÜGEN versehentlich geklickt, dann verwende BUCHUNGSZEILE-LÖSCHEN.");
  }
  return true;
}

void Buchen::zeilenEingefuegt(int64_t erste) {
  w_.einfuegung = true;
  if (pos_ >= erste) pos_ = erste;
  zeile_ = gespeichert_ = b_.journal().lese(pos_);
  SollKntExit();
  n_.journalNeuLesen();
}

bool Buchen::JournalLoeschenClick() {
  if (zeile_.Bnr.value_or(0) == 0) {
    meldungsbox("Letzte Buchungszeile kann nicht gelöscht werden!");
    return false;
  }
  // Taking back, posting again and deleting are one change of the books (and one entry of the
  // change log); what a refusal leaves after the taking back stays, as it did step by step.
  bool erledigt = false;
  arbeitsgang([&] {
    erledigt = loescheZeile();
    return true;
  });
  return erledigt;
}

bool Buchen::loescheZeile() {
  const int32_t n = *zeile_.Bnr;
  const int64_t p = pos_;
  // Take back the line before and post it again: this brings the books to the state in which
  // the line to delete is the current one, whatever it carried.
  JournalMinusClick();
  if (pos_ == p) {
    meldungsbox("Buchung " + std::to_string(n) +
                " kann nicht gelöscht werden, möglicherweise ist vorletzte Buchung geschützt! "
                "(Buchungsschutz aufheben!)");
    return false;
  }
  JournalPlusClick();
  if (pos_ != p) {
    meldungsbox("Diesen Fehler bitte Melden (BNR Löschen)");
    return false;
  }
  const bool loeschen = zeile_.Ok == kOkVorbereitet && r_.frage(Frage::BuchungszeileLoeschen, "Soll Buchungszeile wirklich GELÖSCHT ?");
  Journal& j = b_.journal();
  if (loeschen) {
    j.loesche(pos_);
    const bool amEnde = pos_ > j.anzahl();
    if (amEnde) pos_ = j.anzahl();
    zeile_ = gespeichert_ = j.lese(pos_);
    // The end of the journal was passed: the line before gets a prepared line after it.
    if (amEnde && !fuegeEin(false)) throw Fehler("Am Ende des Journals konnte keine neue Zeile angehängt werden.");
    SollKntExit();
  } else {
    zeile_.SollBetrag.reset();
    zeile_.HabenBetrag.reset();
    zeile_.Buchtext.clear();
    zeile_.Anr.reset();
    zeile_.Beleg.clear();
    zeile_.UstKnt.clear();
    zeile_.UstP.reset();
    speichere();
    w_.meldung = "F: Bitte neue Buchung eingeben";
  }
  n_.journalNeuLesen();
  return true;
}

}  // namespace lx
