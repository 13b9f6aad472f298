// The new year: the sibling directory, the opening bookings, the refusals in their order, the
// overwrite question, and the first posting in the new directory.
#include "maintenance/neuesjahr.h"

#include "hilfen/lxcli.h"
#include "maintenance/wartung_hilfen.h"

namespace lx::test {
namespace {

using Art = SkriptRueckfrage::Eintrag::Art;

JournalZeile eroeffnung(const char* soll, const char* haben, const char* betrag, DatumFeld datum) {
  JournalZeile z;
  z.SollKnt = soll;
  z.HabenKnt = haben;
  z.SollBetrag = z.HabenBetrag = eur(betrag);
  z.Ok = "*";
  z.Datum = datum;
  z.Buchtext = "U-Konto Eröffnung";
  return z;
}

std::vector<JournalZeile> zeilen(Journal& j) {
  std::vector<JournalZeile> aus;
  j.durchlaufe(1, j.anzahl(), [&](int64_t, const JournalZeile& z) {
    aus.push_back(z);
    return true;
  });
  return aus;
}

class NeuesJahr : public JahresbuecherTest {
 protected:
  // Balances of every kind: only upper-case B, K and U accounts with a balance other than 0
  // get an opening booking.
  void setzeSalden() {
    setzeSaldo("1000", eur("200,50"));     // K
    setzeSaldo("1100", eur("-150,00"));    // B below zero
    setzeSaldo("1200", eur("0"));          // B at 0
    setzeSaldo("2500", eur("10"));         // U
    setzeSaldo("2510", std::nullopt);      // U without a balance
    setzeSaldo("4000", eur("-500"));       // E
    setzeSaldo("7200", eur("300"));        // A
    setzeSaldo("9000", eur("50"));         // X
    setzeSaldo("9900", eur("20"));         // a
    Konto geschuetzt = *b->kontenplan().finde("1200");
    geschuetzt.Knr = "1300";
    geschuetzt.Typ = "b";
    geschuetzt.Saldo = eur("77");
    b->kontenplan().einfuegen(geschuetzt);
    KontenZeile z;
    z.Knr = "1100";
    z.Bnr = 1;
    z.HabenBetrag = eur("150");
    z.Saldo = eur("-150");
    b->konten().einfuegen(z);
  }

  std::optional<fs::path> richteEin(std::optional<std::string> jahrText, std::optional<std::string> datum = {},
                                    bool einfuegung = false) {
    r.eingaben = {datum, jahrText};
    return richteNeuesJahrEin(*b, passwort, r, einfuegung, tag("15.01.2027"));
  }

  std::vector<std::string> meldungen() const { return r.texte(Art::Meldung); }
};

TEST_F(NeuesJahr, WirdGeschwisterMitEroeffnungsbuchungenUndLeeremHauptbuch) {
  setzeSalden();
  b.reset();
  const auto vorher = dateiinhalte(w, true);
  b = std::make_unique<Buecher>(w, passwort);
  const auto n = richteEin("2027");
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, basis / "LX2027");

  const std::string nText = (basis / "LX2027").string() + "/";
  ASSERT_EQ(r.protokoll.size(), 4u);
  EXPECT_EQ(r.protokoll[0].text, "Neues Jahr einrichten | Datum für Eröffnungsbuchungen");
  EXPECT_EQ(r.protokoll[1].text, "Buchhaltung für neues Jahr einrichten | Jahr (1957 bis 9999) : ");
  EXPECT_EQ(r.protokoll[2].text, "Saldoübertrag von B-K-U-Konten ?");
  EXPECT_EQ(r.protokoll[3].text,
            "Neues Jahr eingerichtet. \n\rDiese Buchhaltung wird automatisch beendet!\n\rNotiere folgenden Pfad (für "
            "Datensicherung und Arbeitsverzeichnis) und starte Talpo vom Verzeichnis:\"\n\r" +
                nText + "\n\rVerwende dann im Fenster BUCHEN die \"blaue Pfeil DN\"-Taste um eventuell vorbereitete "
                        "Eröffnungsbuchungen einzutragen.");

