// Copies of the books' files that may later take a table's place, and the room they need.
// A copy is either complete and on the disk, or it is not there at all; a full disk is told
// as such, not as "Input/output error".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace lx {

// Bytes that may still be written on the file system that holds pfad (or, while pfad does not
// exist yet, its nearest existing folder); nullopt when the system does not say.
std::optional<std::uintmax_t> freierPlatz(const std::filesystem::path& pfad);

// True when two paths (or their nearest existing folders) lie on the same file system.
bool aufGleichemDatentraeger(const std::filesystem::path& a, const std::filesystem::path& b);

// The cause of a failed write in German words (systemursache): "Der Datenträger ist voll" for a
// full disk (also a quota or the size limit of the process).
std::string ursache(const std::error_code& e);

// "1.234 KiB": a size for a message.
std::string alsKiB(std::uintmax_t bytes);

// The one copy of a file in the program. Copies von to nach: what stood under nach (a leftover,
// a link) goes first, the copy is a new file of our own made without following a link, gets the
// access rights of von, and is synced before the function returns. On any failure (reading,
// writing, syncing, closing) the partial copy is removed and std::filesystem::filesystem_error
// thrown with the system's own cause (ursache() words it).
void kopiereGanz(const std::filesystem::path& von, const std::filesystem::path& nach);

// Writes the content of the file pfad to the disk (fsync); throws std::filesystem::filesystem_error
// with the system's cause when that fails.
void synchronisiereDatei(const std::filesystem::path& pfad);

}  // namespace lx
