// The small buttons beside date, bank statement number and document reference.
#include "booking/buchen.h"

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

}  // namespace lx
