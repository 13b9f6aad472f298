// The rules of the chart: posting, deleting, protection, the locks of "&EDIT", the search word.
#include <gtest/gtest.h>

#include "app/rueckfrage.h"
#include "hilfen/tempverzeichnis.h"
#include "views/ansichten.h"
#include "views/musterbuecher.h"
#include "views/textordnung.h"

namespace lx {
namespace {

using Feld = KontoplanAnsicht::Feld;
using Art = SkriptRueckfrage::Eintrag::Art;

// Fixture over the sample books. Members are destroyed in reverse order of declaration, so the
// views in a go first, then the books in b, then the scripted queries in r, and the temporary
// directory last.
class Kontoplanregeln : public ::testing::Test {
 protected:
  // The order is required: the sample files must exist before Buecher opens them as "tomek", and
  // Ansichten is built from the opened books and from r.
  void SetUp() override {
    test::legeMusterbuecherAn(dir);
    b.emplace(dir.pfad(), "tomek");
    a.emplace(*b, dir.pfad(), r);
  }
  KontoplanAnsicht& plan() { return a->kontoplan(); }
  // Collects the text of every entry r recorded, messages and questions alike, in the order they
  // were shown. Tests clear r.protokoll before a step so that they compare only the texts of that
  // step.
  std::vector<std::string> gezeigt() const {
    std::vector<std::string> t;
    for (const auto& e : r.protokoll) t.push_back(e.text);
    return t;
  }

