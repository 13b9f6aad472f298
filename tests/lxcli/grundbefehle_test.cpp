#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "befehle.h"
#include "data/dateien.h"
#include "data/passwort.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"

namespace lxcli {
namespace {
namespace fs = std::filesystem;

using test::Ergebnis;
using test::lxcli;

std::vector<std::string> zeilen(const std::string& text) {
  std::vector<std::string> aus;
  std::istringstream s(text);
  for (std::string z; std::getline(s, z);) aus.push_back(z);
  return aus;
}

TEST(Lxcli, AnlegenMitMusterUndZeigen) {
  lx::test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  const auto plan = zeilen(lxcli(dir, {"zeige", "kontoplan"}).aus);
  ASSERT_GT(plan.size(), 10u);
  EXPECT_EQ(plan[0], "Knr\tTyp\tName\tUstKnt\tUstP\tSaldo\tBudget\tGruppe\tLastAnr\tSeite");
  EXPECT_NE(std::find(plan.begin(), plan.end(), "4000\tE\t9040: Erlöse 20 %\t3500\t20\t0,00\t\tERH0\t0\t0"),
            plan.end());
  EXPECT_NE(std::find(plan.begin(), plan.end(), "EBK\tX\tEröffnungsbilanzkonto\t\t\t0,00\t\tXEH0\t0\t0"),
            plan.end());
  EXPECT_EQ(lxcli(dir, {"zeige", "journal"}).aus,
            "Bnr\tSollKnt\tHabenKnt\tUstKnt\tUstP\tSollBetrag\tHabenBetrag\tUstSoll\tUstHaben\tBuchtext\tAnr\t"
            "Beleg\tDatum\tSollSaldo2\tHabenSaldo2\tUstSaldo2\tOk\n");
  EXPECT_EQ(lxcli(dir, {"einstellung", "ustkonten", "2500"}).status, 0);
  EXPECT_EQ(lxcli(dir, {"einstellung", "UstAbrechnungskonten", "zahllast"}).aus, "35USTZALA\n");

  // Existing books are never touched.
  const std::string vorher = lx::leseDatei(dir.pfad() / "kntplan.DB");
  const Ergebnis nochmal = lxcli(dir, {"anlegen"});
  EXPECT_EQ(nochmal.status, 1);
  EXPECT_NE(nochmal.fehler.find("gibt es schon Bücher"), std::string::npos);
  EXPECT_EQ(lx::leseDatei(dir.pfad() / "kntplan.DB"), vorher);
}

TEST(Lxcli, EinstellungLesenUndSchreiben) {
  lx::test::TempVerzeichnis dir;
  struct Fall {
    std::vector<std::string> argumente;
    int status;
    std::string aus;
  };
  const Fall faelle[] = {
      {{"einstellung", "DATEN", "EuroKurs"}, 0, "13,7603\n"},          // default without a file
      {{"einstellung", "Daten", "BelegTX", "B-2026-0001-lang-zu-lang"}, 0, ""},
      {{"einstellung", "DATEN", "belegtx"}, 0, "B-2026-0001-lang-zu-\n"},  // cut to 20
      {{"einstellung", "Mandant", "Name", ""}, 0, ""},
      {{"einstellung", "Mandant", "Name"}, 0, "\n"},
      {{"einstellung", "DATEN", "AnrNr", "zwölf"}, 1, ""},
      {{"einstellung", "Datum", "Geschuetzt", "31.12.2026"}, 0, ""},
      {{"einstellung", "Datum", "Geschuetzt", "31.02.2026"}, 1, ""},
      {{"einstellung", "DATUM", "StrengesDatum", "ja"}, 1, ""},
      {{"einstellung", "Datum", "Schutzpasswort"}, 1, ""},
      {{"einstellung", "Einstellungen", "Tabellenpasswort", "x"}, 1, ""},
      {{"einstellung", "DATEN"}, 2, ""},
  };
  for (const Fall& f : faelle) {
    const Ergebnis e = lxcli(dir, f.argumente);
    EXPECT_EQ(e.status, f.status) << f.argumente.back() << e.fehler;
    EXPECT_EQ(e.aus, f.aus) << f.argumente.back();
    if (f.status != 0) {
      EXPECT_FALSE(e.fehler.empty());
    }
  }
  const std::string ini = lx::leseDatei(dir.pfad() / "Talpo.Ini");
  EXPECT_NE(ini.find("Geschuetzt=31.12.2026\r\n"), std::string::npos);
  EXPECT_EQ(ini.find("Schutzpasswort"), std::string::npos);
}

TEST(Lxcli, PasswoerterSetzen) {
  lx::test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen"}).status, 0);
  const Ergebnis t = lxcli(dir, {"passwort", "tabelle"}, "Neues Geheimnis\n");
  ASSERT_EQ(t.status, 0) << t.fehler;
  const std::string ini = lx::leseDatei(dir.pfad() / "Talpo.Ini");
  EXPECT_EQ(ini.find("Neues Geheimnis"), std::string::npos);
  EXPECT_EQ(lx::tabellenpasswort(lx::IniDatei(dir)), "Neues Geheimnis");
  EXPECT_EQ(lxcli(dir, {"zeige", "journal"}).status, 0);  // the tables carry the new key

  EXPECT_EQ(lxcli(dir, {"passwort", "tabelle"}, "\n").status, 1);
  EXPECT_EQ(lxcli(dir, {"passwort", "schutz"}, "falsch\nNEU\n").status, 1);
  EXPECT_TRUE(lx::pruefeSchutzpasswort(lx::IniDatei(dir), "WOLKENBAU"));
  EXPECT_EQ(lxcli(dir, {"passwort", "schutz"}, "WOLKENBAU\nNEU\n").status, 0);
  EXPECT_TRUE(lx::pruefeSchutzpasswort(lx::IniDatei(dir), "NEU"));
  EXPECT_FALSE(lx::pruefeSchutzpasswort(lx::IniDatei(dir), "WOLKENBAU"));
}

// A password that the settings file could not give back would lock the books: refused, and
// the tables keep their key.
TEST(Lxcli, TabellenpasswortOhneUtf8WirdAbgewiesen) {
  lx::test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen"}).status, 0);
  const std::string ini = lx::leseDatei(dir.pfad() / "Talpo.Ini");
  const Ergebnis e = lxcli(dir, {"passwort", "tabelle"}, "p\xe4ss\n");
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.fehler.find("Das Tabellenpasswort ist kein gültiger UTF-8-Text"), std::string::npos) << e.fehler;
  EXPECT_EQ(lx::leseDatei(dir.pfad() / "Talpo.Ini"), ini);
  EXPECT_EQ(lxcli(dir, {"zeige", "journal"}).status, 0);
}

// With a damaged entry the current password comes first; the books then open again.
TEST(Lxcli, BeschaedigtesTabellenpasswortWirdRepariert) {
  lx::test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen"}).status, 0);
  ASSERT_EQ(lxcli(dir, {"passwort", "tabelle"}, "Erstes\n").status, 0);
  const auto beschaedige = [&] { lx::IniDatei(dir).schreibeText("Einstellungen", "Tabellenpasswort", "v1:kaputt"); };
  beschaedige();
  const Ergebnis zeige = lxcli(dir, {"zeige", "journal"});
  EXPECT_EQ(zeige.status, 1);
  EXPECT_NE(zeige.fehler.find("\"lxcli passwort tabelle\" aufrufen und zwei Zeilen eingeben"), std::string::npos)
      << zeige.fehler;
  const struct {
    std::string eingabe;
    int status;
    std::string aus;
  } faelle[] = {
      {"Zweites\n", 1, ""},  // one line: the message says that two are needed
      {"Falsch\nZweites\n", 1, ""},
      {"Erstes\nErstes\n", 0, "Tabellenpasswort gespeichert; die Tabellen behalten ihren Schlüssel.\n"},
      {"Erstes\nZweites\n", 0, "Tabellenpasswort geändert; alle Tabellen sind neu verschlüsselt.\n"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.eingabe);
    beschaedige();
    const Ergebnis e = lxcli(dir, {"passwort", "tabelle"}, f.eingabe);
    EXPECT_EQ(e.status, f.status) << e.fehler;
    EXPECT_EQ(e.aus, f.aus);
    if (f.status == 0) EXPECT_EQ(lxcli(dir, {"zeige", "journal"}).status, 0);
  }
  EXPECT_EQ(lx::tabellenpasswort(lx::IniDatei(dir)), "Zweites");
}

TEST(Lxcli, FalscheAufrufeUndFehlendeBuecher) {
  lx::test::TempVerzeichnis dir;
  EXPECT_EQ(lxcli(dir, {}).status, 2);
  EXPECT_EQ(lxcli(dir, {"zaubern"}).status, 2);
  EXPECT_EQ(lxcli(dir, {"zeige", "alles"}).status, 2);
  const Ergebnis e = lxcli(dir, {"zeige", "journal"});
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.fehler.find("Die Tabelle \"journal.DB\" fehlt im Verzeichnis"), std::string::npos);
}

}  // namespace
}  // namespace lxcli

