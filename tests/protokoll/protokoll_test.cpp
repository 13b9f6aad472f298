// The change log: one entry per operation, the chain, and changes made outside the program.
#include "protokoll/protokoll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/datenbank.h"
#include "data/text.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"
#include "protokoll/altes_protokoll.h"
#include "protokoll/protokollpruefung.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using lxcli::test::lxcli;

std::vector<ProtokollEintrag> eintraege(const fs::path& dir) {
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  std::vector<ProtokollEintrag> v;
  b.protokoll().durchlaufe([&](const ProtokollEintrag& e) {
    v.push_back(e);
    return true;
  });
  return v;
}

bool nurAbgeleitet(const ProtokollEintrag& e) {
  if (e.vorgang != "Zeile geändert" || e.zeilen.size() != 1) return false;
  const std::string& neu = e.zeilen.front().neu;
  for (size_t p = 0; p < neu.size();) {
    const size_t ende = std::min(neu.find("; ", p), neu.size());
    const std::string feld = neu.substr(p, neu.find('=', p) - p);
    if (feld != "UstSoll" && feld != "UstHaben" && feld != "SollSaldo2" && feld != "HabenSaldo2" &&
        feld != "UstSaldo2")
      return false;
    p = ende + 2;
  }
  return true;
}

struct Schritt {
  std::vector<std::string> befehl;
  std::string eingabe;
  const char* vorgang;  // the one entry it writes
};

