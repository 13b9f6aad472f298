// The new year: the sibling directory, the opening bookings, the refusals in their order, the
// overwrite question, and the first posting in the new directory.
#include "maintenance/neuesjahr.h"

#include "hilfen/lxcli.h"
#include "maintenance/neubau.h"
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

// A new year set up in December: the opening bookings were dated 1 January of the running year,
// that is in the old year. The date offered is 1 January of the year after the books' year (the
// year of the journal's first line), in lxcli that of --jahr.
TEST_F(NeuesJahr, EroeffnungsdatumIstDerErsteJaennerNachDemBuecherjahr) {
  buche({{.SollKnt = "1000", .HabenKnt = "1100", .SollBetrag = eur("10"), .Datum = tag("10.12.2026")}});
  r.eingaben = {std::nullopt, std::string("2027")};
  ASSERT_TRUE(richteNeuesJahrEin(*b, passwort, r, false, tag("15.12.2026")));
  EXPECT_EQ(zeilen(b->journal1()).at(0).Datum, tag("01.01.2027"));
  EXPECT_EQ(eroeffnungsdatumVorgabe(b->journal(), tag("15.12.2026")), tag("01.01.2027"));
  b.reset();

  const auto e = lxcli::test::lxcli(w, {"neues-jahr", "--jahr", "2028", "--ueberschreiben", "ja"});
  ASSERT_EQ(e.status, 0) << e.aus << e.fehler;
  Buecher neu(basis / "LX2028", passwort);
  ASSERT_GT(neu.journal().anzahl(), 0);
  EXPECT_EQ(neu.journal().lese(1).Datum, tag("01.01.2028"));
}

// Overwriting a year directory hard-linked every file of the old one that the new one lacked:
// a rollback journal, the copies of a password change or of a script run, a half-written
// settings file came along and damaged or replaced the new tables at their first opening.
TEST_F(NeuesJahr, UeberschreibenNimmtNurDieEigenenDateienDesBenutzersMit) {
  setzeSaldo("1100", eur("-150"));
  const fs::path n = basis / "LX2027";
  r.antworten = {Antwort::Ja};
  ASSERT_TRUE(richteEin("2027"));
  fs::create_directories(n / "belege");
  const std::string nullen(512, '\0');  // a journal that its commit finished: no header
  const std::pair<const char*, std::string> reste[] = {
      {"journal.DB-journal", nullen}, {"journal.DB-mj0A1B2C9D3", "x"}, {"kntplan.DB.salz", "x"},
      {"Talpo.Ini.neu", "x"},         {"journal9.DB", "alt"},          {"konten.DB-wal", ""},
      {"konten.DB.vorgang-alt", "x"}, {"knt9plan.DB.vorgang-neu-mj1", "x"},
  };
  for (const auto& [name, inhalt] : reste) schreibeDateiAtomar(n / name, inhalt);
  schreibeDateiAtomar(n / "notiz.txt", "eigene Notiz");
  schreibeDateiAtomar(n / "belege" / "rechnung.pdf", "pdf");

  r = SkriptRueckfrage{};
  r.antworten = {Antwort::Ja, Antwort::Ja};
  ASSERT_TRUE(richteEin("2027"));
  for (const auto& [name, inhalt] : reste) EXPECT_FALSE(fs::exists(n / name)) << name;
  EXPECT_EQ(leseDatei(n / "notiz.txt"), "eigene Notiz");
  EXPECT_EQ(leseDatei(n / "belege" / "rechnung.pdf"), "pdf");
  b.reset();
  Buecher neu(n, passwort);
  ASSERT_EQ(neu.journal().anzahl(), 1);
  EXPECT_EQ(neu.journal().lese(1), eroeffnung("EBK", "1100", "150,00", tag("01.01.2027")));
  EXPECT_EQ(neu.konten().anzahl(), 0);
}

// Books with an unfinished operation are finished by opening them; overwriting them would let
// that operation loose on the new tables. They are refused, and nothing of them changes.
TEST_F(NeuesJahr, VerzeichnisMitUnvollendetemVorgangWirdNichtUeberschrieben) {
  const fs::path n = basis / "LX2027";
  std::string heiss(512, '\0');
  heiss.replace(0, 8, "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7");  // the header of a rollback journal
  struct Fall {
    std::vector<std::pair<const char*, std::string>> dateien;
    const char* vorgang;
  };
  const Fall faelle[] = {
      {{{"lx.umschluesselung", "x"}, {"journal.DB.sicherung", "alt"}}, "eine Änderung des Tabellenpassworts"},
      {{{"konten.DB.sicherung", "alt"}}, "eine Änderung des Tabellenpassworts"},
      {{{"lx.stapel", "x"}, {"Talpo.Ini.stapel", "alt"}}, "ein Skript, das als ein Schritt lief"},
      {{{".lx-zurueck/journal.DB", "x"}}, "eine Wiederherstellung aus einer Sicherung"},
      {{{"lx.vorgang", "x"}, {"journal.DB.vorgang-alt", "alt"}}, "eine Änderung mehrerer Dateien der Bücher"},
      {{{"journal.DB-journal", heiss}},
       "eine Änderung, die der Datei \"journal.DB-journal\" nach nicht zu Ende geschrieben wurde"},
      {{{"protokoll.DB-journal", heiss}},
       "eine Änderung, die der Datei \"protokoll.DB-journal\" nach nicht zu Ende geschrieben wurde"},
      {{{"lx.ustabschluss", "x"}, {"ustmeldung.txt", "neu"}}, "ein UST-Abschluss"},
  };
  r.antworten = {Antwort::Ja};
  ASSERT_TRUE(richteEin("2027"));
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.vorgang);
    for (const auto& [name, inhalt] : f.dateien) {
      fs::create_directories((n / name).parent_path());
      schreibeDateiAtomar(n / name, inhalt);
    }
    const auto vorher = dateiinhalte(n);
    r = SkriptRueckfrage{};
    EXPECT_FALSE(richteEin("2027"));
    EXPECT_EQ(meldungen(), std::vector<std::string>{unvollendetMeldung(n, f.vorgang)});
    EXPECT_EQ(dateiinhalte(n), vorher);
    for (const auto& [name, inhalt] : f.dateien) fs::remove_all(n / fs::path(name).begin()->string());
  }
  EXPECT_EQ(unvollendetMeldung(n, "X"),
            "Im Verzeichnis \"" + n.string() + "\" ist X nicht abgeschlossen; es wird nicht überschrieben. Bitte "
            "diese Bücher einmal öffnen (lx oder lxcli in diesem Verzeichnis starten), damit der Vorgang "
            "abgeschlossen wird, und dann noch einmal versuchen.");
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