  const DatumFeld neujahr = tag("01.01.2027");
  const std::vector<JournalZeile> erwartet = {
      eroeffnung("1000", "EBK", "200,50", neujahr),
      eroeffnung("EBK", "1100", "150,00", neujahr),
      eroeffnung("2500", "EBK", "10,00", neujahr),
  };
  EXPECT_EQ(zeilen(b->journal1()), erwartet);  // they stay in the old year's journal1 too

  const std::vector<Konto> plan = b->kontenplan().alle();
  b.reset();
  EXPECT_EQ(dateiinhalte(w, true), vorher);  // the old books are not changed
  Buecher neu(*n, passwort);
  EXPECT_EQ(zeilen(neu.journal()), erwartet);
  EXPECT_EQ(zeilen(neu.journal1()), erwartet);
  EXPECT_EQ(neu.kontenplan().alle(), plan);  // balances and budgets as they stand
  EXPECT_EQ(neu.konten().anzahl(), 0);
  EXPECT_TRUE(fs::is_regular_file(*n / "Talpo.Ini"));
  EXPECT_TRUE(fs::is_directory(*n / "belege"));
  EXPECT_FALSE(fs::exists(basis / ".LX2027.im-Aufbau"));
}

TEST_F(NeuesJahr, UnlesbaresEroeffnungsdatumLaesstDatumLeer) {
  for (const char* datum : {"abc", "31.02.2027", "1.13."}) {
    SCOPED_TRACE(datum);
    setzeSaldo("1100", eur("-150"));
    r = SkriptRueckfrage{};
    r.antworten = {Antwort::Ja, Antwort::Ja};  // overwrite from the second round on
    ASSERT_TRUE(richteEin("2027", datum));
    const auto z = zeilen(b->journal1());
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0], eroeffnung("EBK", "1100", "150", std::nullopt));
  }
}

TEST_F(NeuesJahr, TagUndMonatGeltenImLaufendenJahr) {
  setzeSaldo("1000", eur("1"));
  ASSERT_TRUE(richteEin("2027", "2.1"));
  EXPECT_EQ(zeilen(b->journal1()).at(0).Datum, tag("02.01.2027"));
}

TEST_F(NeuesJahr, SaldouebertragNeinLaesstNeuesJournalLeer) {
  setzeSaldo("1100", eur("-150"));
  r.antworten = {Antwort::Nein};
  const auto n = richteEin("2027");
  ASSERT_TRUE(n);
  EXPECT_EQ(b->journal1().anzahl(), 0);
  b.reset();
  Buecher neu(*n, passwort);
  EXPECT_EQ(neu.journal().anzahl(), 0);
}

TEST_F(NeuesJahr, VerweigertOhneEtwasAnzulegen) {
  struct Fall {
    const char* name;
    std::optional<std::string> jahr;
    bool einfuegung;
    bool ohneEbk;
    std::string meldung;
  };
  const Fall faelle[] = {
      {"eingefuegt", "2027", true, false, kNurOhneEinfuegung},
      {"abgebrochen", std::nullopt, false, false, "ABBRUCH"},
      {"leer", " ", false, false, "ABBRUCH"},
      {"keine Zahl", "20x7", false, false, "\"20x7\" ist kein gültiger ganzzahliger Wert."},
      {"zu klein", "1956", false, false, "FEHLER: JAHR falsch!"},
      {"zu gross", "10000", false, false, "FEHLER: JAHR falsch!"},
      {"selbes Jahr", "2026", false, false, "Selbes Verzeichnis nicht erlaubt!"},
      {"kein EBK", "2027", false, true, "Bitte zuerst Eröffnunskonto EBK mit Typ X einrichten !"},
  };
  setzeSaldo("1100", eur("-150"));
  JournalZeile alt = eroeffnung("EBK", "1100", "99", std::nullopt);
  b->journal1().haengeAn(alt);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    if (f.ohneEbk) b->kontenplan().loeschen("EBK");
    r = SkriptRueckfrage{};
    EXPECT_FALSE(richteEin(f.jahr, std::nullopt, f.einfuegung));
    ASSERT_FALSE(meldungen().empty());
    EXPECT_EQ(meldungen().back(), f.meldung);
    EXPECT_TRUE(r.texte(Art::Frage).empty());
    EXPECT_EQ(zeilen(b->journal1()), std::vector<JournalZeile>{alt});
    EXPECT_EQ(std::distance(fs::directory_iterator(basis), fs::directory_iterator()), 1);
  }
}

