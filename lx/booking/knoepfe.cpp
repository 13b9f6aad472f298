// The small buttons beside date, bank statement number and document reference, and the
// template buttons below the booking text.
#include "booking/buchen.h"

#include "booking/vorlagen.h"
#include "data/buecher.h"

namespace lx {

void Buchen::DatumMinusClick() {
  setzeFokusWunsch(Steuerelement::Datum);
  zeile_.Datum = zeile_.Datum.value_or(Datum{}) - 1;
  SollKntExit();
}

void Buchen::DatumPlusClick() {
  setzeFokusWunsch(Steuerelement::Datum);
  zeile_.Datum = zeile_.Datum.value_or(Datum{}) + 1;
  SollKntExit();
}

void Buchen::AnrMinusClick() {
  setzeFokusWunsch(Steuerelement::Anr);
  zeile_.Anr = static_cast<int16_t>(w_.AnrNr);
  SollKntExit();
}

void Buchen::AnrPlusClick() {
  setzeFokusWunsch(Steuerelement::Anr);
  zeile_.Anr = static_cast<int16_t>(w_.AnrNr + 1);
  SollKntExit();
}

// The document buttons only fill the field; the line takes it when the field is left.
void Buchen::BelegPlusClick() {
  setzeFokusWunsch(Steuerelement::Beleg);
  zeile_.Beleg = std::to_string(w_.BelegNR + 1);
}

void Buchen::BelegMinusClick() {
  setzeFokusWunsch(Steuerelement::Beleg);
  zeile_.Beleg = std::to_string(w_.BelegNR);
}

// The list changes on a copy that becomes the run's list once the file holds it.
Buchen::Vorlage Buchen::B_StoVorlageClick(std::string_view text) {
  setzeFokusWunsch(Steuerelement::Buchtext);
  std::vector<std::string> neu = w_.vorlagen;
  if (!nimmVorlageAuf(neu, text)) return Vorlage::GibtEsSchon;
  schreibeVorlagen(b_.verzeichnis(), neu);
  w_.vorlagen = std::move(neu);
  return Vorlage::Gespeichert;
}

Buchen::Vorlage Buchen::B_delVorlageClick(std::string_view text) {
  setzeFokusWunsch(Steuerelement::Buchtext);
  std::vector<std::string> neu = w_.vorlagen;
  if (!entferneVorlage(neu, findeVorlage(neu, text))) return Vorlage::GibtEsNicht;
  schreibeVorlagen(b_.verzeichnis(), neu);
  w_.vorlagen = std::move(neu);
  return Vorlage::Geloescht;
}

}  // namespace lx