TEST(Protokoll, JedeOperationSchreibtGenauEinenEintrag) {
  test::TempVerzeichnis tmp;
  // A year directory of its own: the new year is made beside it.
  const fs::path dir = tmp.pfad() / "LX2026";
  fs::create_directory(dir);
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  // Each step in a run of its own, as a user works: the window's opening saves what its checks
  // derive for the current line first (a change of its own), so that is done before counting.
  const Schritt schritte[] = {
      {{"zeile", "--SollKnt", "7200", "--HabenKnt", "2800", "--HabenBetrag", "120", "--Datum", "02.01.2026"}, "",
       nullptr},
      {{"zeile", "--Buchtext", "Miete"}, "", "Zeile geändert"},
      {{"dn"}, "", "Buchung"},
      {{"zeile", "--SollKnt", "7200", "--HabenKnt", "2800", "--HabenBetrag", "50", "--Datum", "03.01.2026"}, "",
       nullptr},
      {{"dn"}, "", "Buchung"},
      {{"up"}, "", "Storno"},
      {{"einfuegen"}, "", "Zeile eingefügt"},
      {{"loeschen", "--ja"}, "", "Zeile gelöscht"},
      {{"konto", "neu", "--Knr", "9990", "--Typ", "U", "--Name", "Probe", "--Gruppe", "U1"}, "", "Konto angelegt"},
      {{"konto", "aendern", "--Knr", "9990", "--Name", "Probe neu"}, "", "Konto geändert"},
      {{"konto", "schutz", "--Knr", "9990"}, "", "Kontoschutz"},
      {{"konto", "loeschen", "--Knr", "9990", "--ja"}, "", "Konto gelöscht"},
      {{"budget", "--ja"}, "", "Budget überschrieben"},
      {{"ust", "--Beleg", "U1", "--Datum", "31.01.2026"}, "", "USt-Abschluss"},
      {{"sperren"}, "", "Buchungsschutz"},
      {{"freigeben"}, "WOLKENBAU\n", "Buchungsschutz aufgehoben"},
      {{"passwort", "tabelle"}, "Anders-1\n", "Tabellenpasswort geändert"},
      // The settings that change results: each change one entry; other settings none ("").
      {{"einstellung", "UstAbrechnungskonten", "Zahllast", "3530"}, "", "Einstellung geändert"},
      {{"einstellung", "UstKonten", "2520", ""}, "", "Einstellung geändert"},
      {{"einstellung", "Firmenkennungen", "X", "Probe"}, "", "Einstellung geändert"},
      {{"einstellung", "U30Kennzahlen", "4000", "022"}, "", "Einstellung geändert"},
      {{"einstellung", "DATEN", "EuroKurs", "13,7"}, "", "Einstellung geändert"},
      {{"einstellung", "Mandant", "Name", "Anders"}, "", ""},
      // The old books stay as they are; the new year's log begins with it (below).
      {{"neues-jahr", "--jahr", "2027", "--saldouebertrag", "ja"}, "", nullptr},
  };
  for (const Schritt& s : schritte) {
    SCOPED_TRACE(s.befehl[0] + (s.befehl.size() > 1 ? " " + s.befehl[1] : ""));
    ASSERT_EQ(lxcli(dir, {"zeile", "--Beleg", ""}).status, 0);
    const size_t n = eintraege(dir).size();
    const auto e = lxcli(dir, s.befehl, s.eingabe);
    ASSERT_EQ(e.status, 0) << e.aus << e.fehler;
    if (!s.vorgang) continue;
    const auto alle = eintraege(dir);
    if (!*s.vorgang) {
      EXPECT_EQ(alle.size(), n);
      continue;
    }
    ASSERT_GT(alle.size(), n);
    int eigene = 0;
    for (size_t i = n; i < alle.size(); ++i) {
      if (alle[i].vorgang.starts_with(s.vorgang) && (++eigene, true)) {
        EXPECT_TRUE(alle[i].programm.starts_with("lxkern_tests")) << alle[i].programm;
        EXPECT_FALSE(alle[i].benutzer.empty());
        continue;
      }
      // Besides it only the window's own saves of what its checks derive for the prepared line
      // (when it opens or closes) may show.
      EXPECT_TRUE(nurAbgeleitet(alle[i])) << alle[i].vorgang << ": " << alle[i].zeilen.front().neu;
    }
    EXPECT_EQ(eigene, 1);
  }
  // The posting names its line and carries the old and new values of what changed.
  const auto alle = eintraege(dir);
  const auto buchung = *std::find_if(alle.begin(), alle.end(), [](const auto& e) { return e.vorgang == "Buchung"; });
  EXPECT_EQ(buchung.schluessel, "Bnr 1");
  bool okGeaendert = false;
  for (const ProtokollZeile& z : buchung.zeilen)
    if (z.tabelle == "journal" && z.alt.find("Ok=~") != std::string::npos && z.neu.find("Ok==") != std::string::npos)
      okGeaendert = true;
  EXPECT_TRUE(okGeaendert);
  // A setting's entry names it with its old and new value.
  const auto einstellung = *std::find_if(alle.begin(), alle.end(), [](const auto& e) {
    return e.vorgang == "Einstellung geändert";
  });
  ASSERT_EQ(einstellung.zeilen.size(), 1u);
  EXPECT_EQ(einstellung.zeilen[0].tabelle, "Talpo.Ini");
  EXPECT_EQ(einstellung.zeilen[0].schluessel, "UstAbrechnungskonten|Zahllast");
  EXPECT_EQ(einstellung.zeilen[0].alt, "Zahllast=35USTZALA");
  EXPECT_EQ(einstellung.zeilen[0].neu, "Zahllast=3530");
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  const auto pruefung = pruefeProtokoll(b);
  EXPECT_TRUE(pruefung.inOrdnung()) << pruefung.befunde.front().text;
  EXPECT_EQ(pruefung.eintraege, static_cast<int64_t>(alle.size()));
  // The new year's books begin their own log with their state, naming where they came from.
  const auto neu = eintraege(dir.parent_path() / "LX2027");
  ASSERT_FALSE(neu.empty());
  EXPECT_EQ(neu.front().vorgang, "Neues Jahr aus " + fs::absolute(dir).lexically_normal().string());
}

}  // namespace
}  // namespace lx