TEST_F(NeuesJahr, KleinstesJahrIst1957) {
  EXPECT_TRUE(richteEin("1957"));
  EXPECT_TRUE(fs::is_directory(basis / "LX1957"));
}

TEST_F(NeuesJahr, VorhandenesVerzeichnisNurNachFrageUeberschrieben) {
  setzeSaldo("1100", eur("-150"));
  const fs::path n = basis / "LX2027";
  fs::create_directories(n / "belege");
  schreibeDateiAtomar(n / "journal.DB", "alt");
  schreibeDateiAtomar(n / "notiz.txt", "eigene Notiz");
  schreibeDateiAtomar(n / "belege" / "rechnung.pdf", "pdf");

  r.antworten = {Antwort::Nein};
  EXPECT_FALSE(richteEin("2027"));
  EXPECT_EQ(r.texte(Art::Frage),
            std::vector<std::string>{"ACHTUNG: Verzeichnis \"" + n.string() +
                                     "/\" ist schon vorhanden. SOLL KOPIERT WERDEN ? (Daten werden überschrieben !)"});
  EXPECT_EQ(leseDatei(n / "journal.DB"), "alt");

  r = SkriptRueckfrage{};
  r.antworten = {Antwort::Ja, Antwort::Ja};
  ASSERT_TRUE(richteEin("2027"));
  b.reset();
  Buecher neu(n, passwort);
  EXPECT_EQ(neu.journal().anzahl(), 1);
  // What the new year does not bring stays.
  EXPECT_EQ(leseDatei(n / "notiz.txt"), "eigene Notiz");
  EXPECT_EQ(leseDatei(n / "belege" / "rechnung.pdf"), "pdf");
}

// lxcli sets up the year; the booking window of the new directory posts the opening bookings
// one by one with "&Dn".
TEST_F(NeuesJahr, ImNeuenVerzeichnisBuchtDnDieEroeffnungsbuchungen) {
  setzeSaldo("1000", eur("200,50"));
  setzeSaldo("1100", eur("-150"));
  b.reset();
  const auto e = lxcli::test::lxcli(w, {"neues-jahr", "--jahr", "2027", "--datum", "02.01.2027"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus.substr(0, e.aus.find('\n')), "Neues Jahr einrichten: Datum für Eröffnungsbuchungen");
  const fs::path n = basis / "LX2027";
  for (int i = 0; i < 2; ++i) {
    const auto dn = lxcli::test::lxcli(n, {"dn"});
    ASSERT_EQ(dn.status, 0) << dn.aus << dn.fehler;
  }
  Buecher neu(n, passwort);
  EXPECT_EQ(wert(neu.kontenplan().finde("1000")->Saldo), eur("200,50"));
  EXPECT_EQ(wert(neu.kontenplan().finde("1100")->Saldo), eur("-150"));
  EXPECT_EQ(wert(neu.kontenplan().finde("EBK")->Saldo), eur("-50,50"));
  EXPECT_EQ(neu.journal().lese(1).Ok, "=");
  EXPECT_EQ(neu.journal().lese(2).Ok, "=");
  EXPECT_EQ(neu.journal().lese(2).Datum, tag("02.01.2027"));
  EXPECT_TRUE(verletzteInvarianten(neu).empty());
}

TEST(NeuesJahrAufruf, FalscheAufrufe) {
  TempVerzeichnis dir;
  for (const std::vector<std::string>& a : std::vector<std::vector<std::string>>{
           {"neues-jahr"}, {"neues-jahr", "--jahr"}, {"neues-jahr", "--jahr", "2027", "--saldouebertrag", "vielleicht"}}) {
    EXPECT_EQ(lxcli::test::lxcli(dir, a).status, 2);
  }
}

}  // namespace
}  // namespace lx::test
