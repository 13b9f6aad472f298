// Changing the two passwords of the books from the desktop program. Both are typed masked, the
// current one first, the new one twice; neither is ever shown or written in clear text.
#pragma once

#include <functional>
#include <string>

#include "app/rueckfrage.h"
#include "data/inidatei.h"

namespace lx {

// The release password of the booking protection. True when it was changed; every refusal is
// told through r.
bool wechsleSchutzpasswort(IniDatei& ini, Rueckfrage& r);

// The table password: umschluesseln(alt, neu) re-keys the tables and stores the new password
// (Buecher::aenderePasswort with setzeTabellenpasswort); a Fehler from it is told through r.
bool wechsleTabellenpasswort(const IniDatei& ini, Rueckfrage& r,
                             const std::function<void(const std::string& alt, const std::string& neu)>& umschluesseln);

}  // namespace lx