namespace lxcli {
namespace {

// The sample books in the source tree are what scripts/musterjahr.sh makes today: the sample
// chart and a year of bookings, entered through lxcli.
TEST(Lxcli, MitgelieferteMusterbuecherStimmen) {
  lx::test::TempVerzeichnis kopie, neu;
  const fs::path muster = fs::path(QUELL_VERZEICHNIS) / "muster";
  EXPECT_FALSE(fs::exists(muster / "lx.sperre"));  // the lock file names the last holder
  for (const auto& e : fs::directory_iterator(muster))
    fs::copy_file(e.path(), kopie.pfad() / e.path().filename());

  // The script commits once per booking: in memory where the machine offers it.
  const std::string befehl = std::string(fs::is_directory("/dev/shm") ? "TMPDIR=/dev/shm " : "") +
                             "bash '" QUELL_VERZEICHNIS "/scripts/musterjahr.sh' --lxcli '" LXCLI_PFAD "' '" +
                             neu.pfad().string() + "' >/dev/null";
  ASSERT_EQ(std::system(befehl.c_str()), 0) << befehl;

  for (const char* tabelle : {"kontoplan", "journal", "konten"}) {
    const Ergebnis mitgeliefert = lxcli(kopie, {"zeige", tabelle});
    ASSERT_EQ(mitgeliefert.status, 0) << mitgeliefert.fehler;
    EXPECT_EQ(mitgeliefert.aus, lxcli(neu, {"zeige", tabelle}).aus) << tabelle;
  }
  EXPECT_EQ(lx::leseDatei(kopie.pfad() / "Talpo.Ini"), lx::leseDatei(neu.pfad() / "Talpo.Ini"));

  // A whole year, every line posted but the prepared one at the end.
  const auto journal = zeilen(lxcli(kopie, {"zeige", "journal"}).aus);
  ASSERT_GT(journal.size(), 250u);
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](const std::string& z) { return z.back() == '='; }),
            static_cast<long>(journal.size()) - 2);
  EXPECT_NE(journal[1].find("\t01.01.2026\t"), std::string::npos) << journal[1];
  EXPECT_NE(journal[journal.size() - 2].find("\t31.12.2026\t"), std::string::npos);
}

}  // namespace
}  // namespace lxcli
