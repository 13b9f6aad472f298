// The booking window's tools as verbs on an open run of the window: the booking-text templates,
// the swap of SOLL and HABEN, the euro conversion and the account search.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "booking/werkzeuge.h"

namespace lx {
class Buecher;
class IniDatei;
}

namespace lxcli {

struct Umgebung;

// What the tools keep between the commands of one run.
struct Werkzeugstand {
  lx::Kontosuche suche;
  int64_t kontozeile = 0;  // the chart row where the last search stopped
};

bool istWerkzeugverb(const std::string& verb);
// vorlage, tausch, euro, kontosuche; 1 when refused, 2 for a wrong call.
int werkzeugverb(lx::Buchen& b, lx::Buecher& buecher, const lx::IniDatei& ini, lx::Rueckfrage& r,
                 Werkzeugstand& stand, const std::string& verb, const std::vector<std::string>& a, Umgebung& u);

}  // namespace lxcli
