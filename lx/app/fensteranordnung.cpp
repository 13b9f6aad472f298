#include "app/fensteranordnung.h"

namespace lx {

std::string fenstersektion(int n) { return n == 2 ? "Fenster2" : "Fenster"; }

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
  for (size_t i = 0; i < fenster.size() && i < kSichtbarkeitFenster; ++i)
    ini.schreibeFlag(s, "VISIBLE" + fenster[i].name, fenster[i].normal);
}

std::vector<GeladeneLage> ladeFensteranordnung(const IniDatei& ini, int n, const std::vector<std::string>& namen) {
  const std::string s = fenstersektion(n);
  std::vector<GeladeneLage> aus(namen.size());
  for (size_t i = 0; i < namen.size(); ++i) {
    const Fensterlage v = vorgabeLage(static_cast<int>(i));
    const std::string& name = namen[i];
    aus[i].lage = {ini.liesGanzzahl(s, "1" + name, v.oben), ini.liesGanzzahl(s, "L" + name, v.links),
                   ini.liesGanzzahl(s, "H" + name, v.hoehe), ini.liesGanzzahl(s, "B" + name, v.breite)};
    if (i < kSichtbarkeitFenster) aus[i].normal = ini.liesFlag(s, "VISIBLE" + name, true);
  }
  return aus;
}

}  // namespace lx
