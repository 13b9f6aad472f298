/*
 * Gives the colours their names and chooses the colours of the message line by the first character
 * of the message.
 */
#include "booking/farben.h"

namespace lx {

std::string_view name(Farbe f) {
  switch (f) {
    case Farbe::Aqua: return "aqua";
    case Farbe::Gelb: return "gelb";
    case Farbe::Lime: return "lime";
    case Farbe::Rot: return "rot";
    case Farbe::Weiss: return "weiß";
    case Farbe::Blau: return "blau";
    case Farbe::Silber: return "silber";
    case Farbe::Gruen: return "grün";
  }
  return "?";
}

MeldungsFarben meldungsFarben(std::string_view meldung) {
  // Only the first character counts; an empty message falls through to the information colours.
  if (!meldung.empty() && meldung[0] == 'F') return {Farbe::Rot, Farbe::Weiss};
  if (!meldung.empty() && meldung[0] == 'W') return {Farbe::Gelb, Farbe::Blau};
  return {Farbe::Silber, Farbe::Gruen};
}

}  // namespace lx
