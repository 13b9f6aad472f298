// The currency conversion: every amount of the copied books converted at the rate with all its
// decimals, empty amounts kept, the converted books consistent, the working directory untouched,
// and nothing left behind when the conversion is refused.
#include "maintenance/waehrung.h"

#include "booking/buchungsschutz.h"
#include "hilfen/lxcli.h"
#include "maintenance/neubau.h"
#include "maintenance/neuesjahr.h"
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
  z.Ok = "~";  // prepared: each amount on its own, no ledger lines to agree with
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

// Posted schilling books divided by 13,7603, worked out by hand. Each amount on its own would
// give the expense 120,00 (net 100,00) the VAT 20,00 / 13,7603 = 1,4535 -> 1,45 beside the net
// 7,26 and the gross 8,72: the line, and with it journal against ledger, 0,01 apart. The VAT is
// the difference of the converted sides instead, and every balance is summed up again.
TEST_F(Umrechnen, UmgerechneteBuecherBestehenIhrePruefung) {
  setzeSaldo("1000", std::nullopt, eur("1.376,03"));
  buche({
      {.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("1.376,03"), .Datum = tag("02.01.2001")},
      {.SollKnt = "7200", .HabenKnt = "1000", .HabenBetrag = eur("120"), .Datum = tag("03.01.2001")},
      {.SollKnt = "1100", .HabenKnt = "4000", .SollBetrag = eur("240"), .Datum = tag("04.01.2001")},
  });
  ASSERT_TRUE(stimmeAb(*b).stimmt());
  const auto n = rechne("13,7603", false);
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, w / "EURO");
  EXPECT_EQ(schritte, (std::vector<int>{1, 2}));
  EXPECT_TRUE(r.protokoll.empty());
  EXPECT_EQ(wert(b->journal().lese(1).SollBetrag), eur("1.376,03"));

  Buecher neu(*n, passwort);
  EXPECT_TRUE(stimmeAb(neu).stimmt());
  EXPECT_EQ(verletzteInvarianten(neu), std::vector<std::string>{});
  const auto betraege = [&](int64_t pos) {
    const JournalZeile z = neu.journal().lese(pos);
    return std::vector<BetragFeld>{z.SollBetrag, z.HabenBetrag, z.UstSoll, z.UstHaben,
                                   z.SollSaldo2, z.HabenSaldo2, z.UstSaldo2};
  };
  const BetragFeld leer;
  EXPECT_EQ(betraege(1), (std::vector<BetragFeld>{eur("100"), eur("100"), leer, eur("0"), eur("100"), eur("-100"), eur("0")}));
  EXPECT_EQ(betraege(2), (std::vector<BetragFeld>{eur("7,26"), eur("8,72"), eur("1,46"), leer, eur("7,26"),
                                                  eur("91,28"), eur("1,46")}));
  EXPECT_EQ(betraege(3), (std::vector<BetragFeld>{eur("17,44"), eur("14,53"), leer, eur("2,91"), eur("-82,56"),
                                                  eur("-14,53"), eur("-2,91")}));
  const std::pair<const char*, const char*> salden[] = {
      {"1000", "91,28"}, {"1100", "-82,56"}, {"7200", "7,26"}, {"2500", "1,46"}, {"4000", "-14,53"}, {"3500", "-2,91"},
  };
  for (const auto& [knr, saldo] : salden) EXPECT_EQ(neu.kontenplan().finde(knr)->Saldo, eur(saldo)) << knr;
  EXPECT_EQ(neu.kontenplan().finde("1000")->Budget, eur("100"));
  EXPECT_EQ(neu.konten().finde("2500", 2)->SollBetrag, eur("1,46"));
  EXPECT_EQ(neu.konten().finde("1000", 2)->Saldo, eur("91,28"));
  EXPECT_EQ(neu.konten().finde("1000", 1)->Saldo, eur("100"));
}

// The rate is read with all its decimals: a rate cut to four decimals turned 10.000,00 at
// 1,95583 into 19.558,00 and left 1,00005 without effect.
TEST_F(Umrechnen, KursMitFuenfUndMehrNachkommastellen) {
  struct Fall {
    const char* einheit;
    const char* kurs;
    bool mal;
    const char* betrag;
    const char* erwartet;
  };
  const Fall faelle[] = {
      {"DEM", "1,95583", true, "10.000,00", "19.558,30"},
      {"DEM2", "1,95583", false, "10.000,00", "5.112,91"},   // 5.112,918… cut to the cent
      {"KASSA", "1,95583", true, "1.460,91", "2.857,29"},     // 2.857,2916…
      {"KLEIN", "1,00005", true, "10.000,00", "10.000,50"},
      {"SIEBEN", "0,0726728", true, "10.000,00", "726,72"},
  };
  b->journal().haengeAn(zeile("10.000,00", "1.460,91", nullptr, nullptr, nullptr, nullptr, nullptr));
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.einheit);
    const auto n = rechne(f.kurs, f.mal, f.einheit);
    ASSERT_TRUE(n);
    Buecher neu(*n, passwort);
    const JournalZeile z = neu.journal().lese(1);
    EXPECT_EQ(std::string(f.betrag) == "10.000,00" ? z.SollBetrag : z.HabenBetrag, eur(f.erwartet));
  }
}

