// The VAT closing: the prepared lines it inserts, the VAT return on the page and in the files,
// and the questions at which it can stop without changing anything.
#include <filesystem>

#include "booking/buchen_hilfen.h"
#include "booking/ustmeldung.h"
#include "data/dateien.h"

namespace lx::test {
namespace {

using Art = SkriptRueckfrage::Eintrag::Art;

std::string journalText(Buecher& b) {
  std::string s;
  b.journal().durchlaufe(1, b.journal().anzahl(), [&](int64_t, const JournalZeile& z) {
    for (const auto& f : alsText(z)) s += f + "|";
    s += "\n";
    return true;
  });
  return s;
}

// The small chart with the three settlement accounts; output VAT 3500 and input VAT 2500 are
// the VAT accounts of the settings, in this order.
class UstAbschlussTest : public BuchenTest {
 protected:
  void SetUp() override {
    BuchenTest::SetUp();
    Buecher::Transaktion t(*buecher);
    for (const char* knr : {"3520", "2520", "3600"}) {
      Konto k;
      k.Knr = knr;
      k.Typ = "U";
      k.Name = std::string("Konto ") + knr;
      buecher->kontenplan().einfuegen(k);
    }
    t.bestaetige();
    richteEin();
  }
  void richteEin() {
    setzeUstKonten(*ini, {"3500", "2500"});
    setzeZahllast(*ini, "3520");
    setzeUeberschuss(*ini, "2520");
    setzeFiamVerrechnung(*ini, "3600");
    setzeMandantName(*ini, "Müller KG");
  }

  // Output VAT from a gross income, input VAT from a gross expense, both at 20 %.
  void bucheUmsatzUndAufwand(const char* einnahmeBrutto, const char* ausgabeBrutto) {
    bucheZeile({.SollKnt = "1100", .HabenKnt = "4000", .SollBetrag = eur(einnahmeBrutto), .Datum = tag("10.01.2026")});
    bucheAusgabe(ausgabeBrutto, "20.01.2026");
    r.protokoll.clear();
  }

  std::string datei(const char* name) const { return leseDatei(dir.pfad() / name); }
  bool gibtDatei(const char* name) const { return std::filesystem::exists(dir.pfad() / name); }

