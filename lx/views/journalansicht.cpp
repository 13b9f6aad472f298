/*
 * Runs the journal window's cursor and searches directly on the stored journal. Backward searches
 * read the journal in blocks through rueckwaerts and test each block newest first. The Bnr field
 * is checked against the journal's Bnr index before any line is read, and the search text is read
 * on each search as either an amount or a text. pos_ and amAnfang_ are the shared state: searches,
 * go-tos and account lookups set them, and sucheEnter picks its start from amAnfang_.
 */
#include "views/journalansicht.h"

#include <algorithm>
#include <vector>

#include "data/einstellungen.h"
#include "data/text.h"
#include "views/journaldruck.h"

namespace lx {
namespace {

constexpr int64_t kBlock = 512;  // lines read at once when walking backwards

// Calls f for the lines von, von-1, … 1 until it returns true; the position it stopped at.
template <typename F>
std::optional<int64_t> rueckwaerts(const Journal& j, int64_t von, F&& f) {
  // durchlaufe delivers each chunk in ascending order, so the chunk is collected first and then
  // tested from its end. Example: von 1000 reads 489…1000, then 1…488, then stops.
  std::vector<std::pair<int64_t, JournalZeile>> block;
  for (int64_t bis = von; bis >= 1; bis -= kBlock) {
    block.clear();
    j.durchlaufe(std::max<int64_t>(1, bis - kBlock + 1), bis, [&](int64_t p, const JournalZeile& z) {
      block.emplace_back(p, z);
      return true;
    });
    for (auto it = block.rbegin(); it != block.rend(); ++it)
      if (f(it->second)) return it->first;
  }
  return std::nullopt;
}

std::string bnrText(const JournalZeile& z) { return z.Bnr ? std::to_string(*z.Bnr) : std::string(); }

}  // namespace

// Example: "-12,500000" keeps its sign and has its comma at index 3; trailing zeros are dropped
// down to four decimals, giving "-12,5000", which is parsed. "12,50001" keeps a non-zero fifth
// decimal and becomes an amount without value, which no line matches. "1.000" or "abc" is no
// amount and is searched as text.
Suchbetrag leseSuchbetrag(std::string_view text) {
  const std::string t = trimme(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t ziffern = 0, komma = std::string::npos;
  for (size_t k = i; k < t.size(); ++k) {
    if (t[k] >= '0' && t[k] <= '9') {
      ++ziffern;
    } else if (t[k] == ',' && komma == std::string::npos) {
      komma = k;
    } else {
      return {};
    }
  }
  if (ziffern == 0) return {};
  std::string zahl = t;
  if (komma != std::string::npos) {  // decimals beyond the fourth must be zeros to be reachable
    while (zahl.size() > komma + 5 && zahl.back() == '0') zahl.pop_back();
    if (zahl.size() > komma + 5) return {true, std::nullopt};
  }
  return {true, parseBetrag(zahl)};
}

// The view starts on the first line; reading the order of every line waits for a use that needs it.
JournalAnsicht::JournalAnsicht(Journal& j) : j_(j), pos_(j.leer() ? 0 : 1) {}

std::optional<JournalZeile> JournalAnsicht::aktuelleZeile() const {
  if (pos_ < 1) return std::nullopt;
  return j_.lese(pos_);
}

// A move by the user clears amAnfang_, so Enter then continues from here; an empty journal keeps
// the cursor at 0.
void JournalAnsicht::geheZu(int64_t position) {
  pos_ = j_.anzahl() == 0 ? 0 : std::clamp<int64_t>(position, 1, j_.anzahl());
  amAnfang_ = false;
}

void JournalAnsicht::setzeSucheBnr(std::string_view text) {
  sucheBnr_ = std::string(text);
  const int64_t n = j_.anzahl();
  if (n == 0) return;
  pos_ = n;
  amAnfang_ = false;
  if (sucheBnr_.empty()) return;
  // Only a canonical decimal can equal a Bnr as text; the index tells whether any line has it.
  const auto zahl = parseGanzzahl(sucheBnr_);
  const bool moeglich = zahl && std::to_string(*zahl) == sucheBnr_ && *zahl >= INT32_MIN && *zahl <= INT32_MAX &&
                        j_.findeBnr(static_cast<int32_t>(*zahl));
  const auto treffer =
      moeglich ? rueckwaerts(j_, n, [&](const JournalZeile& z) { return bnrText(z) == sucheBnr_; }) : std::nullopt;
  if (treffer) {
    pos_ = *treffer;
  } else {
    pos_ = 1;
    amAnfang_ = true;
  }
}

void JournalAnsicht::setzeSucheText(std::string_view text) { sucheText_ = grossSchreiben(text); }

bool JournalAnsicht::suche(int64_t start) {
  if (j_.anzahl() == 0) return false;
  // In amount mode the Buchtext is never tested, and an amount that no line can carry matches
  // nothing.
  const Suchbetrag b = leseSuchbetrag(sucheText_);
  const auto passt = [&](const JournalZeile& z) {
    if (b.istBetrag) {
      if (!b.betrag) return false;
      const Betrag a = *b.betrag;
      return wert(z.SollBetrag) == a || wert(z.HabenBetrag) == a || wert(z.UstSoll) == a || wert(z.UstHaben) == a;
    }
    return grossSchreiben(z.Buchtext).find(sucheText_) != std::string::npos;
  };
  const auto treffer = rueckwaerts(j_, start - 1, passt);
  pos_ = treffer.value_or(1);
  amAnfang_ = !treffer;
  zeigeBnrDerZeile();
  return treffer.has_value();
}

void JournalAnsicht::zeigeBnrDerZeile() { sucheBnr_ = bnrText(j_.lese(pos_)); }

bool JournalAnsicht::sucheWeiter() { return suche(pos_); }
bool JournalAnsicht::sucheNeueste() { return suche(j_.anzahl()); }
bool JournalAnsicht::sucheEnter() { return amAnfang_ ? sucheNeueste() : sucheWeiter(); }

std::optional<int64_t> JournalAnsicht::findeKonto(std::string_view knr) {
  std::optional<int64_t> soll, haben, ust;
  // The callback returns false at the first SollKnt match, which ends the walk. HabenKnt and
  // UstKnt keep only their first position, so a SollKnt match anywhere wins over earlier HabenKnt
  // or UstKnt matches.
  j_.durchlaufe(1, j_.anzahl(), [&](int64_t p, const JournalZeile& z) {
    if (z.SollKnt == knr) soll = p;
    if (!haben && z.HabenKnt == knr) haben = p;
    if (!ust && z.UstKnt == knr) ust = p;
    return !soll;
  });
  const auto treffer = soll ? soll : (haben ? haben : ust);
  if (treffer) {
    pos_ = *treffer;
    amAnfang_ = false;
  }
  return treffer;
}

Berichtsseite JournalAnsicht::drucke(std::string_view mandant, const Druckzeit& zeit, Rueckfrage& r,
                                     const Zeilenabnehmer& abnehmer) {
  // The mode is reset before printing, so it serves one print only, even if that print throws.
  const int modus = druckModus;
  druckModus = 0;
  return journalDruck(j_, modus, mandant, zeit, r, abnehmer);
}

void merkeErstesBuchungsdatum(const Journal& j, IniDatei& ini) {
  Datum d;
  if (j.anzahl() > 0) d = j.lese(1).Datum.value_or(Datum{});
  setzeBuchung1(ini, d);
}

}  // namespace lx
