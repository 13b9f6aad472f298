// The currency conversion: every amount of the copied books converted, empty amounts kept,
// the working directory untouched, and nothing left behind when the conversion is refused.
#include "maintenance/waehrung.h"

#include "hilfen/lxcli.h"
#include "maintenance/wartung_hilfen.h"

namespace lx::test {
namespace {

JournalZeile zeile(const char* soll, const char* haben, const char* ustSoll, const char* ustHaben,
                   const char* saldoS, const char* saldoH, const char* saldoU) {
  const auto b = [](const char* t) { return t ? BetragFeld(eur(t)) : std::nullopt; };
  JournalZeile z;
  z.SollKnt = "7200";
  z.HabenKnt = "1100";
  z.SollBetrag = b(soll);
  z.HabenBetrag = b(haben);
  z.UstSoll = b(ustSoll);
  z.UstHaben = b(ustHaben);
  z.SollSaldo2 = b(saldoS);
  z.HabenSaldo2 = b(saldoH);
  z.UstSaldo2 = b(saldoU);
  z.Ok = "#";
  return z;
}

class Umrechnen : public JahresbuecherTest {
 protected:
  void SetUp() override {
    jahr = "LX2001";
    JahresbuecherTest::SetUp();
  }

  std::optional<fs::path> rechne(const char* kurs, bool mal, const char* einheit = "EURO") {
    b.reset();  // the program keeps its books open; the conversion only reads their files
    b = std::make_unique<Buecher>(w, passwort);
    return rechneUm(w, passwort, {einheit, mal, kurs}, r, [&](int s) { schritte.push_back(s); });
  }