namespace lx {
namespace {

// Runs SQL on one table file with the sqlcipher shell, the table password known, as someone
// who changes the books outside the program would.
void sqlcipher(const fs::path& datei, const std::string& sql) {
  const fs::path skript = datei.parent_path() / "aussen.sql";
  {
    std::ofstream s(skript);
    s << "PRAGMA key = 'tomek';\nPRAGMA cipher_page_size = 4096;\n" << sql << "\n";
  }
  const std::string befehl = "sqlcipher '" + datei.string() + "' < '" + skript.string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(befehl.c_str()), 0) << sql;
  fs::remove(skript);
}

TEST(Protokoll, AenderungenAusserhalbDesProgrammsWerdenGefunden) {
  if (std::system("command -v sqlcipher > /dev/null 2>&1") != 0) GTEST_SKIP() << "sqlcipher fehlt";
  test::TempVerzeichnis vorlage;
  ASSERT_EQ(lxcli(vorlage, {"anlegen", "--muster"}).status, 0);
  for (const char* betrag : {"120", "60"}) {
    ASSERT_EQ(lxcli(vorlage, {"zeile", "--SollKnt", "7200", "--HabenKnt", "2800", "--HabenBetrag", betrag, "--Datum",
                              "02.01.2026"})
                  .status,
              0);
    ASSERT_EQ(lxcli(vorlage, {"dn"}).status, 0);
  }
  const auto unberuehrt = lxcli(vorlage, {"protokoll", "--pruefen"});
  EXPECT_EQ(unberuehrt.status, 0) << unberuehrt.aus;
  EXPECT_NE(unberuehrt.aus.find("Änderungsprotokoll in Ordnung"), std::string::npos);

  struct Fall {
    const char* datei;
    const char* sql;
    const char* befund;
  };
  const Fall faelle[] = {
      {"journal.DB", "UPDATE journal SET Buchtext = 'anders' WHERE Bnr = 1;",
       "Journalzeile 1 (Bnr 1) weicht vom zuletzt protokollierten Stand ab"},
      {"journal.DB", "DELETE FROM journal WHERE Bnr = 2;", "außerhalb des Programms gelöscht"},
      {"kntplan.DB", "UPDATE kntplan SET Name = 'Sparbuch' WHERE Knr = '2800';",
       "Konto \"2800\" weicht vom zuletzt protokollierten Stand ab"},
      {"kntplan.DB", "INSERT INTO kntplan(Knr, Typ) VALUES ('9999', 'U');",
       "Konto \"9999\" steht nicht im Änderungsprotokoll"},
      {"konten.DB", "UPDATE konten SET SollBetrag = 1 WHERE Knr = '7200' AND Bnr = 2;",
       "Hauptbuchzeile Konto \"7200\", Bnr 2 weicht"},
      {"journal.DB", "UPDATE protokoll SET Benutzer = 'jemand' WHERE Nr = 3;", "Eintrag 3 (Zeile eingefügt) wurde verändert"},
      {"journal.DB", "UPDATE protokoll SET Zeilen = substr(Zeilen, 1, length(Zeilen) - 1) WHERE Nr = 2;",
       "Eintrag 2 (Konto angelegt) wurde verändert"},
      {"journal.DB", "DELETE FROM protokoll WHERE Nr = 4;", "vor Eintrag 5 fehlen Einträge"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.sql);
    test::TempVerzeichnis dir;
    fs::copy(vorlage.pfad(), dir.pfad(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    sqlcipher(dir.pfad() / f.datei, f.sql);
    const auto e = lxcli(dir, {"protokoll", "--pruefen"});
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.aus.find(f.befund), std::string::npos) << e.aus;
    // The data check finds it too and says so.
    const auto pruefung = lxcli(dir, {"pruefen"});
    EXPECT_EQ(pruefung.status, 1);
    EXPECT_NE(pruefung.aus.find("!! FEHLER !!"), std::string::npos);
    EXPECT_NE(leseDatei(dir.pfad() / "prüfung.txt").find(nachCp1252(f.befund)), std::string::npos);
  }
}

}  // namespace
}  // namespace lx