// Books that fail the check of journal and ledger are not converted: the copy would fail it too.
TEST_F(Umrechnen, BuecherDieIhrePruefungNichtBestehenWerdenNichtUmgerechnet) {
  JournalZeile z = zeile("2,00", "2,00", nullptr, nullptr, nullptr, nullptr, nullptr);
  z.Ok = "=";
  z.Bnr = 1;
  b->journal().haengeAn(z);  // posted, but without its ledger lines
  try {
    rechne("2", true);
    ADD_FAILURE() << "nicht verweigert";
  } catch (const Fehler& e) {
    EXPECT_EQ(std::string(e.what()), std::string(kKonsistenzFehler) +
                                         " Die umgerechneten Bücher stimmen nicht; es wurde nichts umgerechnet. Bitte "
                                         "zuerst die Bücher prüfen (Datei, Prüfen).");
  }
  EXPECT_FALSE(fs::exists(w / "EURO"));
  EXPECT_FALSE(fs::exists(w / ".EURO.im-Aufbau"));
}

TEST_F(Umrechnen, MalZweiVerdoppeltJedenBetragUndLaesstLeereLeer) {
  b->journal().haengeAn(zeile("120,00", "120,00", "20,00", "0,00", "-5,10", "7,77", "-0,01"));
  b->journal().haengeAn(zeile("3,33", "3,33", nullptr, nullptr, nullptr, "0,00", nullptr));
  b->journal1().haengeAn(zeile("1,50", "1,50", nullptr, nullptr, nullptr, nullptr, nullptr));
  setzeSaldo("1000", eur("123,45"), std::nullopt);
  setzeSaldo("1100", eur("-1.500,00"), eur("10,00"));
  setzeSaldo("1200", std::nullopt, eur("-0,50"));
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

// The conversion's directory is replaced by the same builder as a new year's: books there with
// an unfinished operation are refused, and the old books' own files do not come along.
TEST_F(Umrechnen, UeberschreibtKeineBuecherMitUnvollendetemVorgang) {
  b->journal().haengeAn(zeile("2,00", "2,00", nullptr, nullptr, nullptr, nullptr, nullptr));
  r.antworten = {Antwort::Ja, Antwort::Ja, Antwort::Ja};
  ASSERT_TRUE(rechne("2", true));
  schreibeDateiAtomar(w / "EURO" / "lx.stapel", "x");
  EXPECT_FALSE(rechne("2", true));
  EXPECT_EQ(r.texte(SkriptRueckfrage::Eintrag::Art::Meldung),
            std::vector<std::string>{unvollendetMeldung(w / "EURO", "ein Skript, das als ein Schritt lief")});
  fs::remove(w / "EURO" / "lx.stapel");
  schreibeDateiAtomar(w / "EURO" / "Talpo.Ini.neu", "x");
  ASSERT_TRUE(rechne("2", true));
  EXPECT_FALSE(fs::exists(w / "EURO" / "Talpo.Ini.neu"));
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

// The checks before the conversion, the same for the menu entry and lxcli: refused after lines
// were inserted in this run (the window refused it itself, lxcli knew nothing of it), else
// offered with the warning when lines are not secured.
TEST(UmrechnenVorpruefung, NachEinfuegungVerweigertSonstMitWarnung) {
  using Art = SkriptRueckfrage::Eintrag::Art;
  const struct {
    bool einfuegung;
    const char* ok;
    bool erlaubt;
    std::vector<std::string> meldungen;
  } faelle[] = {
      {false, "#", true, {}},
      {false, "=", true, {kNurGeschuetzte}},
      {true, "#", false, {kNurOhneEinfuegung}},
      {true, "=", false, {kNurOhneEinfuegung}},
  };
  TempVerzeichnis dir;
  legeKleineBuecherAn(dir);
  Buecher b(dir.pfad(), tabellenpasswort(IniDatei(dir.pfad())));
  JournalZeile z;
  b.journal().haengeAn(z);
  for (const auto& f : faelle) {
    SCOPED_TRACE(std::to_string(f.einfuegung) + f.ok);
    z.Ok = f.ok;
    b.journal().schreibe(1, z);
    SkriptRueckfrage r;
    EXPECT_EQ(pruefeVorUmrechnung(b.journal(), f.einfuegung, r), f.erlaubt);
    EXPECT_EQ(r.texte(Art::Meldung), f.meldungen);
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
