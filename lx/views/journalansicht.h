// The journal window's state without the window: the cursor on the journal (one current line,
// read-only), the booking number field with its go-to, the search text with the backward
// searches, and the print mode. The grid reads the lines it shows with zeile(); nothing is kept
// in memory beyond the journal's own position index, so 100,000 lines open at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/journal.h"
#include "data/inidatei.h"
#include "report/berichtsseite.h"

namespace lx {

struct Rueckfrage;

class JournalAnsicht {
 public:
  explicit JournalAnsicht(Journal& j);

  int64_t anzahl() const { return j_.anzahl(); }
  JournalZeile zeile(int64_t position) const { return j_.lese(position); }  // 1 … anzahl()
  // The current line, 1-based; 0 only when the journal has no line at all.
  int64_t position() const { return pos_; }
  std::optional<JournalZeile> aktuelleZeile() const;
  // The user moved the cursor (click, wheel, keys); clamped to the journal.
  void geheZu(int64_t position);
  // True right after opening and after a search or go-to that ran past the first line without
  // a match: Enter in the search text then searches from the newest line again.
  bool amAnfang() const { return amAnfang_; }

  // "sucheBnr": setting it moves the cursor to the last line whose Bnr, as text, equals it;
  // to the last line when it is empty; to the first line when no line carries it.
  const std::string& sucheBnr() const { return sucheBnr_; }
  void setzeSucheBnr(std::string_view text);

  // "SucheText", held in upper case.
  const std::string& sucheText() const { return sucheText_; }
  void setzeSucheText(std::string_view text);

  // Backwards from the current line (which is not tested itself) to the first line whose
  // SollBetrag, HabenBetrag, UstSoll or UstHaben equals the search text read as an amount
  // ("12,50"; a text with a thousands point is no amount), or whose upper-cased Buchtext
  // contains the search text. Without a match the cursor ends on the first line. Afterwards
  // sucheBnr shows the Bnr of the line reached (the cursor stays on that line). Returns
  // whether a line matched.
  bool sucheWeiter();
  bool sucheNeueste();  // from the last line (not tested itself) backwards
  bool sucheEnter();    // from the newest line when amAnfang(), else from the current line

  // The first line whose SollKnt, else the first whose HabenKnt, else the first whose UstKnt
  // equals knr, whatever its state; the cursor moves there. nullopt leaves the cursor.
  std::optional<int64_t> findeKonto(std::string_view knr);

  // The print mode handed over by the main menu ("Tag" of the print button); drucke() uses it
  // and sets it back to 0.
  int druckModus = 0;
  Berichtsseite drucke(std::string_view mandant, const Druckzeit& zeit, Rueckfrage& r,
                       const Zeilenabnehmer& abnehmer = {});

 private:
  bool suche(int64_t start);
  void zeigeBnrDerZeile();

  Journal& j_;
  int64_t pos_;
  bool amAnfang_ = true;
  std::string sucheBnr_;
  std::string sucheText_;
};

// The journal window's creation writes the date of the journal's first line into the settings
// as [Datum] Buchung1 (day 0 when the line has none or the journal is empty).
void merkeErstesBuchungsdatum(const Journal& j, IniDatei& ini);

// The search text read as an amount: a decimal number with a decimal comma and no thousands
// points, blanks around allowed. A number with more than four decimals that are not zeros is
// an amount no line carries (kein Treffer), so it still counts as an amount.
struct Suchbetrag {
  bool istBetrag = false;
  std::optional<Betrag> betrag;  // empty when no stored amount can equal it
};
Suchbetrag leseSuchbetrag(std::string_view text);

}  // namespace lx