namespace lx {
namespace {

ProtokollEintrag letzter(const fs::path& dir) {
  const auto alle = eintraege(dir);
  return alle.back();
}

// Talpo.Ini changed without an entry (a kill right after the file was written, or an editor):
// the next opening writes the entry, once; a change while the books are open shows in the check.
TEST(Protokoll, EinstellungOhneEintragKommtBeimNaechstenOeffnenInsProtokoll) {
  test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  const size_t n = eintraege(dir).size();
  IniDatei ini(dir.pfad());
  setzeZahllast(ini, "3540");
  ini.schreibeText("Firmenkennungen", "P", "");
  const auto e = letzter(dir);
  EXPECT_EQ(eintraege(dir).size(), n + 1);
  EXPECT_EQ(e.vorgang, "Einstellung geändert");
  ASSERT_EQ(e.zeilen.size(), 2u);
  EXPECT_EQ(e.zeilen[0].schluessel, "Firmenkennungen|P");
  EXPECT_EQ(e.zeilen[0].alt, "P=#Privat");
  EXPECT_EQ(e.zeilen[0].neu, "P=");
  EXPECT_EQ(e.zeilen[1].alt, "Zahllast=35USTZALA");
  EXPECT_EQ(e.zeilen[1].neu, "Zahllast=3540");
  EXPECT_EQ(lxcli(dir, {"protokoll", "--pruefen"}).status, 0);

  Buecher b(dir.pfad(), tabellenpasswort(ini));
  setzeEuroKurs(ini, "1,5");
  const auto pruefung = pruefeProtokoll(b);
  ASSERT_FALSE(pruefung.inOrdnung());
  EXPECT_NE(pruefung.befunde.front().text.find("Einstellung \"DATEN|EuroKurs\" weicht vom zuletzt protokollierten Stand ab"),
            std::string::npos)
      << pruefung.befunde.front().text;
}

// Books whose log lies in a file of its own (as the program kept it before): the opening moves
// it into journal.DB whole, the chain goes on, and the file is gone.
TEST(Protokoll, EigeneProtokolldateiWirdBeimOeffnenUebernommen) {
  test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  ASSERT_EQ(lxcli(dir, {"zeile", "--SollKnt", "7200", "--HabenKnt", "2800", "--HabenBetrag", "120", "--Datum",
                        "02.01.2026"})
                .status,
            0);
  ASSERT_EQ(lxcli(dir, {"dn"}).status, 0);
  const auto vorher = eintraege(dir);
  const std::string passwort = tabellenpasswort(IniDatei(dir.pfad()));
  // the log moved out into protokoll.DB in its former layout, keyed like the tables
  test::verlegeProtokollInEigeneDatei(dir.pfad(), passwort, vorher);
  ASSERT_TRUE(fs::exists(dir.pfad() / "protokoll.DB"));
  const auto nachher = eintraege(dir);
  EXPECT_FALSE(fs::exists(dir.pfad() / "protokoll.DB"));
  ASSERT_GE(nachher.size(), vorher.size());
  for (size_t i = 0; i < vorher.size(); ++i) EXPECT_EQ(nachher[i].hash, vorher[i].hash) << i;
  ASSERT_EQ(lxcli(dir, {"up"}).status, 0);
  const auto p = lxcli(dir, {"protokoll", "--pruefen"});
  EXPECT_EQ(p.status, 0) << p.aus;
  EXPECT_EQ(letzter(dir).vorgang, "Storno");
}

// The triggers note a row as soon as a statement changes it; what the engine undoes afterwards
// (a statement that fails halfway, a savepoint or a transaction rolled back) must not reach the
// entry, and what is confirmed must.
TEST(Protokoll, ZurueckgenommeneAenderungenHinterlassenKeinenEintrag) {
  struct Fall {
    const char* name;
    std::function<void(Buecher&)> zuruecknehmen;  // inside the confirmed change (or before it)
    size_t zeilen;  // rows of the entry: the confirmed account and what the engine kept (0: see below)
  };
  const Fall faelle[] = {
      {"nur die verworfene Transaktion davor", [](Buecher&) {}, 1},
      {"Anweisung bricht an der letzten Zeile ab",
       [](Buecher& b) {
         // The statement walks the journal in its order and fails at the last line (its number
         // is taken); the lines before were changed (and noted) already and are undone with
         // the statement.
         EXPECT_THROW(b.verbindung().fuehreAus(
                          "UPDATE main.journal SET Buchtext = 'Zwischen', Pos = CASE WHEN Pos = "
                          "(SELECT max(Pos) FROM main.journal) THEN (SELECT min(Pos) FROM main.journal) ELSE Pos END"),
                      Fehler);
       },
       1},
      {"Anweisung bricht ab, die Zeilen davor bleiben",
       [](Buecher& b) {
         // A failing function ends the statement without taking back what it changed before: the
         // engine keeps those lines, so they belong into the entry.
         EXPECT_THROW(b.verbindung().fuehreAus(
                          "UPDATE main.journal SET Buchtext = 'Zwischen', Bnr = CASE WHEN Pos = "
                          "(SELECT max(Pos) FROM main.journal) THEN abs(-9223372036854775808) ELSE Bnr END"),
                      Fehler);
       },
       0},
      {"Sicherungspunkt zurückgenommen",
       [](Buecher& b) {
         Buecher::Transaktion innen(b);
         b.verbindung().fuehreAus("UPDATE kntplan.kntplan SET Name = 'Zwischen' WHERE Knr = '2700'");
         b.verbindung().fuehreAus("DELETE FROM konten.konten");
       },
       1},
      {"Sicherungspunkt nach Teilbestätigung zurückgenommen",
       [](Buecher& b) {
         b.verbindung().fuehreAus("SAVEPOINT aussen");
         {
           Buecher::Transaktion innen(b);
           b.verbindung().fuehreAus("UPDATE kntplan.kntplan SET Name = 'Zwischen' WHERE Knr = '2700'");
           innen.bestaetige();
         }
         b.verbindung().fuehreAus("ROLLBACK TO aussen");
         b.verbindung().fuehreAus("RELEASE aussen");
       },
       1},
  };
  test::TempVerzeichnis vorlage;
  ASSERT_EQ(lxcli(vorlage, {"anlegen", "--muster"}).status, 0);
  for (const char* betrag : {"120", "60"}) {
    ASSERT_EQ(lxcli(vorlage, {"zeile", "--SollKnt", "7200", "--HabenKnt", "2800", "--HabenBetrag", betrag, "--Datum",
                              "02.01.2026"})
                  .status,
              0);
    ASSERT_EQ(lxcli(vorlage, {"dn"}).status, 0);
  }
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    test::TempVerzeichnis dir;
    fs::copy(vorlage.pfad(), dir.pfad(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const size_t vorher = eintraege(dir.pfad()).size();
    {
      Buecher b(dir.pfad(), tabellenpasswort(IniDatei(dir.pfad())));
      // A whole transaction rolled back first: its rows are noted, then undone.
      {
        Buecher::Transaktion t(b);
        b.verbindung().fuehreAus("UPDATE kntplan.kntplan SET Name = 'Verworfen' WHERE Knr = '2700'");
        b.verbindung().fuehreAus("DELETE FROM main.journal");
      }
      Buecher::Transaktion t(b);
      f.zuruecknehmen(b);
      b.verbindung().fuehreAus("UPDATE kntplan.kntplan SET Name = 'Neu' WHERE Knr = '2800'");
      t.bestaetige();
    }
    const auto nachher = eintraege(dir.pfad());
    ASSERT_EQ(nachher.size(), vorher + 1);
    const ProtokollEintrag& e = nachher.back();
    Buecher b(dir.pfad(), tabellenpasswort(IniDatei(dir.pfad())));
    // 0: every journal line but the last one, and the account.
    EXPECT_EQ(e.zeilen.size(), f.zeilen ? f.zeilen : static_cast<size_t>(b.journal().anzahl()));
    EXPECT_EQ(std::count_if(e.zeilen.begin(), e.zeilen.end(),
                            [](const ProtokollZeile& z) {
                              return z.tabelle == "kntplan" && z.schluessel == "2800" && z.neu == "Name=Neu";
                            }),
              1);
    const auto pruefung = pruefeProtokoll(b);
    EXPECT_TRUE(pruefung.inOrdnung()) << (pruefung.befunde.empty() ? "" : pruefung.befunde.front().text);
  }
}

}  // namespace
}  // namespace lx
