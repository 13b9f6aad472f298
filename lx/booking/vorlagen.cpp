/*
 * Loads, checks, orders and saves the booking-text templates. ladeVorlagen reads the file line by
 * line, drops CRs and empty lines, then sorts. nimmVorlageAuf inserts at the upper bound under the
 * same comparison, so the list stays in that order without sorting again. schreibeVorlagen writes
 * the whole list back through an atomic write.
 */
#include "booking/vorlagen.h"

#include <algorithm>
#include <sstream>

#include "data/dateien.h"
#include "data/text.h"
#include "views/textordnung.h"

namespace lx {
namespace {

constexpr std::string_view kDatei = "vorlagen.txt";
// The limit is counted in characters through zeichenAnzahl, not in bytes.
constexpr size_t kBuchtextLaenge = 50;  // the journal's Buchtext field

// Upper case with the umlauts and ß spelled with their base letters: "Ärzte" sorts beside
// "Arzt", not behind "Zins".
std::string sortierschluessel(std::string_view text) { return ohneUmlaute(grossSchreiben(text)); }

bool vor(const std::string& a, const std::string& b) {
  const std::string ka = sortierschluessel(a), kb = sortierschluessel(b);
  // Texts with equal keys fall back to byte order, so "ARZT" and "Arzt" get a fixed order and the
  // comparison stays a strict ordering.
  if (ka != kb) return ka < kb;
  return a < b;
}

}  // namespace

std::vector<std::string> ladeVorlagen(const std::filesystem::path& verzeichnis) {
  std::vector<std::string> aus;
  try {
    std::istringstream s(textAusDatei(leseDatei(findeDatei(verzeichnis, kDatei))));
    for (std::string z; std::getline(s, z);) {
      // getline leaves the CR of a CR LF line, which would otherwise stay in the template.
      if (!z.empty() && z.back() == '\r') z.pop_back();
      if (!z.empty()) aus.push_back(z);
    }
  } catch (const Fehler&) {
    // Drops anything read so far, so a failed read gives an empty list, never a partial one.
    aus.clear();
  }
  sortiereVorlagen(aus);
  return aus;
}

void schreibeVorlagen(const std::filesystem::path& verzeichnis, const std::vector<std::string>& vorlagen) {
  std::string inhalt;
  // Each template is converted through nachCp1252 and ended with CR LF, the last one included.
  for (const std::string& v : vorlagen) inhalt += nachCp1252(v) + "\r\n";
  schreibeDateiAtomar(findeDatei(verzeichnis, kDatei), inhalt);
}

void sortiereVorlagen(std::vector<std::string>& vorlagen) { std::stable_sort(vorlagen.begin(), vorlagen.end(), vor); }

void pruefeVorlage(std::string_view text) {
  if (trimme(text).empty()) throw Fehler("Ein leerer Text wird nicht als Vorlage gespeichert.");
  // The file holds one template a line: a line break would split it into two.
  if (hatSteuerzeichen(text))
    throw Fehler("Eine Vorlage ist eine Zeile Buchungstext: Zeilenumbrüche, Tabulatoren und andere "
                 "Steuerzeichen sind darin nicht erlaubt.");
  // Validity is checked before the length, so the character count is only taken on valid UTF-8.
  if (!istUtf8(text))
    throw Fehler("Die Vorlage enthält Zeichen, die kein gültiges UTF-8 sind (etwa Windows-1252 aus einer alten "
                 "Datei oder einem anderen Terminal); bitte den Text als UTF-8 eingeben.");
  if (zeichenAnzahl(text) > kBuchtextLaenge)
    throw Fehler("Eine Vorlage hat wie der Buchungstext höchstens " + std::to_string(kBuchtextLaenge) +
                 " Zeichen; dieser Text hat " + std::to_string(zeichenAnzahl(text)) + ".");
}

bool nimmVorlageAuf(std::vector<std::string>& vorlagen, std::string_view text) {
  pruefeVorlage(text);
  // Linear duplicate test without regard to case: "miete" is refused when "Miete" is present.
  for (const std::string& v : vorlagen)
    if (gleichOhneFall(v, text)) return false;
  const std::string neu(text);
  // upper_bound puts the new text after any entry that compares equal, which is where stable_sort
  // would leave it.
  vorlagen.insert(std::upper_bound(vorlagen.begin(), vorlagen.end(), neu, vor), neu);
  return true;
}

bool entferneVorlage(std::vector<std::string>& vorlagen, int index) {
  if (index < 0 || index >= static_cast<int>(vorlagen.size())) return false;
  vorlagen.erase(vorlagen.begin() + index);
  return true;
}

int findeVorlage(const std::vector<std::string>& vorlagen, std::string_view text) {
  for (size_t i = 0; i < vorlagen.size(); ++i)
    if (vorlagen[i] == text) return static_cast<int>(i);
  // Only reached without an exact match: for a loaded list ["MIETE", "Miete"], "Miete" gives 1,
  // not 0.
  for (size_t i = 0; i < vorlagen.size(); ++i)
    if (gleichOhneFall(vorlagen[i], text)) return static_cast<int>(i);
  return -1;
}

}  // namespace lx
