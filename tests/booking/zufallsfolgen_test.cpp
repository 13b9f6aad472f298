// Random sequences of entry, posting, reversal, insert and delete keep the books consistent.
#include <random>

#include "booking/buchen_hilfen.h"

namespace lx::test {
namespace {

// Three fixed seeds make each random run repeatable, and a failure reports its seed, step and
// action. Every confirmation is answered Yes unless a delete sets its own answer.
TEST_F(BuchenTest, ZufaelligeFolgenHaltenDieBuecherStimmig) {
  const char* konten[] = {"1000", "1100", "1200", "2500", "4000", "4010", "7200", "7210", "7780", "9000"};
  r.vorgabeAntwort = Antwort::Ja;
  for (unsigned saat = 1; saat <= 3; ++saat) {
    std::mt19937 zufall(saat);
    m->setzeSofortSpeichern(false);  // one commit per operation, as in scripts
    // Returns 0 to n-1 from the seed's sequence, so the same seed always takes the same steps.
    const auto wahl = [&](int n) { return static_cast<int>(zufall() % n); };
    Datum datum = tag("02.01.2026");
    for (int schritt = 0; schritt < 100; ++schritt) {
      // 0 to 3 enters and posts a line, 4 to 5 steps back, 6 inserts, 7 deletes, and 8 to 9 posts
      // without new input.
      const int was = wahl(10);
      std::string tat;
      if (was < 4) {
        tat = "eingeben und buchen";
        // The date moves forward by zero or one day, never backwards.
        datum = datum + wahl(2);
        Eingabe e{.SollKnt = konten[wahl(10)], .HabenKnt = konten[wahl(10)], .Datum = datum};
        // Amounts run from 0,01 to 500,00, placed on one side at random.
        const BetragFeld betrag = Betrag::ausCent(1 + wahl(50000));
        if (wahl(2)) e.SollBetrag = betrag; else e.HabenBetrag = betrag;
        gibEin(*m, e);
        m->setzeFokus(Steuerelement::JournalPlus);
        m->JournalPlusClick();
      } else if (was < 6) {
        tat = "zurück";
        m->JournalMinusClick();
      } else if (was < 7) {
        tat = "einfügen";
        m->setzeFokus(Steuerelement::JournalEinfuegen);
        m->JournalEinfuegenClick(true);
      } else if (was < 8) {
        tat = "löschen";
        // Deletion is confirmed two times in three.
        r.antworten = {wahl(3) ? Antwort::Ja : Antwort::Nein};
        m->JournalLoeschenClick();
      } else {
        tat = "buchen";
        m->setzeFokus(Steuerelement::JournalPlus);
        m->JournalPlusClick();
      }
      m->sichereZeile();
      const auto fehler = verletzteInvarianten(*buecher);
      ASSERT_TRUE(fehler.empty()) << "Saat " << saat << ", Schritt " << schritt << " (" << tat
                                  << "): " << fehler.front();
      // After saving, the shown line must equal the stored line at the same position and must
      // never be marked "=".
      ASSERT_EQ(journal(m->position()), m->zeile());
      ASSERT_NE(journal(m->position()).Ok, "=");
    }
    // The next round starts from a fresh run of the window over the same books.
    schliesse();
    oeffne();
    ASSERT_TRUE(verletzteInvarianten(*buecher).empty());
  }
}

}  // namespace
}  // namespace lx::test
