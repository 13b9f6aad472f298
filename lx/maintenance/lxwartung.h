// The main window's year and data maintenance: "Neues Jahr", "Budget mit Saldo überschreiben"
// and "Währungsumrechnung" (handlers of T_Talpo), and the start of the program in another
// directory that ends both the new year and the conversion.
#pragma once

#include <filesystem>
#include <functional>

namespace lxq {

// Starts the desktop program as a new process in the directory; false when it cannot be
// started. Tests put a recorder here.
extern std::function<bool(const std::filesystem::path&)> starteLxIn;

}  // namespace lxq
