// lxcli's one conversation: the options answer the questions and input boxes by their
// identifiers, so that a message reworded in the core changes nothing that lxcli answers.
#include "gespraech.h"

#include <sstream>

#include "hilfen/lxcli.h"
#include "maintenance/neuesjahr.h"
#include "maintenance/wartung_hilfen.h"

namespace lx::test {
namespace {

// Hands every question and input box on with other words than the core's.
struct Umformuliert : Rueckfrage {
  explicit Umformuliert(Rueckfrage& innen) : innen(innen) {}
  Rueckfrage& innen;
  int n = 0;
  std::string anders() { return "Ganz anders gefragt, Nummer " + std::to_string(++n); }

  void meldung(std::string_view text) override { innen.meldung(text); }
  bool frage(Frage f, std::string_view) override { return innen.frage(f, anders()); }
  Antwort frageMitAbbruch(Frage f, std::string_view) override { return innen.frageMitAbbruch(f, anders()); }
  std::optional<std::string> eingabe(lx::Eingabe e, std::string_view, std::string_view,
                                     std::string_view vorgabe) override {
    return innen.eingabe(e, anders(), anders(), vorgabe);
  }
  std::optional<std::string> passwort(lx::Eingabe e, std::string_view, std::string_view) override {
    return innen.passwort(e, anders(), anders());
  }
};

// Every answer as the options set it, to questions in other words; what no option answers
// gets Nein, an input box without an option keeps its preset, a password box is cancelled.
TEST(LxcliGespraech, OptionenAntwortenNachDerKennungNichtNachDemWortlaut) {
  std::ostringstream aus;
  lxcli::Gespraech g(aus);
  Umformuliert r(g);
  g.antworte(Frage::Saldouebertrag, false);
  g.antworte(Frage::UeberschreibenBestaetigen, true);
  g.antworte(Frage::BudgetUeberschreiben, false);
  g.gib(lx::Eingabe::Jahr, "2031");
  g.gib(lx::Eingabe::Datum, "03.01.2031");
  g.gib(lx::Eingabe::Schutzpasswort, "geheim");

  const struct {
    Frage frage;
    Antwort erwartet;
  } fragen[] = {
      {Frage::Saldouebertrag, Antwort::Nein},        {Frage::UeberschreibenBestaetigen, Antwort::Ja},
      {Frage::BudgetUeberschreiben, Antwort::Nein},  {Frage::KontoLoeschen, Antwort::Nein},
      {Frage::UstAbschlussEinfuegen, Antwort::Nein}, {Frage::BuchungszeileLoeschen, Antwort::Nein},
  };
  for (const auto& f : fragen) {
    SCOPED_TRACE(static_cast<int>(f.frage));
    EXPECT_EQ(r.frageMitAbbruch(f.frage, "egal"), f.erwartet);
  }
  g.antworte(Frage::BudgetUeberschreiben, true);
  EXPECT_TRUE(r.frage(Frage::BudgetUeberschreiben, "egal"));
  g.vergiss(Frage::BudgetUeberschreiben);
  EXPECT_FALSE(r.frage(Frage::BudgetUeberschreiben, "egal"));

  EXPECT_EQ(r.eingabe(lx::Eingabe::Jahr, "", "", "2027"), "2031");
  EXPECT_EQ(r.eingabe(lx::Eingabe::Datum, "", "", "01.01.2027"), "03.01.2031");
  EXPECT_EQ(r.eingabe(lx::Eingabe::Beleg, "", "", "U1"), "U1");
  EXPECT_EQ(r.passwort(lx::Eingabe::Schutzpasswort, "", ""), "geheim");
  EXPECT_EQ(r.passwort(lx::Eingabe::BisherigesPasswort, "", ""), std::nullopt);
  g.gib(lx::Eingabe::Schutzpasswort, std::nullopt);  // standard input ended: the box is cancelled
  EXPECT_EQ(r.passwort(lx::Eingabe::Schutzpasswort, "", ""), std::nullopt);
}

// Every box is one line of output: a message as it is, a question as it is (with its answer
// where the verb shows it), an input or password box as title and prompt.
TEST(LxcliGespraech, JederKastenEineZeile) {
  std::ostringstream aus;
  lxcli::Gespraech g(aus);
  g.antworte(Frage::KontoLoeschen, true);
  g.meldung("Eine Meldung");
  g.frage(Frage::KontoLoeschen, "Konto löschen ? ");
  g.frage(Frage::UstEintraegeLoeschen, "Ust löschen ?");
  g.eingabe(lx::Eingabe::Beleg, "Ust Abschluß", "Belegnummer", "");
  g.passwort(lx::Eingabe::Schutzpasswort, "Buchungsschutz aufheben", "Passwort");
  g.zeigeAntworten();
  g.frage(Frage::KontoLoeschen, "Konto löschen ? ");
  g.frage(Frage::UstEintraegeLoeschen, "Ust löschen ?");
  EXPECT_EQ(aus.str(),
            "Eine Meldung\nKonto löschen ? \nUst löschen ?\nUst Abschluß: Belegnummer\n"
            "Buchungsschutz aufheben: Passwort\nKonto löschen ?  [Ja]\nUst löschen ? [Nein]\n");
}

// The new year through lxcli's conversation with every question and input box reworded: the
// year and the date of the options, no balances carried over, the existing directory replaced.
// Matched by wording, the year box took the date and the balances were carried over.
TEST_F(JahresbuecherTest, NeuesJahrMitUmformuliertenFragenNimmtDieOptionenDesBenutzers) {
  setzeSaldo("1100", eur("-150"));
  const fs::path n = basis / "LX2027";
  fs::create_directories(n);
  schreibeDateiAtomar(n / "journal.DB", "alt");

  std::ostringstream aus;
  lxcli::Gespraech g(aus);
  g.antworte(Frage::Saldouebertrag, false);
  g.antworte(Frage::UeberschreibenBestaetigen, true);
  g.gib(lx::Eingabe::Jahr, "2027");
  g.gib(lx::Eingabe::Datum, "02.01.2027");
  Umformuliert r(g);
  ASSERT_EQ(richteNeuesJahrEin(*b, passwort, r, false, tag("15.01.2027")), n) << aus.str();
  EXPECT_EQ(b->journal1().anzahl(), 0);
  b.reset();
  Buecher neu(n, passwort);
  EXPECT_EQ(neu.journal().anzahl(), 0);

  // With the balances carried over, the opening bookings carry the date of the option.
  b = std::make_unique<Buecher>(w, passwort);
  g.antworte(Frage::Saldouebertrag, true);
  ASSERT_EQ(richteNeuesJahrEin(*b, passwort, r, false, tag("15.01.2027")), n) << aus.str();
  ASSERT_EQ(b->journal1().anzahl(), 1);
  EXPECT_EQ(b->journal1().lese(1).Datum, tag("02.01.2027"));
}

}  // namespace
}  // namespace lx::test
