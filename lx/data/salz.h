// One key derivation for all tables of the books. The engine derives each file's key from the
// table password and that file's salt (the first 16 bytes of the file, stored in clear) with
// the full number of PBKDF2 rounds, about 35 ms a file. Files that share the salt of journal.DB
// share its derived key too: they are attached with the key the engine already holds, and each
// of them still opens on its own, in the sqlcipher shell as well, with the table password.
//
// Books made before carry four different salts. Opening them works as it did (one derivation
// per file), and then gives each such table the salt of journal.DB: its content is copied into
// a new file keyed with the main file's key, which takes the table's place only when complete
// (one change of the books, vorgang.h), so that a crash leaves either the old or the new file,
// both whole.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace lx {

class Verbindung;

inline constexpr const char* kSalzEndung = ".salz";

using Salz = std::array<unsigned char, 16>;

// The salt of an encrypted table file; nullopt when the file cannot be read or is shorter.
std::optional<Salz> leseSalz(const std::filesystem::path& datei);

// Gives the table attached as schema (file datei, keyed with its own salt) the salt and key of
// the main file, and attaches the new file again under schema. False, with the table attached
// as before, when that cannot be done (read-only folder, full disk …): the books then keep
// working with one derivation more. The caller holds the lock of the books, and no
// transaction is open.
bool gibGemeinsamesSalz(Verbindung& v, std::string_view schema, const std::filesystem::path& datei,
                        std::string_view passwort);

// Removes what an interrupted change of salt of an older version of the program left beside the
// tables ("<table>.salz").
void entferneSalzReste(const std::filesystem::path& datei);

}  // namespace lx
