/*
 * Builds the journal print in one pass over the journal. waehlt decides which lines are printed,
 * while the balance sums run over every posted or secured line, and the closing line reports how
 * they compare. journalModusAbBnr turns the input box's text into the mode.
 */
#include "views/journaldruck.h"

#include "app/rueckfrage.h"
#include "data/text.h"
#include "report/zeilenformat.h"

namespace lx {
namespace {

constexpr const char* kKopf =
    " BNR#  SollKonto         SOLL   UST-SOLL HabenKonto        HABEN  UST-HABEN  USTKnt % Datum    Auszug Beleg    "
    "Buchungstext";
constexpr const char* kZeile =
    "%4d%1.1s %10.10s %12.2n %10.2n %10.10s %12.2n %10.2n %6.6s %2.0d %-10.10s%5.0d %-8.8s %-25s";

// Negative modes select nothing; from 3 on, a line without Bnr counts as 0 and is never selected.
bool waehlt(int modus, const JournalZeile& z) {
  switch (modus) {
    case 0: return z.Ok == kOkGebucht || z.Ok == kOkGesichert;
    case 1: return z.Ok == kOkGebucht;
    case 2: return z.Ok == kOkVorbereitet;
    default: return modus >= 3 && z.Bnr.value_or(0) >= modus;
  }
}

}  // namespace

Berichtsseite journalDruck(const Journal& j, int modus, std::string_view mandant, const Druckzeit& zeit,
                           Rueckfrage& r, const Zeilenabnehmer& abnehmer) {
  Berichtsseite s("Courier New", 8);
  s.einrichten(Ausrichtung::Querformat);
  s.setzeJobTitel("Talpo-Journal");
  s.leiteUm(abnehmer);
  s.titelzeile(mandant, "   -   JOURNAL");
  s.zeile(kKopf);
  // Built once from the format string and reused by every later print.
  static const Zeilenformat zeileFormat(kZeile);
  Betrag soll, haben;
  j.durchlaufe(1, j.anzahl(), [&](int64_t, const JournalZeile& z) {
    if (waehlt(modus, z))
      s.zeile(zeileFormat({z.Bnr.value_or(0), z.Ok, z.SollKnt, wert(z.SollBetrag), wert(z.UstSoll), z.HabenKnt,
                           wert(z.HabenBetrag), wert(z.UstHaben), z.UstKnt, z.UstP.value_or(0), formatiere(z.Datum),
                           z.Anr.value_or(0), z.Beleg, z.Buchtext}));
    // Summed independently of the mode, so a print of prepared lines still checks the posted ones.
    // Example: Soll 100 + UstSoll 20 against Haben 120 balances.
    if (z.Ok == kOkGebucht || z.Ok == kOkGesichert) {
      soll += wert(z.SollBetrag) + wert(z.UstSoll);
      haben += wert(z.HabenBetrag) + wert(z.UstHaben);
    }
    return true;
  });
  s.zeile(kKopf);
  const bool ok = soll == haben;
  if (!ok) r.meldung("Saldoprüfung FALSCH! Buchungen rückgängig machen und neu buchen.");
  s.zeile("");
  s.zeile("Journal gedruckt am " + datumUmZeit(zeit) + " Saldoprüfung: " + (ok ? "OK" : "FEHLER !!"));
  return s;
}

std::optional<int> journalModusAbBnr(std::string_view eingabe) {
  const auto zahl = parseGanzzahl(eingabe);
  // Examples: "abc" or a value outside int32 gives 9999, so it prints from Bnr 9999; "2" and "-5"
  // both give mode 0.
  const long long n = zahl && *zahl >= INT32_MIN && *zahl <= INT32_MAX ? *zahl : 9999;
  if (n == 0) return std::nullopt;
  if (n < 3) return 0;
  return static_cast<int>(n);
}

}  // namespace lx
