// The data check: whether the posted journal balances and agrees with the ledger, the accounts
// of intra-community acquisitions, VAT accounts missing from the configured list, doubtful rates
// and group codes, the VAT bases and the sum of all balances, written to "prüfung.txt".
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/datum.h"

namespace lx {

class Buecher;
struct Rueckfrage;

inline constexpr const char* kPruefungDatei = "prüfung.txt";
inline constexpr const char* kPruefungFehler = "!! FEHLER !! Ergebnis siehe: ";

struct Pruefergebnis {
  bool journalFehler = false;    // the journal does not balance or disagrees with the ledger
  bool abschlussFehler = false;  // a VAT account outside the list, or the balances do not sum to 0
  bool protokollFehler = false;  // the change log's chain is broken or a table differs from it
  bool fehler() const { return journalFehler || abschlussFehler || protokollFehler; }
};

struct Pruefauftrag {
  std::filesystem::path verzeichnis;    // the working directory; the file goes there
  std::vector<std::string> ustKonten;   // the configured VAT accounts ([UstKonten])
  Datum heute;
};

// The report lines in their order, handed to zeile one by one. The message of an unbalanced
// journal goes to r at once, while the lines go on; the closing message is left to the caller.
Pruefergebnis pruefungsZeilen(Buecher& b, const Pruefauftrag& a, Rueckfrage& r,
                              const std::function<void(std::string_view)>& zeile);

// The booking window's line when the data check starts: the check posts it first when the
// journal window stands on a line of another state, so that the line the user sees as done is
// in the check. Without a journal window line (okImJournal nullopt) nothing is posted.
struct OffeneZeile {
  std::string ok;                          // state of the booking window's current line
  std::optional<std::string> okImJournal;  // state of the journal window's current line
  std::function<void()> buche;             // posts the line, as the booking window's "Dn"
};

// The whole check as the menu entry runs it: the open line posted as OffeneZeile says, then the
// lines into "prüfung.txt" (Windows-1252, CR LF, replaced whole), the closing message before the
// file is written. Throws Fehler when a table cannot be read or the file cannot be written; then
// the earlier file stays as it was.
Pruefergebnis datenpruefung(Buecher& b, const Pruefauftrag& a, Rueckfrage& r,
                            const std::optional<OffeneZeile>& offen = std::nullopt);

// An amount in the plain number form: the shortest decimal form with at most 15 significant
// digits, decimal comma, no thousands points. wert counts 1/10^stellen.
std::string schlichteZahl(long long wert, int stellen);

}  // namespace lx
