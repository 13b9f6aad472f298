// The budget overwrite: Budget := Saldo for every account, the first one included; an empty
// balance gives an empty budget; No changes nothing.
#include "maintenance/budget.h"

#include "hilfen/lxcli.h"
#include "maintenance/wartung_hilfen.h"

namespace lx::test {
namespace {

class Budget : public JahresbuecherTest {
 protected:
  // Four accounts cover each case: a positive balance on the first account, a negative one, no
  // balance over an existing budget of 100,00, and a zero balance over a budget of 7,00.
  void SetUp() override {
    JahresbuecherTest::SetUp();
    setzeSaldo("1000", eur("5,00"), eur("1,00"));  // the first account
    setzeSaldo("1100", eur("-1.500,00"), std::nullopt);
    // No balance here, so the budget of 100,00 must end up empty rather than be kept.
    setzeSaldo("1200", std::nullopt, eur("100,00"));
    // A zero balance is a value, so the budget becomes 0 and not empty.
    setzeSaldo("2500", eur("0"), eur("7,00"));
  }
  BetragFeld budget(const char* knr) const { return b->kontenplan().finde(knr)->Budget; }
};

TEST_F(Budget, WirdSaldoUndLeerBleibtLeer) {
  // The single scripted Ja answers the single confirmation question checked below.
  r.antworten = {Antwort::Ja};
  EXPECT_TRUE(ueberschreibeBudget(*b, r));
  EXPECT_EQ(r.texte(SkriptRueckfrage::Eintrag::Art::Frage),
            std::vector<std::string>{"Soll Budget wirklich GELÖSCHT und mit Saldo überschrieben werden ? "});
  EXPECT_EQ(budget("1000"), eur("5,00"));
  EXPECT_EQ(budget("1100"), eur("-1.500,00"));
  EXPECT_EQ(budget("1200"), std::nullopt);
  EXPECT_EQ(budget("2500"), eur("0"));
  // Only the budget is written; the balance keeps its value.
  EXPECT_EQ(b->kontenplan().finde("1100")->Saldo, eur("-1.500,00"));
}

TEST_F(Budget, NeinAendertNichts) {
  const auto vorher = b->kontenplan().alle();
  r.antworten = {Antwort::Nein};
  EXPECT_FALSE(ueberschreibeBudget(*b, r));
  EXPECT_EQ(b->kontenplan().alle(), vorher);
}

TEST_F(Budget, LxcliFragtUndUeberschreibtNurMitJa) {
  // Closes the fixture's books so the lxcli runs can open the same directory.
  b.reset();
  // Without --ja nothing confirms the question, so the run ends with status 1 and only prints the
  // question.
  const auto nein = lxcli::test::lxcli(w, {"budget"});
  EXPECT_EQ(nein.status, 1);
  EXPECT_EQ(nein.aus, "Soll Budget wirklich GELÖSCHT und mit Saldo überschrieben werden ? \n");
  EXPECT_EQ(lxcli::test::lxcli(w, {"budget", "--ja"}).status, 0);
  // Reopens the books to read what the confirmed run wrote.
  b = std::make_unique<Buecher>(w, passwort);
  EXPECT_EQ(budget("1100"), eur("-1.500,00"));
}

}  // namespace
}  // namespace lx::test