  std::vector<int> schritte;
};

TEST_F(Umrechnen, SchillingDurchKursWerdenEuro) {
  b->journal().haengeAn(zeile("1.376,03", "1.376,03", nullptr, nullptr, "1.376,03", "-1.376,03", nullptr));
  const auto n = rechne("13,7603", false);
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, w / "EURO");
  EXPECT_EQ(schritte, (std::vector<int>{1, 2}));
  EXPECT_TRUE(r.protokoll.empty());
  Buecher neu(*n, passwort);
  EXPECT_EQ(neu.journal().lese(1), zeile("100,00", "100,00", nullptr, nullptr, "100,00", "-100,00", nullptr));
  EXPECT_EQ(wert(b->journal().lese(1).SollBetrag), eur("1.376,03"));
}

TEST_F(Umrechnen, MalZweiVerdoppeltJedenBetragUndLaesstLeereLeer) {
  b->journal().haengeAn(zeile("120,00", "120,00", "20,00", "0,00", "-5,10", "7,77", "-0,01"));
  b->journal().haengeAn(zeile("3,33", "3,33", nullptr, nullptr, nullptr, "0,00", nullptr));
  b->journal1().haengeAn(zeile("1,50", "1,50", nullptr, nullptr, nullptr, nullptr, nullptr));
  setzeSaldo("1000", eur("123,45"), std::nullopt);
  setzeSaldo("1100", eur("-1.500,00"), eur("10,00"));
  setzeSaldo("1200", std::nullopt, eur("-0,50"));
  KontenZeile k;
  k.Knr = "1100";
  k.Bnr = 1;
  k.HabenBetrag = eur("120");
  k.Saldo = eur("-120");
  b->konten().einfuegen(k);
  b.reset();
  const auto vorher = dateiinhalte(w);
  const auto n = rechne("2", true);
  ASSERT_TRUE(n);
  b.reset();
  // The settings file and the tables of the working directory are as they were.
  EXPECT_EQ(dateiinhalte(w), vorher);

  Buecher neu(*n, passwort);
  EXPECT_EQ(neu.journal().lese(1), zeile("240,00", "240,00", "40,00", "0,00", "-10,20", "15,54", "-0,02"));
  EXPECT_EQ(neu.journal().lese(2), zeile("6,66", "6,66", nullptr, nullptr, nullptr, "0,00", nullptr));
  EXPECT_EQ(neu.journal1().lese(1), zeile("3,00", "3,00", nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(neu.kontenplan().finde("1000")->Saldo, eur("246,90"));
  EXPECT_EQ(neu.kontenplan().finde("1000")->Budget, std::nullopt);
  EXPECT_EQ(neu.kontenplan().finde("1100")->Saldo, eur("-3.000,00"));
  EXPECT_EQ(neu.kontenplan().finde("1100")->Budget, eur("20,00"));
  EXPECT_EQ(neu.kontenplan().finde("1200")->Saldo, std::nullopt);
  EXPECT_EQ(neu.kontenplan().finde("1200")->Budget, eur("-1,00"));
  const KontenZeile h = *neu.konten().finde("1100", 1);
  EXPECT_EQ(h.SollBetrag, std::nullopt);
  EXPECT_EQ(h.HabenBetrag, eur("240"));
  EXPECT_EQ(h.Saldo, eur("-240"));
  EXPECT_TRUE(fs::is_regular_file(*n / "Talpo.Ini"));
}

// A quotient keeps four decimals and the table two, cut toward zero: 100 / 13,7603 = 7,2673 -> 7,26.
TEST_F(Umrechnen, QuotientAufZehntausendstelGerundetUndAufCentGeschnitten) {
  b->journal().haengeAn(zeile("100,00", "-100,00", nullptr, nullptr, nullptr, nullptr, nullptr));
  const auto n = rechne("13,7603", false);
  ASSERT_TRUE(n);
  Buecher neu(*n, passwort);
  EXPECT_EQ(neu.journal().lese(1).SollBetrag, eur("7,26"));
  EXPECT_EQ(neu.journal().lese(1).HabenBetrag, eur("-7,26"));
}

TEST_F(Umrechnen, VerweigertOhneSpurenZuHinterlassen) {
  struct Fall {
    const char* einheit;
    const char* kurs;
    bool mal;
    const char* meldung;
  };
  const Fall faelle[] = {
      {"EURO", "abc", false, "\"abc\" ist kein gültiger Kurs."},
      {"EURO", "0", false, "Der Kurs muss größer als 0 sein."},
      {"EURO", "-2", true, "Der Kurs muss größer als 0 sein."},
      {"../EURO", "2", true, "\"../EURO\" ist kein möglicher Name der neuen Währung (mindestens ein Zeichen, keine Sonderzeichen)."},
      {"", "2", true, "\"\" ist kein möglicher Name der neuen Währung (mindestens ein Zeichen, keine Sonderzeichen)."},
      {".EURO", "2", true, "\".EURO\" ist kein möglicher Name der neuen Währung (mindestens ein Zeichen, keine Sonderzeichen)."},
      {"EURO", "1.000.000", true, "Ein umgerechneter Betrag ist zu groß für die Tabellen; es wurde nichts umgerechnet."},
  };
  b->journal().haengeAn(zeile("1.000.000.000,00", "1,00", nullptr, nullptr, nullptr, nullptr, nullptr));
  b.reset();
  const auto vorher = dateiinhalte(w);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.einheit + std::string(" ") + f.kurs);
    try {
      rechne(f.kurs, f.mal, f.einheit);
      ADD_FAILURE() << "nicht verweigert";
    } catch (const Fehler& e) {
      EXPECT_EQ(std::string(e.what()), f.meldung);
    }
    b.reset();
    EXPECT_EQ(dateiinhalte(w), vorher);
    std::vector<std::string> unterverzeichnisse;
    for (const auto& e : fs::directory_iterator(w))
      if (e.is_directory()) unterverzeichnisse.push_back(e.path().filename().string());
    EXPECT_EQ(unterverzeichnisse, std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(basis / "EURO"));
  }
}

TEST_F(Umrechnen, VorhandenesVerzeichnisNurNachFrage) {
  b->journal().haengeAn(zeile("2,00", "2,00", nullptr, nullptr, nullptr, nullptr, nullptr));
  fs::create_directory(w / "EURO");
  schreibeDateiAtomar(w / "EURO" / "journal.DB", "alt");
  r.antworten = {Antwort::Nein};
  EXPECT_FALSE(rechne("2", true));
  EXPECT_EQ(r.texte(SkriptRueckfrage::Eintrag::Art::Frage),
            std::vector<std::string>{"ACHTUNG: Verzeichnis \"" + w.string() +
                                     "/EURO/\" ist schon vorhanden. SOLL KOPIERT WERDEN ? (Daten werden überschrieben !)"});
  EXPECT_EQ(leseDatei(w / "EURO" / "journal.DB"), "alt");
  EXPECT_TRUE(schritte.empty());

  r.antworten = {Antwort::Ja};
  ASSERT_TRUE(rechne("2", true));
  Buecher neu(w / "EURO", passwort);
  EXPECT_EQ(neu.journal().lese(1).SollBetrag, eur("4"));
}

TEST(UmrechnenWarnung, NurGesicherteUndVorbereiteteZeilenSindStill) {
  struct Fall {
    std::vector<const char*> ok;
    bool still;
  };
  const Fall faelle[] = {
      {{"#", "#", "~"}, true}, {{"~", ""}, true}, {{"#", "=", "~"}, false}, {{"*", "~"}, false},
  };
  for (const Fall& f : faelle) {
    TempVerzeichnis dir;
    legeKleineBuecherAn(dir);
    Buecher b(dir.pfad(), tabellenpasswort(IniDatei(dir.pfad())));
    for (const char* ok : f.ok) {
      JournalZeile z;
      z.Ok = ok;
      b.journal().haengeAn(z);
    }
    EXPECT_EQ(nurGeschuetzteBuchungen(b.journal()), f.still) << f.ok.size();
  }
}

TEST(UmrechnenAufruf, LxcliDruecktWarnungFortschrittUndVerzeichnis) {
  TempVerzeichnis dir;
  legeKleineBuecherAn(dir);
  {
    Buecher b(dir.pfad(), tabellenpasswort(IniDatei(dir.pfad())));
    JournalZeile z;
    z.Ok = "=";
    b.journal().haengeAn(z);
  }
  const auto e = lxcli::test::lxcli(dir, {"umrechnen", "--einheit", "USD", "--mal", "--kurs", "1,1"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus, "Nur geschützte Buchungen dürfen vorhanden sein\nDaten erfolgreich kopiert\n"
                   "Währungsumrechnung erfolgreich\nUmgerechnete Buchhaltung: \"" +
                       (dir.pfad() / "USD").string() + "/\"\n");
  const IniDatei ini(dir.pfad());
  EXPECT_EQ(waehrungstext(ini), "USD");
  EXPECT_EQ(kurs(ini), "1,1");
  EXPECT_TRUE(multiplikation(ini));
  EXPECT_EQ(lxcli::test::lxcli(dir, {"umrechnen", "--einheit", "USD", "--kurs", "1,1"}).status, 2);
  // The existing directory is kept unless the question is answered ja.
  EXPECT_EQ(lxcli::test::lxcli(dir, {"umrechnen", "--einheit", "USD", "--durch", "--kurs", "2"}).status, 1);
}

}  // namespace
}  // namespace lx::test
