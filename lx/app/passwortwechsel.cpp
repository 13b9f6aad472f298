/*
 * Implements both password changes through the same sequence of prompts. The current password is
 * asked for and checked, then neuesPasswort asks for the new one twice. Any cancel, mismatch or
 * thrown Fehler ends with false after at most one message. Only success stores the new password
 * and confirms it.
 */
#include "app/passwortwechsel.h"

#include "data/dateien.h"
#include "data/passwort.h"

namespace lx {
namespace {

// The new password, typed twice; nullopt after cancelling or a refusal told through r.
std::optional<std::string> neuesPasswort(Rueckfrage& r, const std::string& titel, const std::string& art) {
  // Cancelling returns nullopt without a message, while an empty entry is refused with one.
  const auto neu = r.passwort(Eingabe::NeuesPasswort, titel, "Neues " + art + ":");
  if (!neu) return std::nullopt;
  if (neu->empty()) {
    r.meldung("Das " + art + " darf nicht leer sein.");
    return std::nullopt;
  }
  const auto wiederholt = r.passwort(Eingabe::NeuesPasswortWiederholt, titel, "Neues " + art + " wiederholen:");
  if (!wiederholt) return std::nullopt;
  // On a mismatch nothing is returned, so the caller has nothing to store and the old password
  // stays.
  if (*wiederholt != *neu) {
    r.meldung("Die beiden Eingaben des neuen " + art + "s stimmen nicht überein; es bleibt beim alten.");
    return std::nullopt;
  }
  return neu;
}

}  // namespace

bool wechsleSchutzpasswort(IniDatei& ini, Rueckfrage& r) {
  const std::string titel = "Schutzpasswort ändern";
  const auto alt = r.passwort(Eingabe::BisherigesPasswort, titel, "Bisheriges Schutzpasswort:");
  if (!alt) return false;
  // The old password is checked before the new one is asked for, so a wrong one is refused without
  // further prompts.
  if (!pruefeSchutzpasswort(ini, *alt)) {
    r.meldung("Das bisherige Schutzpasswort stimmt nicht.");
    return false;
  }
  const auto neu = neuesPasswort(r, titel, "Schutzpasswort");
  if (!neu) return false;
  try {
    setzeSchutzpasswort(ini, *neu);
  } catch (const Fehler& e) {
    r.meldung(e.what());
    return false;
  }
  r.meldung("Das Schutzpasswort ist geändert.");
  return true;
}

bool wechsleTabellenpasswort(const IniDatei& ini, Rueckfrage& r,
                             const std::function<void(const std::string&, const std::string&)>& umschluesseln) {
  const std::string titel = "Tabellenpasswort ändern";
  const auto alt = r.passwort(Eingabe::BisherigesPasswort, titel, "Bisheriges Tabellenpasswort:");
  if (!alt) return false;
  // The try covers the reading of the stored table password as well as umschluesseln, so every
  // Fehler becomes a message and false.
  try {
    if (*alt != tabellenpasswort(ini)) {
      r.meldung("Das bisherige Tabellenpasswort stimmt nicht.");
      return false;
    }
    const auto neu = neuesPasswort(r, titel, "Tabellenpasswort");
    if (!neu) return false;
    // umschluesseln gets the checked old password and the new one; it must store the new one
    // itself, since this function only reads ini.
    umschluesseln(*alt, *neu);
  } catch (const Fehler& e) {
    r.meldung(e.what());
    return false;
  }
  r.meldung("Das Tabellenpasswort ist geändert; alle Tabellen sind neu verschlüsselt.");
  return true;
}

}  // namespace lx