  struct Zeile {
    const char* soll;
    const char* haben;
    const char* betrag;
  };
  void erwarteZeilen(int64_t ab, std::initializer_list<Zeile> zeilen, const char* datum, const char* text,
                     const char* beleg) {
    int64_t p = ab;
    for (const Zeile& e : zeilen) {
      SCOPED_TRACE(p);
      const JournalZeile z = journal(p++);
      EXPECT_EQ(z.SollKnt, e.soll);
      EXPECT_EQ(z.HabenKnt, e.haben);
      EXPECT_EQ(z.SollBetrag, eur(e.betrag));
      EXPECT_EQ(z.HabenBetrag, eur(e.betrag));
      EXPECT_EQ(z.Bnr, -2);
      EXPECT_EQ(z.Datum, tag(datum));
      EXPECT_EQ(z.Buchtext, text);
      EXPECT_EQ(z.Beleg, beleg);
      EXPECT_EQ(z.Ok, "");
    }
  }
};

// The closing's question and input boxes carry their identifiers: answers prepared by
// identifier reach the right box whatever the order and wording of the boxes.
TEST_F(UstAbschlussTest, FrageUndEingabenNachIhrerKennung) {
  bucheUmsatzUndAufwand("12000", "3000");
  r.vorgabeAntwort = Antwort::Nein;
  r.antwortFuer[Frage::UstAbschlussEinfuegen] = Antwort::Ja;
  r.eingabeFuer[lx::Eingabe::Datum] = std::string("25.01.2026");
  r.eingabeFuer[lx::Eingabe::Beleg] = std::string("U9");
  r.eingabeFuer[lx::Eingabe::Buchungstext] = std::string("UVA");
  ASSERT_TRUE(m->B_ustClick());
  EXPECT_EQ(r.fragen(), std::vector<Frage>{Frage::UstAbschlussEinfuegen});
  std::vector<lx::Eingabe> eingaben;
  for (const auto& e : r.protokoll)
    if (e.eingabe) eingaben.push_back(*e.eingabe);
  EXPECT_EQ(eingaben, (std::vector<lx::Eingabe>{lx::Eingabe::Buchungstext, lx::Eingabe::Beleg, lx::Eingabe::Datum}));
  erwarteZeilen(4, {{"3500", "3520", "2000"}, {"3520", "3600", "1500"}}, "25.01.2026", "UVA", "U9");
}

TEST_F(UstAbschlussTest, ZahllastMitZweiUstKonten) {
  bucheUmsatzUndAufwand("12000", "3000");
  ASSERT_EQ(saldo("3500"), eur("-2000"));
  ASSERT_EQ(saldo("2500"), eur("500"));
  const JournalZeile vorbereitet = m->zeile();
  ASSERT_EQ(m->position(), 3);
  // Text and reference typed; the date box cancelled keeps the date of the line before.
  r.eingaben = {std::string("UVA Jänner"), std::string("U1"), std::nullopt};

  ASSERT_TRUE(m->B_ustClick());

  EXPECT_EQ(r.texte(Art::Frage), std::vector<std::string>{"UST Abschlußbuchungen einfügen ?"});
  EXPECT_EQ(r.texte(Art::Eingabe), (std::vector<std::string>{"Ust Abschluß | Buchungstext",
                                                             "Ust Abschluß | Belegnummer", "Ust Abschluß | Datum"}));
  EXPECT_EQ(meldungen(), (std::vector<std::string>{
                             "Beleg für UST-Voranmeldung auch in der Datei \"UstMeldung1.txt\" gespeichert",
                             "Keine Datei für FinanzOnline geschrieben: Es ist keine Steuernummer eingestellt ([Mandant] Steuernummer)."}));
  // Reverse order of making: closing line of the last VAT account first, the result line last,
  // then the line that was current.
  ASSERT_EQ(buecher->journal().anzahl(), 6);
  EXPECT_EQ(m->position(), 3);
  erwarteZeilen(4, {{"3500", "3520", "2000"}, {"3520", "3600", "1500"}}, "20.01.2026", "UVA Jänner", "U1");
  EXPECT_EQ(m->zeile().SollKnt, "3520");
  EXPECT_EQ(m->zeile().HabenKnt, "2500");
  EXPECT_EQ(m->zeile().SollBetrag, eur("500"));
  EXPECT_EQ(m->zeile().Bnr, -2);
  EXPECT_EQ(journal(6), vorbereitet);
  EXPECT_EQ(m->werte().datumVorgaenger, tag("20.01.2026"));
  EXPECT_EQ(nachbarn.gezeigt.back(), ZahlFeld(2));

  const std::string text =
      "                U M S A T Z S T E U E R   V O R A N M E L D U N G\n"
      "\n"
      "                Mandant      : Müller KG\n"
      "                Buchungstext : UVA Jänner\n"
      "                Belegnummer  : U1\n"
      "                Datum        : 20.01.2026\n"
      "\n"
      "                Vorauszahlung(-): -1.500,00\n"
      "\n"
      "                3500 = -10000   -->    -2.000,00\n"
      "                2500 = 2500    -+>    500,00";
  EXPECT_EQ(m->druUst().text(), text);

  const std::string dateitext =
      "                U M S A T Z S T E U E R   V O R A N M E L D U N G\r\n"
      "\r\n"
      "                Mandant      : M\xFCller KG\r\n"
      "                Buchungstext : UVA J\xE4nner\r\n"
      "                Belegnummer  : U1\r\n"
      "                Datum        : 20.01.2026\r\n"
      "\r\n"
      "                Vorauszahlung(-): -1.500,00\r\n"
      "\r\n"
      "                3500 = -10000   -->    -2.000,00\r\n"
      "                2500 = 2500    -+>    500,00\r\n";
  EXPECT_EQ(datei("ustmeldung.txt"), dateitext);
  EXPECT_EQ(datei("ustmeldung1.txt"), dateitext);

  // Posted one by one, the lines leave every VAT account and the payable account at 0.
  for (int i = 0; i < 3; ++i) {
    m->setzeFokus(Steuerelement::JournalPlus);
    ASSERT_TRUE(m->JournalPlusClick()) << meldung();
  }
  EXPECT_EQ(m->position(), 6);
  EXPECT_EQ(saldo("3500"), Betrag{});
  EXPECT_EQ(saldo("2500"), Betrag{});
  EXPECT_EQ(saldo("3520"), Betrag{});
  EXPECT_EQ(saldo("3600"), eur("-1500"));
  EXPECT_EQ(verletzteInvarianten(*buecher), std::vector<std::string>{});
}

TEST_F(UstAbschlussTest, UeberschussGegenFinanzamtImMaerz) {
  bucheUmsatzUndAufwand("1200", "6000");
  ASSERT_EQ(saldo("3500"), eur("-200"));
  ASSERT_EQ(saldo("2500"), eur("1000"));
  // The printout sees the finished page, after the lines are in the journal.
  std::string gedruckt;
  int64_t zeilenBeimDruck = 0;
  r.eingaben = {std::string("Umsatzsteuervoranmeldung "), std::string(""), std::string("31.3.2026")};
  ASSERT_TRUE(m->B_ustClick([&](const Berichtsseite& s) {
    EXPECT_EQ(&s, &m->druUst().seite());
    gedruckt = m->druUst().text();
    zeilenBeimDruck = buecher->journal().anzahl();
  }));
  EXPECT_EQ(zeilenBeimDruck, 6);
  EXPECT_EQ(m->werte().datumVorgaenger, tag("31.03.2026"));
  erwarteZeilen(3, {{"2520", "2500", "1000"}, {"3500", "2520", "200"}, {"3600", "2520", "800"}}, "31.03.2026",
                "Umsatzsteuervoranmeldung", "");  // stored without the blank at its end
  EXPECT_EQ(gedruckt,
            "                U M S A T Z S T E U E R   V O R A N M E L D U N G\n"
            "\n"
            "                Mandant      : Müller KG\n"
            "                Buchungstext : Umsatzsteuervoranmeldung \n"
            "                Belegnummer  : \n"
            "                Datum        : 31.03.2026\n"
            "\n"
            "                Überschuß    : 800,00\n"
            "\n"
            "                3500 = -1000   -->    -200,00\n"
            "                2500 = 5000    -+>    1.000,00");
  EXPECT_EQ(meldungen(), (std::vector<std::string>{
                             "Beleg für UST-Voranmeldung auch in der Datei \"UstMeldung3.txt\" gespeichert",
                             "Keine Datei für FinanzOnline geschrieben: Es ist keine Steuernummer eingestellt ([Mandant] Steuernummer)."}));
  EXPECT_TRUE(gibtDatei("ustmeldung3.txt"));
  EXPECT_FALSE(gibtDatei("ustmeldung1.txt"));
  EXPECT_EQ(datei("ustmeldung3.txt"), datei("ustmeldung.txt"));
  EXPECT_NE(datei("ustmeldung3.txt").find("\xDC" "berschu\xDF    : 800,00\r\n"), std::string::npos);
}

// A VAT account with a balance of 0 got a closing line of 0,00 that could never be posted and
// had to be deleted by hand every month. It gets none now and keeps its line in the return.
// "UST20" carries 20 in its name and serves an account at 10 %: one mismatch, and the return is
// written all the same.
TEST_F(UstAbschlussTest, NullsaldoBekommtKeineAbschlusszeile) {
  {
    Buecher::Transaktion t(*buecher);
    Konto u;
    u.Knr = "UST20";
    u.Typ = "U";
    buecher->kontenplan().einfuegen(u);
    Konto e = konto("4010");
    e.UstKnt = "UST20";
    buecher->kontenplan().aendern("4010", e);
    t.bestaetige();
  }
  bucheZeile({.SollKnt = "1100", .HabenKnt = "4010", .SollBetrag = eur("110"), .Datum = tag("10.01.2026")});
  r.protokoll.clear();
  setzeUstKonten(*ini, {"2510", "UST20"});
  const int64_t vorher = buecher->journal().anzahl();
  ASSERT_TRUE(m->B_ustClick());
  EXPECT_EQ(buecher->journal().anzahl(), vorher + 2);
  erwarteZeilen(2, {{"UST20", "3520", "10"}, {"3520", "3600", "10"}}, "10.01.2026", "Umsatzsteuervoranmeldung",
                "");
  const std::string text = m->druUst().text();
  EXPECT_NE(text.find("                2510 = 0    -+>    0,00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("                UST20 = -100   -->    -10,00"), std::string::npos) << text;
  EXPECT_EQ(meldungen(),
            (std::vector<std::string>{
                "1 FEHLER bei UST% Zuordnung im Kontoplan (Ust-Konto ungleich UstP oder Ust-Konto unleich UST..) ",
                "Beleg für UST-Voranmeldung auch in der Datei \"UstMeldung1.txt\" gespeichert",
                "Keine Datei für FinanzOnline geschrieben: Es ist keine Steuernummer eingestellt ([Mandant] Steuernummer)."}));
  EXPECT_TRUE(gibtDatei("ustmeldung1.txt"));
  EXPECT_FALSE(gibtDatei("ustmeldung1.xml"));

  // Nothing to pay and nothing to claim: the return is written, no line is inserted.
  for (int i = 0; i < 2; ++i) {
    m->setzeFokus(Steuerelement::JournalPlus);
    ASSERT_TRUE(m->JournalPlusClick()) << meldung();
  }
  r.protokoll.clear();
  const int64_t danach = buecher->journal().anzahl();
  ASSERT_TRUE(m->B_ustClick());
  EXPECT_EQ(buecher->journal().anzahl(), danach);
  EXPECT_NE(m->druUst().text().find("Vorauszahlung(-): 0,00"), std::string::npos);
}

TEST_F(UstAbschlussTest, AbbruchLaesstJournalUnveraendert) {
  bucheUmsatzUndAufwand("12000", "3000");
  struct Fall {
    const char* name;
    std::function<void()> einrichten;
    std::vector<std::string> meldungen;
  };
  const Fall faelle[] = {
      {"Nein", [&] { r.antworten = {Antwort::Nein}; }, {}},
      {"Buchungstext", [&] { r.eingaben = {std::nullopt}; }, {}},
      {"Belegnummer", [&] { r.eingaben = {std::string("x"), std::nullopt}; }, {}},
      {"Datum", [&] { r.eingaben = {std::string("x"), std::string("1"), std::string("31.02.2026")}; },
       {"'31.02.2026' ist kein gültiges Datum"}},
      {"Finanzamtkonto", [&] { setzeFiamVerrechnung(*ini, ""); },
       {"Bitte Zahllast-, Überschuß- und Finanzamtkonto RICHTIG einrichten !"}},
      {"Zahllastkonto", [&] { setzeZahllast(*ini, "GIBTSNICHT"); },
       {"Bitte Zahllast-, Überschuß- und Finanzamtkonto RICHTIG einrichten !"}},
      {"UstKonto", [&] { setzeUstKonten(*ini, {"3500", "9999"}); },
       {"Bitte UST-Konten im Fenster EINSTELLUNGEN richtig einrichten !"}},
      {"keine UstKonten", [&] { setzeUstKonten(*ini, {}); },
       {"Bitte UST-Konten im Fenster EINSTELLUNGEN richtig einrichten !"}},
  };
  const std::string vorher = journalText(*buecher);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    richteEin();
    r.protokoll.clear();
    r.antworten.clear();
    r.eingaben.clear();
    f.einrichten();
    EXPECT_FALSE(m->B_ustClick());
    EXPECT_EQ(meldungen(), f.meldungen);
    EXPECT_EQ(journalText(*buecher), vorher);
    EXPECT_EQ(m->position(), 3);
    EXPECT_FALSE(gibtDatei("ustmeldung.txt"));
  }
}

// The closing exited with an error but left its lines when "ustmeldung.txt" could not be
// written; the next try inserted them again and the tax doubled after posting.
TEST_F(UstAbschlussTest, AbschlussOhneDateienHinterlaesstKeineZeilen) {
  bucheUmsatzUndAufwand("1200", "360");
  struct Fall {
    const char* name;
    const char* verzeichnis;  // a directory in the way of this file
    bool druckScheitert;
  };
  const Fall faelle[] = {
      {"ustmeldung.txt nicht schreibbar", "ustmeldung.txt", false},
      {"Monatsdatei nicht schreibbar", "ustmeldung1.txt", false},
      {"Druck scheitert", nullptr, true},
  };
  const std::string vorher = journalText(*buecher);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    for (const char* name : {"ustmeldung.txt", "ustmeldung1.txt"}) {
      std::filesystem::remove_all(dir.pfad() / name);
      if (f.verzeichnis && std::string(name) == f.verzeichnis)
        std::filesystem::create_directory(dir.pfad() / name);
      else
        schreibeDateiAtomar(dir.pfad() / name, "alt");
    }
    r.protokoll.clear();
    EXPECT_THROW(m->B_ustClick([&](const Berichtsseite&) {
      if (f.druckScheitert) throw Fehler("Drucker aus");
    }),
                 Fehler);
    EXPECT_EQ(journalText(*buecher), vorher);
    EXPECT_EQ(m->position(), 3);
    for (const char* name : {"ustmeldung.txt", "ustmeldung1.txt"}) {
      if (!f.verzeichnis || std::string(name) != f.verzeichnis) {
        EXPECT_EQ(datei(name), "alt") << name;
      }
    }
    EXPECT_EQ(meldungen(), std::vector<std::string>{});
  }
  std::filesystem::remove_all(dir.pfad() / "ustmeldung1.txt");
  ASSERT_TRUE(m->B_ustClick());
  EXPECT_EQ(buecher->journal().anzahl(), 6);
  EXPECT_NE(datei("ustmeldung1.txt"), "alt");
  EXPECT_EQ(datei("ustmeldung1.txt"), datei("ustmeldung.txt"));
}

// Running the closing twice without posting inserted the closing lines a second time.
TEST_F(UstAbschlussTest, ZweiterAbschlussVorDemBuchenWirdAbgelehnt) {
  bucheUmsatzUndAufwand("1200", "360");
  ASSERT_TRUE(m->B_ustClick());
  const std::string vorher = journalText(*buecher), datei1 = datei("ustmeldung1.txt");
  r.protokoll.clear();
  EXPECT_FALSE(m->B_ustClick());
  EXPECT_EQ(meldungen(), std::vector<std::string>{
                             "UST-Abschluß nicht möglich: Die Abschlußbuchungen des letzten UST-Abschlusses (ab "
                             "Zeile 3) sind noch nicht gebucht. Bitte zuerst buchen oder löschen!"});
  EXPECT_TRUE(r.texte(Art::Frage).empty());  // refused before anything is asked
  EXPECT_EQ(journalText(*buecher), vorher);
  EXPECT_EQ(datei("ustmeldung1.txt"), datei1);

  // Once the closing lines are posted, the next period's closing runs.
  for (int i = 0; i < 3; ++i) {
    m->setzeFokus(Steuerelement::JournalPlus);
    ASSERT_TRUE(m->JournalPlusClick()) << meldung();
  }
  EXPECT_TRUE(m->B_ustClick());
}

}  // namespace
}  // namespace lx::test
