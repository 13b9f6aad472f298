// The two window layouts of the main window, kept in the settings file: layout 1 in [Fenster],
// layout 2 in [Fenster2]. Per child window, named by its component name ("_init"), the keys
// "1" (top), "L" (left), "H" (height), "B" (width) and "VISIBLE" (normal size or minimised)
// followed by the name.
//
// Windows are counted in the main window's order: index 0 is the most recently active one.
// Only the first six get a "VISIBLE" key, so which window's state is kept depends on that order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/inidatei.h"

namespace lx {

inline constexpr int kSichtbarkeitFenster = 6;  // windows with index 0 … 5 keep their state

struct Fensterlage {
  int oben = 0, links = 0, hoehe = 0, breite = 0;
  bool operator==(const Fensterlage&) const = default;
};

struct Fensterstand {
  std::string name;
  Fensterlage lage;  // of the window in normal size, also while minimised
  bool normal = true;  // false: minimised
};

// The section of layout n (1 or 2).
std::string fenstersektion(int n);

// Defaults for the window with index i: top 40·i, left 20·i, 330 high, 700 wide.
Fensterlage vorgabeLage(int i);

// fenster in the main window's order. Positions of all windows, from the last index down to 0,
// then the state of the windows with index 0 … 5.
void speichereFensteranordnung(IniDatei& ini, int n, const std::vector<Fensterstand>& fenster);

struct GeladeneLage {
  Fensterlage lage;
  std::optional<bool> normal;  // set for index 0 … 5 (default true)
};
// One entry per name, in the given order (the main window's order).
std::vector<GeladeneLage> ladeFensteranordnung(const IniDatei& ini, int n, const std::vector<std::string>& namen);

// "Nebeneinander": the windows side by side in a grid over the area (as many columns as the
// square root of their number, rounded up; the last row's windows share its width). Each
// window needs at least its content's least size; nullopt when a tile is too small for its
// window, so that the caller arranges them overlapping instead and no content is cut.
struct Flaeche {
  int breite = 0, hoehe = 0;
};
std::optional<std::vector<Fensterlage>> kacheln(Flaeche bereich, const std::vector<Flaeche>& mindestens);
// "Überlappend" with room for the content: each window one step lower and further right than
// the one before (starting again at the top left where the next would not fit), at least its
// least size and two thirds of the area, never beyond the area.
std::vector<Fensterlage> staffeln(Flaeche bereich, const std::vector<Flaeche>& mindestens, int versatz);

}  // namespace lx