  test::TempVerzeichnis dir;
  SkriptRueckfrage r;
  // Optional so that construction can wait until SetUp has written the sample files.
  std::optional<Buecher> b;
  std::optional<Ansichten> a;
};

// Compared verbatim with what the view shows, so any change of wording in the view has to be made
// here too.
constexpr const char* kUstFalsch = "UST-Konto ist falsch oder in \"Fenster/Einstellungen/Ust-Konten\" nicht eingestellt.";
constexpr const char* kNurEa = "Ust Konto nur bei EA-Konten erlaubt. Ust Einträge löschen ?";
constexpr const char* kGruppeLeer = "VORSICHT: Gruppe ist leer!";
constexpr const char* kBlank = "Konto enthält Blank (Zwischenraum). Bitte entfernen!";
constexpr const char* kSatzOhneUst =
    "VORSICHT: EA-Konto mit UST-Satz, aber ohne UST-Konto! Buchungen auf dieses Konto werden abgelehnt.";

TEST_F(Kontoplanregeln, NeuesKontoNachDenRegelnVorDemSpeichern) {
  struct Fall {
    const char* name;
    std::vector<std::pair<Feld, std::string>> felder;
    Antwort antwort;
    std::vector<std::string> texte;  // messages and questions in order
    std::optional<Konto> gespeichert;  // nullopt: refused, nothing stored
  };
  // Builds the expected stored record. Fields it leaves untouched stay default, so the equality at
  // the check also proves that Name, Budget and Saldo stay empty. LastAnr is 0 as in every stored
  // record of these cases.
  const auto konto = [](std::string knr, std::string typ, std::string ust, KleinFeld ustp, std::string gruppe) {
    Konto k;
    k.Knr = knr;
    k.Typ = typ;
    k.UstKnt = ust;
    k.UstP = ustp;
    k.Gruppe = gruppe;
    k.LastAnr = 0;
    return k;
  };
  // Examples: a B account with UstKnt 2500 gets the kNurEa question, and Ja stores it with UstKnt
  // and UstP cleared. 2600 is not in the sample VAT list, so the account is refused even with Ja.
  // "vst10" matches the list entry Vst10 and is stored as VST10.
  const Fall faelle[] = {
      {"Bank mit UST, Ja",
       {{Feld::Knr, "2100"}, {Feld::Typ, "B"}, {Feld::UstKnt, "2500"}, {Feld::UstP, "20"}, {Feld::Gruppe, "10"}},
       Antwort::Ja, {kNurEa}, konto("2100", "B", "", std::nullopt, "10")},
      {"Bank mit UST, Abbrechen",
       {{Feld::Knr, "2100"}, {Feld::Typ, "B"}, {Feld::UstKnt, "2500"}, {Feld::Gruppe, "10"}},
       Antwort::Nein, {kNurEa}, std::nullopt},
      {"Doppelpunkt nur mit Satz", {{Feld::Knr, "2101"}, {Feld::Typ, ":"}, {Feld::UstP, "10"}, {Feld::Gruppe, "10"}},
       Antwort::Ja, {kNurEa}, konto("2101", ":", "", std::nullopt, "10")},
      {"UST-Konto fehlt in der Liste, auch bei A",
       {{Feld::Knr, "5200"}, {Feld::Typ, "A"}, {Feld::UstKnt, "2600"}, {Feld::UstP, "20"}, {Feld::Gruppe, "20"}},
       Antwort::Ja, {kUstFalsch}, std::nullopt},
      {"Liste ohne Rücksicht auf Groß/klein, geschütztes e",
       {{Feld::Knr, "4100"}, {Feld::Typ, "e"}, {Feld::UstKnt, "vst10"}, {Feld::UstP, "10"}, {Feld::Gruppe, "2"}},
       Antwort::Nein, {}, konto("4100", "e", "VST10", 10, "2")},
      {"Kleinbuchstaben in Knr, Gruppe leer", {{Feld::Knr, "kasse2"}, {Feld::Typ, "K"}}, Antwort::Nein,
       {kGruppeLeer}, konto("KASSE2", "K", "", std::nullopt, "")},
      {"Leerer Typ ohne UST", {{Feld::Knr, "X1"}, {Feld::Gruppe, "9"}}, Antwort::Nein, {},
       konto("X1", "", "", std::nullopt, "9")},
      {"Blank in der Kontonummer", {{Feld::Knr, "AB C"}, {Feld::Typ, "U"}}, Antwort::Nein, {kGruppeLeer, kBlank},
       konto("AB C", "U", "", std::nullopt, "")},
      {"Satz ohne UST-Konto wird gespeichert, aber angemahnt",
       {{Feld::Knr, "4900"}, {Feld::Typ, "E"}, {Feld::UstP, "20"}, {Feld::Gruppe, "ERH0"}}, Antwort::Nein,
       {kSatzOhneUst}, konto("4900", "E", "", 20, "ERH0")},
      {"Satz 0 ohne UST-Konto ist in Ordnung",
       {{Feld::Knr, "7790"}, {Feld::Typ, "A"}, {Feld::UstP, "0"}, {Feld::Gruppe, "AUF0"}}, Antwort::Nein, {},
       konto("7790", "A", "", 0, "AUF0")},
      {"Kontonummer gibt es schon", {{Feld::Knr, "2000"}, {Feld::Typ, "U"}, {Feld::Gruppe, "1"}}, Antwort::Nein,
       {"Das Konto \"2000\" gibt es schon."}, std::nullopt},
      {"Kontonummer fehlt", {{Feld::Typ, "U"}}, Antwort::Nein, {"Die Kontonummer fehlt."}, std::nullopt},
  };
  // Each case puts the chart back afterwards, so that no case sees an account saved by an earlier
  // one. The count check against vorher depends on this.
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    r.protokoll.clear();
    r.vorgabeAntwort = f.antwort;
    const int64_t vorher = b->kontenplan().anzahl();
    plan().einfuegen();
    for (const auto& [feld, text] : f.felder) plan().setzeFeld(feld, text);
    EXPECT_EQ(plan().ok(), f.gespeichert.has_value());
    EXPECT_EQ(gezeigt(), f.texte);
    if (f.gespeichert) {
      EXPECT_EQ(b->kontenplan().finde(f.gespeichert->Knr), f.gespeichert);
      EXPECT_EQ(plan().zustand(), KontoplanAnsicht::Zustand::Blaettern);
      // Rereading after the direct delete keeps the view from pointing at the removed record.
      b->kontenplan().loeschen(f.gespeichert->Knr);
      plan().neuLesen();
    } else {
      EXPECT_EQ(b->kontenplan().anzahl(), vorher);
      EXPECT_EQ(plan().zustand(), KontoplanAnsicht::Zustand::Einfuegen);  // stays in the insert state
      plan().abbrechen();
    }
  }
}

TEST_F(Kontoplanregeln, FeldeingabenDieAbgewiesenWerden) {
  // Before einfuegen the view is browsing, so even a harmless field is refused.
  EXPECT_THROW(plan().setzeFeld(Feld::Name, "x"), Fehler);  // browsing: cells cannot change
  plan().einfuegen();
  const std::pair<Feld, const char*> faelle[] = {
      {Feld::Knr, "ABCDEFGHIJK"}, {Feld::UstKnt, "12345678901"}, {Feld::UstP, "zwanzig"},
      {Feld::UstP, "40000"},      {Feld::Budget, "1,2,3"},       {Feld::Saldo, "5"},
      {Feld::LastAnr, "1"},       {Feld::Budget, "10.000.000.000.000"},
      // Types outside the drop-down, rates outside 0 to 100 and control characters were stored.
      {Feld::Typ, "Q"},           {Feld::Typ, "AB"},             {Feld::Typ, "ä"},
      {Feld::UstP, "150"},        {Feld::UstP, "101"},           {Feld::UstP, "-1"},
      {Feld::UstP, "4,999"},      {Feld::UstP, "100,01"},        {Feld::UstP, "4,9 %"},
      {Feld::Knr, "99\x01"},      {Feld::UstKnt, "25\t00"},       {Feld::Name, "Miete\r\nJänner"},
      {Feld::Name, "Bank\x7F"},   {Feld::Gruppe, "1\x1B"},
  };
  // Every rejected value throws before touching the buffer, which the next check proves against a
  // default Konto. "ABCDEFGHIJK" fails by being 11 characters long.
  for (const auto& [feld, text] : faelle) EXPECT_THROW(plan().setzeFeld(feld, text), Fehler) << text;
  EXPECT_EQ(plan().puffer(), Konto{});  // nothing of it reached the record
  plan().setzeFeld(Feld::Knr, "ABCDEFGHIJ");  // ten characters are fine
  // The point is taken as a thousands separator and the comma as the decimal mark. 1234,567 euros
  // gives 123456 cents, so the third decimal digit is cut off rather than rounded up to 123457.
  plan().setzeFeld(Feld::Budget, "1.234,567");
  EXPECT_EQ(plan().puffer().Budget, test::eur(123456));
  // After the rates 0 and 100 the rate is 100, and the following Typ assignments, the empty one
  // included, leave it there.
  for (const char* satz : {"0", "100"}) plan().setzeFeld(Feld::UstP, satz);
  for (const std::string& typ : KontoplanAnsicht::typen()) plan().setzeFeld(Feld::Typ, typ);
  plan().setzeFeld(Feld::Typ, "");
  EXPECT_EQ(plan().puffer().UstP, 100);
  // Decimal rates: 4,9 % (and 4.9 as typed on a keyboard with a point).
  for (const char* satz : {"4,9", "4.9", " 4,90 "}) {
    plan().setzeFeld(Feld::UstP, satz);
    EXPECT_EQ(plan().puffer().UstP, Steuersatz::ausHundertsteln(490)) << satz;
  }
  // The inner catch checks the exact message, then rethrows so that EXPECT_THROW still sees a
  // Fehler.
  EXPECT_THROW(
      {
        try {
          plan().setzeFeld(Feld::UstP, "4,999");
        } catch (const Fehler& f) {
          EXPECT_STREQ(f.what(), "\"4,999\" ist kein gültiger UST-Satz: erlaubt sind 0 bis 100 mit höchstens zwei "
                                 "Nachkommastellen (etwa 4,9).");
          throw;
        }
      },
      Fehler);
}

TEST_F(Kontoplanregeln, EditSperrtNachSaldo) {
  int toene = 0;
  // Counts warning tones. Only the account with a nonzero balance should sound one.
  a->ereignisse.warnton = [&] { ++toene; };
  const char* kVorsicht = " !! VORSICHT Konto ist in Verwendung ! Typ und UST Änderungen nur bei SALDO=0";

  // 2510 has a stored balance of zero because it is used only by the unposted prepared line. The
  // warning appears, but only Knr is locked.
  plan().geheZuKnr("2510");  // balance 0,00
  plan().bearbeiten();
  EXPECT_EQ(gezeigt(), std::vector<std::string>{kVorsicht});
  EXPECT_TRUE(plan().feldGesperrt(Feld::Knr));
  EXPECT_FALSE(plan().feldGesperrt(Feld::Typ));
  EXPECT_FALSE(plan().feldGesperrt(Feld::UstKnt));
  EXPECT_EQ(toene, 0);
  plan().abbrechen();
  EXPECT_FALSE(plan().feldGesperrt(Feld::Knr));  // writable again after cancel

  r.protokoll.clear();
  // 5000 holds +100,00 from the sample line "Büromaterial Papier", so Typ and VAT fields are
  // locked as well, and one tone sounds.
  plan().geheZuKnr("5000");  // balance 100,00
  plan().bearbeiten();
  EXPECT_EQ(gezeigt(), std::vector<std::string>{kVorsicht});
  for (Feld f : {Feld::Knr, Feld::Typ, Feld::UstKnt, Feld::UstP}) EXPECT_TRUE(plan().feldGesperrt(f));
  EXPECT_FALSE(plan().feldGesperrt(Feld::Name));
  EXPECT_EQ(toene, 1);
  EXPECT_THROW(plan().setzeFeld(Feld::Typ, "U"), Fehler);
  plan().setzeFeld(Feld::Name, "Büro- und Schreibmaterial");
  // Saving the name change also releases the locks, as the check below on Typ shows.
  EXPECT_TRUE(plan().ok());
  EXPECT_EQ(b->kontenplan().finde("5000")->Name, "Büro- und Schreibmaterial");
  EXPECT_FALSE(plan().feldGesperrt(Feld::Typ));

  r.protokoll.clear();
  // 7000 was stored with no Saldo at all, unlike 2510's zero, and that is what removes every lock.
  plan().geheZuKnr("7000");  // no balance at all: nothing locked, no warning
  plan().bearbeiten();
  EXPECT_TRUE(gezeigt().empty());
  EXPECT_FALSE(plan().feldGesperrt(Feld::Knr));
  // Changing Knr and saving replaces the record: 7001 exists afterwards and 7000 is gone.
  plan().setzeFeld(Feld::Knr, "7001");
  EXPECT_TRUE(plan().ok());
  EXPECT_TRUE(b->kontenplan().finde("7001"));
  EXPECT_FALSE(b->kontenplan().finde("7000"));
}

TEST_F(Kontoplanregeln, SchutzSchaltetDenTyp) {
  // Switches protection on the given account and reads back the stored Typ. Protection flips the
  // case of the type letter: A becomes a, a becomes A, b becomes B.
  const auto typNachSchutz = [&](const char* knr) {
    plan().geheZuKnr(knr);
    plan().schutzwechsel();
    return b->kontenplan().finde(knr)->Typ;
  };
  EXPECT_EQ(typNachSchutz("5000"), "a");
  EXPECT_EQ(typNachSchutz("5000"), "A");
  EXPECT_EQ(typNachSchutz("2010"), "B");

  Konto doppelpunkt;
  doppelpunkt.Knr = "8000";
  doppelpunkt.Typ = ":";
  doppelpunkt.Gruppe = "8";
  b->kontenplan().einfuegen(doppelpunkt);
  plan().neuLesen();
  // ":" has no case, so switching leaves it as it is.
  EXPECT_EQ(typNachSchutz("8000"), ":");
  EXPECT_TRUE(gezeigt().empty());  // no group or blank warnings: those belong to "&OK"

  // The post runs the rules: a bank account carrying VAT data asks, and Nein cancels the switch.
  Konto k = *b->kontenplan().finde("2000");
  k.UstKnt = "2500";
  b->kontenplan().aendern("2000", k);
  plan().neuLesen();
  r.vorgabeAntwort = Antwort::Nein;
  // The comma operator moves to 2000 first, and the expression's value is the result of
  // schutzwechsel.
  EXPECT_FALSE((plan().geheZuKnr("2000"), plan().schutzwechsel()));
  EXPECT_EQ(gezeigt(), std::vector<std::string>{kNurEa});
  EXPECT_EQ(b->kontenplan().finde("2000")->Typ, "B");
  EXPECT_EQ(plan().zustand(), KontoplanAnsicht::Zustand::Blaettern);
}

TEST_F(Kontoplanregeln, LoeschenNurUnbenutzterKonten) {
  // 2510 stands only as UstKnt of the prepared last line.
  plan().geheZuKnr("2510");
  EXPECT_FALSE(plan().loeschen());
  EXPECT_EQ(gezeigt(), std::vector<std::string>{"Konto wird verwendet"});
  // Position 7 is the prepared line, the seventh of the sample journal lines, whose UstKnt is
  // 2510.
  EXPECT_EQ(a->journal().position(), 7);  // the journal shows the line that uses it
  EXPECT_TRUE(b->kontenplan().finde("2510"));

  r.protokoll.clear();
  r.vorgabeAntwort = Antwort::Nein;
  plan().geheZuKnr("7000");
  EXPECT_FALSE(plan().loeschen());
  // The question is compared verbatim, trailing space included.
  EXPECT_EQ(gezeigt(), std::vector<std::string>{"Konto löschen ? "});
  EXPECT_TRUE(b->kontenplan().finde("7000"));

  r.vorgabeAntwort = Antwort::Ja;
  EXPECT_TRUE(plan().loeschen());
  EXPECT_FALSE(b->kontenplan().finde("7000"));
  EXPECT_EQ(plan().aktuell()->Knr, "9000");  // the cursor moves on to the next account
}

// Starts from empty books holding a single account, with no sample data. Deleting the only account
// leaves one empty record with LastAnr 0, so the chart never drops to zero rows.
TEST(KontoplanLoeschen, DasLetzteKontoHinterlaesstEinLeeres) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "x");
  Buecher b(dir, "x");
  Konto k;
  k.Knr = "1000";
  k.Typ = "U";
  b.kontenplan().einfuegen(k);
  SkriptRueckfrage r;
  Ansichten a(b, dir.pfad(), r);
  EXPECT_TRUE(a.kontoplan().loeschen());
  ASSERT_EQ(b.kontenplan().anzahl(), 1);
  Konto leer;
  leer.LastAnr = 0;
  EXPECT_EQ(b.kontenplan().alle()[0], leer);
  // The empty account can be deleted again; an empty number is no reference in the journal.
  EXPECT_TRUE(a.kontoplan().loeschen());
  // The second delete again leaves one empty record, so the count stays 1.
  EXPECT_EQ(b.kontenplan().anzahl(), 1);
}

