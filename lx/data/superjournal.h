// A change that spans several table files commits through a super-journal beside the main
// file ("journal.DB-mj…", listing the rollback journals of the files). The engine deletes it
// when the commit is done, and when it rolls back the last journal that names it. A crash
// after the super-journal was written but before any journal named it leaves it for good:
// nothing refers to it any more, and such files piled up after kills.
#pragma once

#include <filesystem>

namespace lx {

// Removes the super-journals of hauptdatei that no rollback journal names; one that is still
// named stays, because the atomic commit across the files rests on it. To be called with the
// books locked, after every file has been opened (so that hot journals are rolled back).
void entferneVerwaisteSuperjournale(const std::filesystem::path& hauptdatei);

// The super-journal that a rollback journal names at its end; empty when it names none or is
// not hot (its first byte is zero, so the engine will never roll it back).
std::string benannterSuperjournal(const std::filesystem::path& journal);

}  // namespace lx
