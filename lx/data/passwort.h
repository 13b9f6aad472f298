// The two passwords of the settings file. Neither is ever stored as clear text; a missing key
// means the default password.
//
// [Einstellungen] Tabellenpasswort (default "tomek") must be recoverable, because it is the
// key handed to the database engine, and there is no user secret to protect it with. It is
// therefore only disguised, not encrypted:
//   "v1:" + base64(salt ‖ (password ‖ check) XOR keystream)
// with a random 16-byte salt per stored value, keystream block i = SHA-256("lx-tabellenpasswort"
// ‖ salt ‖ i as 4 bytes big-endian), and check = the first 4 bytes of SHA-256("lx-pruefung" ‖
// salt ‖ password), so that a damaged value is noticed instead of yielding a wrong key.
//
// [Datum] Schutzpasswort (default "WOLKENBAU") releases the booking protection and is only
// compared, so it is stored as a salted slow hash:
//   "pbkdf2-sha256$<iterations>$<base64 salt>$<base64 hash>"
// (PBKDF2-HMAC-SHA256, 16-byte random salt, 32-byte hash). The comparison is exact, with
// regard to case, and takes the same time however much of the input matches.
#pragma once

#include <string>
#include <string_view>

#include "data/dateien.h"
#include "data/inidatei.h"

namespace lx {

// The stored table password cannot be read back: its message says what is wrong and how the
// entry is repaired.
class TabellenpasswortBeschaedigt : public Fehler {
 public:
  using Fehler::Fehler;
};

// Throws TabellenpasswortBeschaedigt when the stored value has no valid form.
std::string tabellenpasswort(const IniDatei& ini);
// A table password is the typed text as UTF-8 bytes; the stored form holds any such text
// exactly. Throws Fehler for an empty password, bytes that are not UTF-8 (a terminal in
// another character set) and control characters, before anything is written.
void pruefeTabellenpasswort(std::string_view passwort);
// Throws Fehler for a password that pruefeTabellenpasswort refuses or when the file cannot
// be written.
void setzeTabellenpasswort(IniDatei& ini, std::string_view passwort);
// The value of the entry Tabellenpasswort that setzeTabellenpasswort writes (fresh salt each
// time); throws Fehler as it does.
std::string tabellenpasswortEintrag(std::string_view passwort);

// False for a wrong input and for a stored value of no valid form.
bool pruefeSchutzpasswort(const IniDatei& ini, std::string_view eingabe);
// Throws Fehler for an empty password or when the file cannot be written.
void setzeSchutzpasswort(IniDatei& ini, std::string_view passwort);

}  // namespace lx
