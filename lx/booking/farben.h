// Colours of the booking window as data: the window paints them, lxcli and tests read them.
#pragma once

#include <cstdint>
#include <string_view>

namespace lx {

enum class Farbe : uint32_t {  // RGB
  Aqua = 0x00FFFF,    // entry field, normal
  Gelb = 0xFFFF00,    // entry field, warning; message line of a warning
  Lime = 0x00FF00,    // net amount of the EA account; next bank statement
  Rot = 0xFF0000,     // message line of an error
  Weiss = 0xFFFFFF,
  Blau = 0x0000FF,
  Silber = 0xC0C0C0,  // message line of an information
  Gruen = 0x008000,
};

std::string_view name(Farbe f);  // "aqua", "gelb", "lime", "rot", "weiß", "blau", "silber", "grün"

struct MeldungsFarben {
  Farbe hintergrund;
  Farbe schrift;
};

// The message line follows its first character: "F" error (white on red),
// "W" warning (blue on yellow), anything else information (green on silver).
MeldungsFarben meldungsFarben(std::string_view meldung);

}  // namespace lx