TEST_F(Kontoplanregeln, Suchwort) {
  struct Fall {
    const char* wort;
    const char* knr;
  };
  const Fall faelle[] = {
      {"25", "2500"},         // first number beginning with it
      {"kAsSa", "2700"},      // no number begins with it: a name containing it, from the end backwards
      {"ZZZ", "2000"},        // nothing: the first account
      {"ERÖFFNUNG", "2000"},  // only the last account's name has it, and the last is never tested
      {"STEUER 2", "3500"},   // searched backwards: the later of two names
      {"", "2000"},
  };
  // Each word is set afresh, and both the chart cursor and the ledger view must land on the
  // expected account.
  for (const Fall& f : faelle) {
    plan().setzeSuchwort(f.wort);
    EXPECT_EQ(plan().aktuell()->Knr, f.knr) << f.wort;
    EXPECT_EQ(a->konto().konto()->Knr, f.knr) << f.wort;  // the ledger follows
  }
  plan().setzeSuchwort("5000");
  // Leaving clears the search word and returns both views to the first account.
  plan().verlassen();
  EXPECT_EQ(plan().suchwort(), "");
  EXPECT_EQ(plan().aktuell()->Knr, "2000");
  EXPECT_EQ(a->konto().konto()->Knr, "2000");
}

TEST_F(Kontoplanregeln, NachDemSpeichernStehtDerCursorAufDemSuchwort) {
  // After saving, the cursor goes back to the match of the search word (4000) rather than to the
  // new account. With an empty word it stays on the new account, 6001.
  plan().setzeSuchwort("4000");
  plan().einfuegen();
  plan().setzeFeld(Feld::Knr, "6000");
  plan().setzeFeld(Feld::Gruppe, "20");
  EXPECT_TRUE(plan().ok());
  EXPECT_EQ(plan().aktuell()->Knr, "4000");
  plan().setzeSuchwort("");
  plan().einfuegen();
  plan().setzeFeld(Feld::Knr, "6001");
  plan().setzeFeld(Feld::Gruppe, "20");
  EXPECT_TRUE(plan().ok());
  EXPECT_EQ(plan().aktuell()->Knr, "6001");
}

