// The derivation of a table's key from the table password, done by the program instead of the
// engine: the same function (PBKDF2-HMAC-SHA1 over the file's salt with the engine's number of
// rounds, 32 bytes), computed by nettle in about half the time that the engine's OpenSSL path
// takes. The engine gets the derived key as a raw key ("x'…'"), keeps the salt of the file and
// derives its page-check key from it as it does after its own derivation: the files stay the
// same, byte for byte, and still open with the table password alone (also in the sqlcipher shell).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace lx {

// The engine's raw key literal for the existing encrypted file datei, derived from passwort; nullopt
// where the engine must derive it itself: no password, a file too short to hold a salt, or an
// engine whose derivation is not the one computed here (another major version, no round count).
// db: a connection of the engine, asked for its version and round count (once per program).
// The caller wipes the returned text after use (vergiss).
std::optional<std::string> rohschluessel(sqlite3* db, const std::filesystem::path& datei, std::string_view passwort);

// Overwrites the text (a key) before its memory goes back.
void vergiss(std::string& schluessel);

}  // namespace lx
