/*
 * Computes a table's raw key outside the engine. It reads the engine's version and round count
 * once, then the file's first 16 bytes as salt, and runs nettle's PBKDF2-HMAC-SHA1 to get 32
 * bytes. These are written as the literal x'…' with uppercase hex, and the binary copy is wiped.
 */
#include "data/schluesselableitung.h"

#include <nettle/pbkdf2.h>
#include <sqlite3.h>
#include <string.h>

#include <array>
#include <cstdint>
#include <fstream>

namespace lx {
namespace {

constexpr size_t kSalzLaenge = 16;     // the engine's salt: the first 16 bytes of the file
constexpr size_t kSchluesselLaenge = 32;  // AES-256

// Returns empty text when the statement fails to prepare, gives no row, or yields NULL; finalizing
// a null statement does nothing.
std::string pragmaText(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  std::string aus;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
      sqlite3_column_text(st, 0))
    aus = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return aus;
}

// The engine's round count for new keys, where its derivation is PBKDF2-HMAC-SHA1 (major version
// 3); 0 otherwise. Asked once: the setting is the engine's default, the same for every connection.
unsigned runden(sqlite3* db) {
  // The value comes from the connection of the first call, and later connections are not asked.
  static const unsigned n = [db]() -> unsigned {
    if (pragmaText(db, "PRAGMA cipher_version").rfind("3.", 0) != 0) return 0;
    const std::string r = pragmaText(db, "PRAGMA cipher_default_kdf_iter");
    // At most 9 digits keeps stoul within unsigned (999999999 < 2^32). Anything else gives 0, so
    // the engine derives the key itself.
    if (r.empty() || r.size() > 9 || r.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<unsigned>(std::stoul(r));
  }();
  return n;
}

}  // namespace

void vergiss(std::string& schluessel) {
  explicit_bzero(schluessel.data(), schluessel.size());
  schluessel.clear();
}

std::optional<std::string> rohschluessel(sqlite3* db, const std::filesystem::path& datei, std::string_view passwort) {
  if (passwort.empty()) return std::nullopt;
  const unsigned n = runden(db);
  if (n == 0) return std::nullopt;
  std::array<uint8_t, kSalzLaenge> salz;
  {
    std::ifstream ein(datei, std::ios::binary);
    // A file shorter than 16 bytes fails the read and gives nullopt.
    if (!ein.read(reinterpret_cast<char*>(salz.data()), salz.size())) return std::nullopt;
  }
  std::array<uint8_t, kSchluesselLaenge> schluessel;
  pbkdf2_hmac_sha1(passwort.size(), reinterpret_cast<const uint8_t*>(passwort.data()), n, salz.size(), salz.data(),
                   schluessel.size(), schluessel.data());
  std::string aus;
  // The literal is 2 + 64 + 1 = 67 characters, reserved up front so the key text does not move
  // while it grows.
  aus.reserve(2 * kSchluesselLaenge + 3);
  aus += "x'";
  static const char hex[] = "0123456789ABCDEF";
  for (const uint8_t b : schluessel) {
    // The high nibble comes first, so byte 0xA7 gives "A7".
    aus += hex[b >> 4];
    aus += hex[b & 15];
  }
  aus += '\'';
  explicit_bzero(schluessel.data(), schluessel.size());
  return aus;
}

}  // namespace lx
