// The causes of failures in the user's words. The system's own texts are English ("Is a
// directory", from strerror and std::filesystem); a message names the cause in German instead.
#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace lx {

// The cause an error number stands for, as a German phrase without a full stop ("Keine
// Berechtigung", "Der Datenträger ist voll"); a rare number as "Systemfehler Nr. N".
std::string systemursache(int nummer);
// The same for an error code of the system or of the standard library; a code of another kind
// by its number.
std::string systemursache(const std::error_code& e);

// The message for a failure that no handler took: the text of a Fehler as it is; a failure of
// the file system with its files and its cause in German; anything else as an unexpected error
// with its technical note. Begins with "Unerwarteter Fehler: " except for a Fehler.
std::string unerwarteterFehler(std::exception_ptr e);

// The current directory, where both programs find the books they start on. Throws Fehler when
// the system cannot tell it (the folder was deleted while the shell stood in it).
std::filesystem::path aktuellesVerzeichnis();

}  // namespace lx
