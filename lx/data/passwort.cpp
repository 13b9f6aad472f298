/*
 * Keeps two passwords in the settings file in different forms. The table password is stored so it
 * can be recovered: a 16-byte salt, then the password and a 4-byte check XORed with a SHA-256
 * keystream from that salt, all base64 behind the form marker. tabellenpasswort reverses this and
 * throws TabellenpasswortBeschaedigt when any step fails. The release password is kept only as a
 * salted PBKDF2-SHA256 hash with its iteration count, and pruefeSchutzpasswort recomputes it,
 * returning false for a malformed entry. Hashes and checks are compared through gleich.
 */
#include "data/passwort.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/text.h"

namespace lx {
namespace {

// Byte strings are kept in std::string.
constexpr std::string_view kZeichen =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(std::string_view b) {
  std::string t;
  for (size_t i = 0; i < b.size(); i += 3) {
    const size_t n = std::min<size_t>(3, b.size() - i);
    uint32_t v = 0;
    for (size_t k = 0; k < 3; ++k)
      v = (v << 8) | (k < n ? static_cast<unsigned char>(b[i + k]) : 0u);
    // The last group may hold one or two bytes, and missing bytes count as zero. n bytes give n +
    // 1 characters and 3 − n '=' signs, so 1 byte ends in "==" and 2 bytes in "=".
    for (size_t k = 0; k < 4; ++k) t += k <= n ? kZeichen[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return t;
}

// Strict: whole groups of four, padding only at the end.
std::optional<std::string> ausBase64(std::string_view t) {
  if (t.size() % 4 != 0) return std::nullopt;
  // At most two trailing '=' are padding. A third, or one in the middle, is not in kZeichen, so
  // the find below fails and the text is refused.
  size_t fuell = 0;
  while (fuell < 2 && fuell < t.size() && t[t.size() - 1 - fuell] == '=') ++fuell;
  std::string b;
  uint32_t v = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const bool istFuellung = i >= t.size() - fuell;
    const size_t wert = istFuellung ? 0 : kZeichen.find(t[i]);
    if (wert == std::string_view::npos) return std::nullopt;
    v = (v << 6) | static_cast<uint32_t>(wert);
    // Every fourth character completes 24 bits, which go out as three bytes, high byte first.
    if (i % 4 == 3) {
      b += static_cast<char>(v >> 16);
      b += static_cast<char>((v >> 8) & 0xFF);
      b += static_cast<char>(v & 0xFF);
      v = 0;
    }
  }
  // Padding positions were decoded as zero bytes, so as many bytes as '=' signs are cut. A final
  // group with "==" keeps one of its three bytes.
  b.resize(b.size() - fuell);
  return b;
}

std::string sha256(std::string_view daten) {
  unsigned char d[32];
  unsigned int n = 0;
  if (EVP_Digest(daten.data(), daten.size(), d, &n, EVP_sha256(), nullptr) != 1 || n != 32)
    throw Fehler("Die Prüfsumme eines Passworts kann nicht berechnet werden.");
  return std::string(reinterpret_cast<char*>(d), n);
}

std::string zufall(size_t n) {
  std::string b(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), static_cast<int>(n)) != 1)
    throw Fehler("Für das Passwort stehen keine Zufallszahlen zur Verfügung.");
  return b;
}

bool gleich(std::string_view a, std::string_view b) {
  // The length is compared first, then CRYPTO_memcmp reads every byte whatever the first
  // difference.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// --- table password: disguised, recoverable ---

constexpr size_t kSalzLaenge = 16;
constexpr size_t kPruefLaenge = 4;
constexpr std::string_view kTabellenForm = "v1:";

std::string verschleiere(std::string_view salz, std::string daten) {
  std::string block;
  for (size_t i = 0; i < daten.size(); ++i) {
    // A new 32-byte block starts every 32 bytes: SHA-256 of label, salt and block number as four
    // big-endian bytes. Byte 40 uses block 1 at offset 8, and XOR lets the same call both disguise
    // and restore.
    if (i % 32 == 0) {
      const uint32_t nr = static_cast<uint32_t>(i / 32);
      const char zaehler[4] = {static_cast<char>(nr >> 24), static_cast<char>(nr >> 16),
                               static_cast<char>(nr >> 8), static_cast<char>(nr)};
      block = sha256("lx-tabellenpasswort" + std::string(salz) + std::string(zaehler, 4));
    }
    daten[i] = static_cast<char>(daten[i] ^ block[i % 32]);
  }
  return daten;
}

// The first four bytes of a SHA-256 over salt and password let a damaged or altered entry be told
// from a good one when read.
std::string pruefteil(std::string_view salz, std::string_view passwort) {
  return sha256("lx-pruefung" + std::string(salz) + std::string(passwort)).substr(0, kPruefLaenge);
}

TabellenpasswortBeschaedigt tabellenpasswortBeschaedigt(const IniDatei& ini) {
  const std::string datei = ini.pfad().filename().string();
  return TabellenpasswortBeschaedigt(
      "Der Eintrag Tabellenpasswort im Abschnitt [Einstellungen] der Datei \"" + datei +
      "\" ist beschädigt oder hat eine unbekannte Form; ohne ihn lassen sich die Bücher nicht öffnen.\n"
      "So wird er repariert: im Verzeichnis der Bücher \"lxcli passwort tabelle\" aufrufen und zwei "
      "Zeilen eingeben, zuerst das bisherige Tabellenpasswort, dann das neue (oder noch einmal das "
      "bisherige, um es zu behalten). Wurde das Tabellenpasswort nie geändert, genügt es, die Zeile "
      "Tabellenpasswort aus der Datei \"" + datei + "\" zu löschen.");
}

// --- release password: salted slow hash ---

constexpr int kIterationen = 100000;
constexpr long long kHoechstIterationen = 10000000;  // a larger count is taken as damage
constexpr size_t kHashLaenge = 32;
constexpr std::string_view kSchutzForm = "pbkdf2-sha256";

std::string pbkdf2(std::string_view passwort, std::string_view salz, int iterationen) {
  std::string hash(kHashLaenge, '\0');
  if (PKCS5_PBKDF2_HMAC(passwort.data(), static_cast<int>(passwort.size()),
                        reinterpret_cast<const unsigned char*>(salz.data()),
                        static_cast<int>(salz.size()), iterationen, EVP_sha256(),
                        static_cast<int>(hash.size()),
                        reinterpret_cast<unsigned char*>(hash.data())) != 1)
    throw Fehler("Die Prüfsumme eines Passworts kann nicht berechnet werden.");
  return hash;
}

// Splits at every separator and keeps empty parts: "a$$b" gives "a", "" and "b", and a text
// without a separator gives one part.
std::vector<std::string_view> teile(std::string_view s, char trenner) {
  std::vector<std::string_view> teile;
  for (size_t pos; (pos = s.find(trenner)) != std::string_view::npos; s.remove_prefix(pos + 1))
    teile.push_back(s.substr(0, pos));
  teile.push_back(s);
  return teile;
}

void pruefeNichtLeer(std::string_view passwort, std::string_view welches) {
  if (passwort.empty()) throw Fehler("Das " + std::string(welches) + " darf nicht leer sein.");
}

}  // namespace

std::string tabellenpasswort(const IniDatei& ini) {
  const Schluessel& s = einstellung::kTabellenpasswort;
  const auto wert = ini.lies(s.sektion, s.name);
  // With no entry, the default is the password.
  if (!wert) return std::string(s.vorgabe);
  const std::string t = trimme(*wert);
  if (!t.starts_with(kTabellenForm)) throw tabellenpasswortBeschaedigt(ini);
  const auto daten = ausBase64(std::string_view(t).substr(kTabellenForm.size()));
  // The decoded bytes must hold the salt, the check and at least one password byte, so more than
  // 20.
  if (!daten || daten->size() <= kSalzLaenge + kPruefLaenge) throw tabellenpasswortBeschaedigt(ini);
  const std::string salz = daten->substr(0, kSalzLaenge);
  const std::string klar = verschleiere(salz, daten->substr(kSalzLaenge));
  // The check is the last four restored bytes, and everything before it is the password.
  const std::string passwort = klar.substr(0, klar.size() - kPruefLaenge);
  if (!gleich(klar.substr(passwort.size()), pruefteil(salz, passwort)) || !istUtf8(passwort))
    throw tabellenpasswortBeschaedigt(ini);
  return passwort;
}

void pruefeTabellenpasswort(std::string_view passwort) {
  pruefeNichtLeer(passwort, "Tabellenpasswort");
  if (!istUtf8(passwort))
    throw Fehler("Das Tabellenpasswort ist kein gültiger UTF-8-Text (etwa ein Umlaut aus einem Terminal "
                 "mit anderem Zeichensatz) und wird nicht gesetzt; die Tabellen bleiben, wie sie sind.");
  // Bytes 0x80 and above pass here as parts of the UTF-8 sequences checked above.
  for (const unsigned char c : passwort)
    if (c < 0x20 || c == 0x7F)
      throw Fehler("Das Tabellenpasswort enthält Steuerzeichen und wird nicht gesetzt; die Tabellen "
                   "bleiben, wie sie sind.");
}

std::string tabellenpasswortEintrag(std::string_view passwort) {
  pruefeTabellenpasswort(passwort);
  // A fresh salt is drawn each time, so the same password written twice gives different entries.
  const std::string salz = zufall(kSalzLaenge);
  const std::string daten =
      verschleiere(salz, std::string(passwort) + pruefteil(salz, passwort));
  return std::string(kTabellenForm) + base64(salz + daten);
}

void setzeTabellenpasswort(IniDatei& ini, std::string_view passwort) {
  const Schluessel& s = einstellung::kTabellenpasswort;
  ini.schreibeText(s.sektion, s.name, tabellenpasswortEintrag(passwort));
}

bool pruefeSchutzpasswort(const IniDatei& ini, std::string_view eingabe) {
  const Schluessel& s = einstellung::kSchutzpasswort;
  const auto wert = ini.lies(s.sektion, s.name);
  // With no entry, the input is compared with the default, both hashed first so gleich compares
  // equal lengths.
  if (!wert) return gleich(sha256(eingabe), sha256(s.vorgabe));
  const std::string t = trimme(*wert);
  const std::vector<std::string_view> teil = teile(t, '$');
  // The entry is form$iterations$salt$hash, and any other shape counts as a wrong password rather
  // than an error.
  if (teil.size() != 4 || teil[0] != kSchutzForm) return false;
  const auto iterationen = parseGanzzahl(teil[1]);
  const auto salz = ausBase64(teil[2]);
  const auto hash = ausBase64(teil[3]);
  // The upper bound keeps the count within int for the cast below.
  if (!iterationen || *iterationen < 1 || *iterationen > kHoechstIterationen || !salz ||
      salz->empty() || !hash || hash->size() != kHashLaenge)
    return false;
  return gleich(pbkdf2(eingabe, *salz, static_cast<int>(*iterationen)), *hash);
}

void setzeSchutzpasswort(IniDatei& ini, std::string_view passwort) {
  pruefeNichtLeer(passwort, "Schutzpasswort");
  const Schluessel& s = einstellung::kSchutzpasswort;
  const std::string salz = zufall(kSalzLaenge);
  // The iteration count is written into the entry and read back by the check, so an entry with
  // another count still verifies.
  ini.schreibeText(s.sektion, s.name,
                   std::string(kSchutzForm) + "$" + std::to_string(kIterationen) + "$" +
                       base64(salz) + "$" + base64(pbkdf2(passwort, salz, kIterationen)));
}

}  // namespace lx
