// The main window's year and data maintenance: "Neues Jahr", "Budget mit Saldo überschreiben"
// and "Währungsumrechnung" (functions of the main menu's entries), and the start of the program
// in another directory that ends both the new year and the conversion.
#pragma once

#include <filesystem>
#include <functional>

namespace lxq {

// Starts the desktop program as a new process in the directory; false when it cannot be
// started. Tests put a recorder here.
extern std::function<bool(const std::filesystem::path&)> starteLxIn;

struct Menueumfeld;

// "Neues Jahr": refused after an insert in this run (the booking window's line).
void neuesJahr(const Menueumfeld& u);
// "Budget mit Saldo überschreiben": not while the chart window edits an account, whose old
// budget it would write back; afterwards the chart window shows the chart anew.
void ueberschreibeBudget(const Menueumfeld& u);
// "Währungsumrechnung": the pre-check, then the conversion window.
void waehrungsumrechnung(const Menueumfeld& u);

}  // namespace lxq
