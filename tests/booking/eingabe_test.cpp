// Typing into the entry fields: what each text becomes in the line, what is said when it cannot
// go there, and that leaving the field then runs its exit routine.
#include <gtest/gtest.h>

#include "booking/buchen_hilfen.h"
#include "booking/eingabe.h"
#include "data/text.h"

namespace lx::test {
namespace {

std::string feldText(const JournalZeile& z, const std::string& name) {
  const auto& namen = journalFelder();
  const auto werte = alsText(z);
  for (size_t i = 0; i < namen.size(); ++i)
    if (namen[i] == name) return werte[i];
  return "?";
}

TEST_F(BuchenTest, EingetippterTextWirdGelesenUndNormalisiert) {
  struct Fall {
    const char* feld;
    std::string text;
    std::string gespeichert;  // the field afterwards, as the journal writes it
    std::string meldung;      // message box; empty: none
  };
  const std::string fuenfzig(50, 'x');
  const Fall faelle[] = {
      {"SollKnt", " 7200 ", "7200", ""},
      {"HabenKnt", "abcdefghijkl", "ABCDEFGHIJ", ""},
      {"SollBetrag", " 1.234,5 ", "1.234,50", ""},
      {"SollBetrag", "", "", ""},
      {"HabenBetrag", "12a", "", "'12a' ist kein gültiger Gleitkommawert"},
      {"Datum", " 15.01.2026", "15.01.2026", ""},
      {"Datum", "31.02.2026", "", "'31.02.2026' ist kein gültiges Datum"},
      {"Anr", " 7 ", "7", ""},
      {"Anr", "40000", "", "'40000' ist kein gültiger Integerwert"},
      {"Beleg", "R-4711 ", "R-4711", ""},
      {"Beleg", "123456789", "12345678", ""},
      {"Buchtext", " Miete ", " Miete", ""},
      {"Buchtext", fuenfzig + "   y", fuenfzig, ""},
      {"Buchtext", "Miete\tBüro", "", steuerzeichenMeldung("Buchtext")},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.feld) + " '" + f.text + "'");
    JournalZeile z;
    const auto meldung = setzeEingabe(z, eingabefeld(f.feld), f.text);
    EXPECT_EQ(meldung.value_or(""), f.meldung);
    EXPECT_EQ(feldText(z, f.feld), f.gespeichert);
    EXPECT_EQ(eingabeFehler(eingabefeld(f.feld), f.text).value_or(""), f.meldung);
  }
}

TEST_F(BuchenTest, GibEinMeldetUndVerlaesstDasFeld) {
  m->gibEin(Steuerelement::SollKnt, " 7200");
  m->gibEin(Steuerelement::HabenKnt, "1100 ");
  m->gibEin(Steuerelement::HabenBetrag, "120");
  EXPECT_EQ(m->zeile().SollBetrag, eur("100"));  // the exit of the HABEN amount derived the net amount
  EXPECT_EQ(meldung(), " A U S G A B E oder W E");

  // A text that does not read keeps the value; the checks still run.
  EXPECT_FALSE(m->gibEin(Steuerelement::HabenBetrag, "hundert"));
  EXPECT_EQ(meldungen(), std::vector<std::string>{"'hundert' ist kein gültiger Gleitkommawert"});
  EXPECT_EQ(m->zeile().HabenBetrag, eur("120"));
  EXPECT_EQ(journal(1).HabenBetrag, eur("120"));
}

TEST(BelegTasten, PlusUndMinusSindKnoepfeNurBeiZahlOderLeer) {
  const std::pair<const char*, bool> faelle[] = {
      {"", true}, {"12", true}, {" 12 ", true}, {"R", false}, {"R-", false}, {"4711a", false}, {"-5", false},
  };
  for (const auto& [text, knopf] : faelle) EXPECT_EQ(belegTasteIstKnopf(text), knopf) << text;
}

}  // namespace
}  // namespace lx::test