TEST_F(Kontoplanregeln, BewegungWaehrendDerBearbeitungSpeichertZuerst) {
  plan().geheZuKnr("7000");
  plan().bearbeiten();
  // This is accepted while typing; the rules run only when the record is posted.
  plan().setzeFeld(Feld::UstKnt, "2500");  // not allowed on a U account
  r.vorgabeAntwort = Antwort::Nein;
  // Moving away while editing posts the record first. With Nein the post fails, so the view stays
  // in Bearbeiten on 7000.
  plan().verlassen();  // the post is refused: the cursor does not move
  EXPECT_EQ(plan().zustand(), KontoplanAnsicht::Zustand::Bearbeiten);
  EXPECT_EQ(plan().aktuell()->Knr, "7000");
  r.vorgabeAntwort = Antwort::Ja;
  // With Ja the post clears UstKnt from the U account, saves, and only then moves to the first
  // account.
  plan().verlassen();
  EXPECT_EQ(plan().zustand(), KontoplanAnsicht::Zustand::Blaettern);
  EXPECT_EQ(plan().aktuell()->Knr, "2000");
  EXPECT_EQ(b->kontenplan().finde("7000")->UstKnt, "");
}

// Text is compared character by character without regard to case, not as numbers. "11" sorts
// before "2", a prefix sorts before its longer form ("2" before "20"), and digits sort before
// letters ("9Z" before "A1").
TEST(Textordnung, OhneFallZeichenVorZiffernVorBuchstaben) {
  EXPECT_TRUE(textVor("10;B", "100;B"));
  EXPECT_TRUE(textVor("2", "20"));
  EXPECT_TRUE(textVor("11", "2"));
  EXPECT_TRUE(textVor("9Z", "A1"));
  EXPECT_EQ(vergleicheText("ab", "AB"), 0);
}

TEST(Textordnung, UmlauteStehenBeiIhremGrundbuchstabenNichtHinterZ) {
  EXPECT_TRUE(textVor("Änderung", "Zebra"));
  EXPECT_TRUE(textVor("Arzt", "Ärzte"));
  EXPECT_TRUE(textVor("Ärzte", "Asche"));
  EXPECT_TRUE(textVor("Öl", "Orange"));  // "OL" before "ORANGE"
  EXPECT_TRUE(textVor("Übung", "Ufer"));
  // ß falls between the ss spellings: Maß sorts before Masse, and Masse before Maße.
  EXPECT_TRUE(textVor("Maß", "Masse"));
  EXPECT_TRUE(textVor("Masse", "Maße"));
  // Alike but for the umlaut: an order, not the same code (group sums keep both apart).
  EXPECT_TRUE(textVor("ARZT", "ÄRZT"));
  EXPECT_FALSE(textVor("ÄRZT", "ARZT"));
  EXPECT_EQ(vergleicheText("äRZT", "Ärzt"), 0);
}

}  // namespace
}  // namespace lx
