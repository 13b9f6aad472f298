/*
 * Keeps the two window layouts in the settings file and works out the tile and cascade geometry
 * for the "Fenster" menu. Each value's key is one letter followed by the window's name, in the
 * section of the layout number. Loading takes vorgabeLage for each missing key, so a layout that
 * was never saved still gives a staggered set. kacheln and staffeln are pure arithmetic on an area
 * and the windows' least sizes; the caller applies the rectangles they return.
 */
#include "app/fensteranordnung.h"

#include <algorithm>
#include <cmath>

namespace lx {

// Any n other than 2 maps to layout 1's section.
std::string fenstersektion(int n) { return n == 2 ? "Fenster2" : "Fenster"; }

// Example: index 2 gives top 80 and left 40, each window lower and further right than the one
// before.
Fensterlage vorgabeLage(int i) { return {40 * i, 20 * i, 330, 700}; }

void speichereFensteranordnung(IniDatei& ini, int n, const std::vector<Fensterstand>& fenster) {
  const std::string s = fenstersektion(n);
  for (int i = static_cast<int>(fenster.size()) - 1; i >= 0; --i) {
    const Fensterstand& f = fenster[static_cast<size_t>(i)];
    ini.schreibeGanzzahl(s, "1" + f.name, f.lage.oben);
    ini.schreibeGanzzahl(s, "L" + f.name, f.lage.links);
    ini.schreibeGanzzahl(s, "H" + f.name, f.lage.hoehe);
    ini.schreibeGanzzahl(s, "B" + f.name, f.lage.breite);
  }
  // Windows from index kSichtbarkeitFenster on get no state key, so only their position is kept.
  for (size_t i = 0; i < fenster.size() && i < kSichtbarkeitFenster; ++i)
    ini.schreibeFlag(s, "VISIBLE" + fenster[i].name, fenster[i].normal);
}

std::vector<GeladeneLage> ladeFensteranordnung(const IniDatei& ini, int n, const std::vector<std::string>& namen) {
  const std::string s = fenstersektion(n);
  // One entry per name; normal stays empty for index 6 onward, which tells the caller to leave
  // that window's state alone.
  std::vector<GeladeneLage> aus(namen.size());
  for (size_t i = 0; i < namen.size(); ++i) {
    const Fensterlage v = vorgabeLage(static_cast<int>(i));
    const std::string& name = namen[i];
    aus[i].lage = {ini.liesGanzzahl(s, "1" + name, v.oben), ini.liesGanzzahl(s, "L" + name, v.links),
                   ini.liesGanzzahl(s, "H" + name, v.hoehe), ini.liesGanzzahl(s, "B" + name, v.breite)};
    // A missing key means normal size.
    if (i < kSichtbarkeitFenster) aus[i].normal = ini.liesFlag(s, "VISIBLE" + name, true);
  }
  return aus;
}

std::optional<std::vector<Fensterlage>> kacheln(Flaeche bereich, const std::vector<Flaeche>& mindestens) {
  const int n = static_cast<int>(mindestens.size());
  // No windows gives an empty layout, not nullopt, so the caller does not fall back to staffeln.
  if (n == 0) return std::vector<Fensterlage>{};
  // Example: n = 5 gives 3 columns and 2 rows; the first row holds 3 windows, and the last row's 2
  // windows each take half the width.
  const int spalten = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  const int zeilen = (n + spalten - 1) / spalten;
  std::vector<Fensterlage> aus;
  for (int i = 0; i < n; ++i) {
    const int zeile = i / spalten;
    const int inZeile = zeile == zeilen - 1 ? n - zeile * spalten : spalten;
    const int spalte = i % spalten;
    // Neighbouring edges come from the same formula, so tiles meet without gaps and the last one
    // ends exactly at the area's width despite integer division.
    const int links = bereich.breite * spalte / inZeile, rechts = bereich.breite * (spalte + 1) / inZeile;
    const int oben = bereich.hoehe * zeile / zeilen, unten = bereich.hoehe * (zeile + 1) / zeilen;
    const Flaeche& m = mindestens[static_cast<size_t>(i)];
    // One tile that is too small rejects the whole grid.
    if (rechts - links < m.breite || unten - oben < m.hoehe) return std::nullopt;
    aus.push_back({oben, links, unten - oben, rechts - links});
  }
  return aus;
}

std::vector<Fensterlage> staffeln(Flaeche bereich, const std::vector<Flaeche>& mindestens, int versatz) {
  std::vector<Fensterlage> aus;
  int schritt = 0;
  for (const Flaeche& m : mindestens) {
    // Example: area 900×600 with a least size of 400×300 gives 600 wide (two thirds of the area)
    // and 400 high; a least size above the area is capped at the area.
    const int breite = std::min(bereich.breite, std::max(m.breite, bereich.breite * 2 / 3));
    const int hoehe = std::min(bereich.hoehe, std::max(m.hoehe, bereich.hoehe * 2 / 3));
    // Example: versatz 24, a 400-high window in a 600-high area. Step 8 ends at 192+400 = 592 and
    // fits; step 9 would end at 616, so that window starts again at 0.
    if (schritt * versatz + breite > bereich.breite || schritt * versatz + hoehe > bereich.hoehe) schritt = 0;
    aus.push_back({schritt * versatz, schritt * versatz, hoehe, breite});
    ++schritt;
  }
  return aus;
}

}  // namespace lx
