#include "data/inidatei.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <system_error>
#include <unordered_map>

#include "data/dateien.h"
#include "data/text.h"

namespace lx {
namespace fs = std::filesystem;

namespace {

// One line of the file as it stands, with what it means.
struct Zeile {
  enum class Art { Sonstige, Sektion, Eintrag };
  Art art = Art::Sonstige;
  std::string text;  // without line end
  std::string name;  // section name or key, trimmed
  std::string wert;  // of an entry: what follows the first "=", trimmed
};

Zeile deute(std::string text) {
  Zeile z;
  const std::string t = trimme(text);
  if (!t.empty() && t.front() == '[') {
    const size_t zu = t.find(']');
    if (zu != std::string::npos) {
      z.art = Zeile::Art::Sektion;
      z.name = trimme(std::string_view(t).substr(1, zu - 1));
    }
  } else if (!t.empty() && t.front() != ';') {
    const size_t gleich = text.find('=');
    if (gleich != std::string::npos) {
      std::string schluessel = trimme(std::string_view(text).substr(0, gleich));
      if (!schluessel.empty()) {
        z.art = Zeile::Art::Eintrag;
        z.name = std::move(schluessel);
        // Blanks around the "=" and at the end of the value do not count, as in every
        // hand-kept settings file of this kind ("Zahllast = 35USTZALA").
        z.wert = trimme(std::string_view(text).substr(gleich + 1));
      }
    }
  }
  z.text = std::move(text);
  return z;
}

std::vector<Zeile> zerlege(std::string_view bytes) {
  const std::string inhalt = textAusDatei(bytes);
  std::vector<Zeile> zeilen;
  size_t anfang = 0;
  while (anfang < inhalt.size()) {
    size_t ende = inhalt.find('\n', anfang);
    if (ende == std::string::npos) ende = inhalt.size();
    std::string_view zeile(inhalt.data() + anfang, ende - anfang);
    if (!zeile.empty() && zeile.back() == '\r') zeile.remove_suffix(1);
    zeilen.push_back(deute(std::string(zeile)));
    anfang = ende + 1;
  }
  return zeilen;
}

std::string zusammen(const std::vector<Zeile>& zeilen) {
  std::string inhalt;
  for (const Zeile& z : zeilen) inhalt += z.text + "\r\n";
  return nachCp1252(inhalt);
}

bool gehoertZu(const Zeile& z, bool inSektion, std::string_view schluessel) {
  return inSektion && z.art == Zeile::Art::Eintrag && gleichOhneFall(z.name, schluessel);
}

// Calls f(index) for every entry line of the section, in file order.
template <class F>
void jeEintrag(const std::vector<Zeile>& zeilen, std::string_view sektion, F f) {
  bool drin = false;
  for (size_t i = 0; i < zeilen.size(); ++i) {
    if (zeilen[i].art == Zeile::Art::Sektion) drin = gleichOhneFall(zeilen[i].name, sektion);
    else if (drin && zeilen[i].art == Zeile::Art::Eintrag) f(i);
  }
}

void setzeWert(std::vector<Zeile>& zeilen, std::string_view sektion, std::string_view schluessel,
               std::string_view wert) {
  bool drin = false, imErstenBlock = false;
  std::optional<size_t> kopf;
  size_t letzte = 0;  // last non-blank line of the first block: a new key goes after it
  for (size_t i = 0; i < zeilen.size(); ++i) {
    Zeile& z = zeilen[i];
    if (z.art == Zeile::Art::Sektion) {
      drin = gleichOhneFall(z.name, sektion);
      imErstenBlock = drin && !kopf;
      if (imErstenBlock) kopf = letzte = i;
    } else if (gehoertZu(z, drin, schluessel)) {
      // The key and the blanks after the "=" keep their spelling; only the value changes.
      const size_t anfang = z.text.find_first_not_of(" \t", z.text.find('=') + 1);
      z.text = z.text.substr(0, std::min(anfang, z.text.size())) + std::string(wert);
      z.wert = wert;
      return;
    } else if (imErstenBlock && !trimme(z.text).empty()) {
      letzte = i;
    }
  }
  Zeile neu = deute(std::string(schluessel) + "=" + std::string(wert));
  if (kopf) {
    zeilen.insert(zeilen.begin() + static_cast<std::ptrdiff_t>(letzte + 1), std::move(neu));
  } else {
    zeilen.push_back(deute("[" + std::string(sektion) + "]"));
    zeilen.push_back(std::move(neu));
  }
}

void entferneEintraege(std::vector<Zeile>& zeilen, std::string_view sektion) {
  std::vector<Zeile> rest;
  bool drin = false;
  for (Zeile& z : zeilen) {
    if (z.art == Zeile::Art::Sektion) drin = gleichOhneFall(z.name, sektion);
    else if (drin && z.art == Zeile::Art::Eintrag) continue;
    rest.push_back(std::move(z));
  }
  zeilen = std::move(rest);
}

// Names that would not read back as the same section or key are refused before the file
// is touched.

// A control character would make the file no text file any more, and every later read of it
// (every verb, the restore too) would stop; bytes that are no UTF-8 would be stored as "?".
void pruefeWert(const std::string& einstellung, std::string_view wert) {
  if (hatSteuerzeichen(wert))
    throw Fehler("Der Wert der Einstellung " + einstellung +
                 " enthält ein Steuerzeichen (Zeilenumbruch, Tabulator o. Ä.); nur druckbare Zeichen sind "
                 "erlaubt. Die Einstellung bleibt unverändert.");
  if (!istUtf8(wert))
    throw Fehler("Der Wert der Einstellung " + einstellung +
                 " ist kein gültiger UTF-8-Text (etwa Windows-1252 aus einer alten Datei); bitte als UTF-8 "
                 "eingeben. Die Einstellung bleibt unverändert.");
}

void pruefeSektion(std::string_view sektion) {
  if (sektion.empty() || trimme(sektion) != sektion || sektion.find(']') != std::string::npos ||
      hatSteuerzeichen(sektion) || !istUtf8(sektion))
    throw Fehler("Der Abschnittsname \"" + std::string(sektion) + "\" ist ungültig.");
}

void pruefeSchluessel(std::string_view schluessel) {
  if (schluessel.empty() || trimme(schluessel) != schluessel || schluessel.front() == '[' ||
      schluessel.front() == ';' || schluessel.find('=') != std::string::npos ||
      hatSteuerzeichen(schluessel) || !istUtf8(schluessel))
    throw Fehler("Der Schlüssel \"" + std::string(schluessel) + "\" ist ungültig.");
}

std::string bezeichnung(std::string_view sektion, std::string_view schluessel = {}) {
  std::string b = "[" + std::string(sektion) + "]";
  if (!schluessel.empty()) b += " " + std::string(schluessel);
  return b;
}

}  // namespace

IniDatei::IniDatei(fs::path verzeichnis, std::string dateiname)
    : verzeichnis_(std::move(verzeichnis)), dateiname_(std::move(dateiname)) {}

fs::path IniDatei::pfad() const { return findeDatei(verzeichnis_, dateiname_); }

std::string IniDatei::leseBytes() const {
  // Every read looks at the file: unchanged since the last read in this process (same file,
  // size and change times; a write replaces it by rename), its bytes are taken from then.
  // A booking reads a dozen settings, and opening the file each time cost more than the rest.
  struct Stand {
    struct stat st;
    std::string bytes;
  };
  static std::unordered_map<std::string, Stand> zuletzt;
  struct stat st;
  const auto gleich = [&](const struct stat& a) {
    return a.st_dev == st.st_dev && a.st_ino == st.st_ino && a.st_size == st.st_size &&
           a.st_mtim.tv_sec == st.st_mtim.tv_sec && a.st_mtim.tv_nsec == st.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == st.st_ctim.tv_sec && a.st_ctim.tv_nsec == st.st_ctim.tv_nsec;
  };
  {  // the file under exactly its name, as read before: no search of the folder
    const std::string genau = (verzeichnis_ / dateiname_).string();
    const auto it = zuletzt.find(genau);
    if (it != zuletzt.end() && ::stat(genau.c_str(), &st) == 0 && gleich(it->second.st)) return it->second.bytes;
  }
  const fs::path p = pfad();
  if (::stat(p.c_str(), &st) != 0) return {};
  const auto it = zuletzt.find(p.string());
  if (it != zuletzt.end() && gleich(it->second.st)) return it->second.bytes;
  std::string bytes = leseDatei(p);
  // A file saved as UTF-16 or damaged would read as a file without keys: every setting would
  // silently take its default and the next write would append to it.
  if (!istTextinhalt(bytes))
    throw Fehler("Die Einstellungsdatei \"" + p.string() +
                 "\" ist keine Textdatei (Windows-1252 oder UTF-8), sondern beschädigt oder z. B. "
                 "als UTF-16 gespeichert. Bitte als Text (ANSI) speichern oder aus einer Sicherung "
                 "zurückholen; bis dahin wird sie weder gelesen noch geändert.");
  // Only a file that stayed the same while it was read is remembered.
  struct stat nachher;
  if (::stat(p.c_str(), &nachher) == 0 && gleich(nachher) && static_cast<size_t>(st.st_size) == bytes.size()) {
    if (zuletzt.size() > 64) zuletzt.clear();
    zuletzt[p.string()] = Stand{st, bytes};
  }
  return bytes;
}

void IniDatei::pruefe() const { leseBytes(); }

void IniDatei::speichere(std::string_view alt, std::string_view neu, std::string_view was) {
  if (alt == neu) return;
  try {
    schreibeDateiAtomar(pfad(), neu);
  } catch (const Fehler& f) {
    throw Fehler("Die Einstellung " + std::string(was) + " kann nicht gespeichert werden. " +
                 f.what());
  }
}

namespace {

// The lines of the bytes last taken apart, kept for the next read of the same bytes: a posting
// reads several settings, each of which took the whole file apart again.
const std::vector<Zeile>& zerlegtGemerkt(std::string bytes) {
  struct Gemerkt {
    std::string bytes;
    std::vector<Zeile> zeilen;
    bool da = false;
  };
  static Gemerkt zuletzt;
  if (!zuletzt.da || zuletzt.bytes != bytes) {
    zuletzt.da = false;
    zuletzt.zeilen = zerlege(bytes);
    zuletzt.bytes = std::move(bytes);
    zuletzt.da = true;
  }
  return zuletzt.zeilen;
}

}  // namespace

std::optional<std::string> IniDatei::lies(std::string_view sektion,
                                          std::string_view schluessel) const {
  const std::vector<Zeile>& zeilen = zerlegtGemerkt(leseBytes());
  std::optional<std::string> wert;
  jeEintrag(zeilen, sektion, [&](size_t i) {
    if (!wert && gleichOhneFall(zeilen[i].name, schluessel)) wert = zeilen[i].wert;
  });
  return wert;
}

std::string IniDatei::liesText(std::string_view sektion, std::string_view schluessel,
                               std::string_view vorgabe) const {
  return lies(sektion, schluessel).value_or(std::string(vorgabe));
}

int IniDatei::liesGanzzahl(std::string_view sektion, std::string_view schluessel,
                           int vorgabe) const {
  const auto wert = lies(sektion, schluessel);
  const auto zahl = wert ? parseGanzzahl(*wert) : std::nullopt;
  if (!zahl || *zahl < std::numeric_limits<int>::min() || *zahl > std::numeric_limits<int>::max())
    return vorgabe;
  return static_cast<int>(*zahl);
}

bool IniDatei::liesFlag(std::string_view sektion, std::string_view schluessel,
                        bool vorgabe) const {
  const auto wert = lies(sektion, schluessel);
  const auto zahl = wert ? parseGanzzahl(*wert) : std::nullopt;
  return zahl ? *zahl != 0 : vorgabe;
}

Datum IniDatei::liesDatum(std::string_view sektion, std::string_view schluessel,
                          Datum vorgabe) const {
  const auto wert = lies(sektion, schluessel);
  const auto datum = wert ? parseDatum(*wert) : std::nullopt;
  return datum.value_or(vorgabe);
}

std::vector<std::string> IniDatei::liesListe(std::string_view sektion) const {
  std::vector<std::string> liste;
  for (IniEintrag& e : liesSektion(sektion)) liste.push_back(std::move(e.schluessel));
  return liste;
}

std::vector<IniEintrag> IniDatei::liesSektion(std::string_view sektion) const {
  const std::vector<Zeile>& zeilen = zerlegtGemerkt(leseBytes());
  std::vector<IniEintrag> eintraege;
  jeEintrag(zeilen, sektion,
            [&](size_t i) { eintraege.push_back({zeilen[i].name, zeilen[i].wert}); });
  return eintraege;
}

void IniDatei::schreibeText(std::string_view sektion, std::string_view schluessel,
                            std::string_view wert) {
  pruefeSektion(sektion);
  pruefeSchluessel(schluessel);
  pruefeWert(bezeichnung(sektion, schluessel), wert);
  const std::string alt = leseBytes();
  std::vector<Zeile> zeilen = zerlege(alt);
  setzeWert(zeilen, sektion, schluessel, wert);
  speichere(alt, zusammen(zeilen), bezeichnung(sektion, schluessel));
}

void IniDatei::schreibeGanzzahl(std::string_view sektion, std::string_view schluessel, int wert) {
  schreibeText(sektion, schluessel, std::to_string(wert));
}

void IniDatei::schreibeFlag(std::string_view sektion, std::string_view schluessel, bool wert) {
  schreibeText(sektion, schluessel, wert ? "1" : "0");
}

void IniDatei::schreibeDatum(std::string_view sektion, std::string_view schluessel, Datum wert) {
  schreibeText(sektion, schluessel, formatiere(wert));
}

void IniDatei::loescheSektion(std::string_view sektion) {
  schreibeListe(sektion, {});
}

void IniDatei::schreibeListe(std::string_view sektion, const std::vector<std::string>& eintraege) {
  pruefeSektion(sektion);
  std::vector<std::string> schluessel;  // trimmed, without blanks and repeats
  for (const std::string& e : eintraege) {
    std::string k = trimme(e);
    if (k.empty()) continue;
    pruefeSchluessel(k);
    bool doppelt = false;
    for (const std::string& g : schluessel) doppelt = doppelt || gleichOhneFall(g, k);
    if (!doppelt) schluessel.push_back(std::move(k));
  }
  const std::string alt = leseBytes();
  std::vector<Zeile> zeilen = zerlege(alt);
  entferneEintraege(zeilen, sektion);
  for (const std::string& k : schluessel) setzeWert(zeilen, sektion, k, "");
  speichere(alt, zusammen(zeilen), bezeichnung(sektion));
}

}  // namespace lx
