#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "befehle.h"
#include "data/betrag.h"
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

std::vector<std::string> felder(const std::string& zeile) {
  std::vector<std::string> f;
  std::istringstream s(zeile);
  for (std::string t; std::getline(s, t, '\t');) f.push_back(t);
  if (!zeile.empty() && zeile.back() == '\t') f.emplace_back();
  return f;
}

int64_t cent(const std::string& t) { return t.empty() ? 0 : lx::parseBetrag(t)->cent(); }

// The sample books in the source tree were made by scripts/musterjahr.sh before two changes,
// and stay as they were: they are also the books "made before" that other tests open (salts of
// their own, whole rates). Today's script makes the same year with two differences only, each
// checked here: the sample chart has the 4,9 % accounts (2505, 3505, 4005, 5005, the two VAT
// accounts in [UstKonten]), and the net amount taken out of a gross amount is rounded to the
// cent (half away from zero) where it was cut, so a line's net amount is a cent higher and its
// VAT a cent lower exactly where the two rules differ.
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

  // The chart: the same accounts with the same fields but the balance, and the four new ones.
  std::map<std::string, std::vector<std::string>> alt;
  for (const std::string& z : zeilen(lxcli(kopie, {"zeige", "kontoplan"}).aus)) alt[felder(z)[0]] = felder(z);
  std::vector<std::string> dazu;
  for (const std::string& z : zeilen(lxcli(neu, {"zeige", "kontoplan"}).aus)) {
    auto f = felder(z);
    const auto a = alt.find(f[0]);
    if (a == alt.end()) {
      dazu.push_back(f[0] + " " + f[4]);
      continue;
    }
    auto b = a->second;
    f[5] = b[5] = "";
    EXPECT_EQ(f, b) << z;
  }
  EXPECT_EQ(dazu, (std::vector<std::string>{"2505 ", "3505 ", "4005 4,9", "5005 4,9"}));

  // The journal, line by line.
  const auto jAlt = zeilen(lxcli(kopie, {"zeige", "journal"}).aus);
  const auto jNeu = zeilen(lxcli(neu, {"zeige", "journal"}).aus);
  ASSERT_EQ(jAlt.size(), jNeu.size());
  int verschieden = 0;
  for (size_t i = 1; i < jAlt.size(); ++i) {
    SCOPED_TRACE(jNeu[i]);
    auto a = felder(jAlt[i]), n = felder(jNeu[i]);
    ASSERT_EQ(a.size(), n.size());
    for (size_t k : {0u, 1u, 2u, 3u, 4u, 9u, 10u, 11u, 12u, 16u}) EXPECT_EQ(a[k], n[k]) << k;
    const int64_t sollA = cent(a[5]), habenA = cent(a[6]), sollN = cent(n[5]), habenN = cent(n[6]);
    const int64_t brutto = std::max(sollA, habenA);
    EXPECT_EQ(std::max(sollN, habenN), brutto);
    if (a[4].empty() || a[4] == "0" || a[3].empty()) {
      EXPECT_EQ(a[5] + a[6] + a[7] + a[8], n[5] + n[6] + n[7] + n[8]);
      continue;
    }
    const int64_t nenner = 100 + std::stoi(a[4]);
    const int64_t geschnitten = brutto * 100 / nenner, gerundet = (brutto * 200 + nenner) / (2 * nenner);
    EXPECT_EQ(std::min(sollA, habenA), geschnitten);
    EXPECT_EQ(std::min(sollN, habenN), gerundet);
    EXPECT_EQ(cent(n[7]) + cent(n[8]), brutto - gerundet);  // the VAT is the rest of the gross amount
    if (geschnitten != gerundet) ++verschieden;
  }
  EXPECT_GT(verschieden, 50);  // about a third of the lines with VAT
  EXPECT_EQ(zeilen(lxcli(kopie, {"zeige", "konten"}).aus).size(), zeilen(lxcli(neu, {"zeige", "konten"}).aus).size());

  std::string ini = lx::leseDatei(neu.pfad() / "Talpo.Ini");
  for (const char* knr : {"2505=\r\n", "3505=\r\n"}) {
    const size_t p = ini.find(knr);
    ASSERT_NE(p, std::string::npos);
    ini.erase(p, std::string(knr).size());
  }
  EXPECT_EQ(lx::leseDatei(kopie.pfad() / "Talpo.Ini"), ini);

  // A whole year, every line posted but the prepared one at the end.
  ASSERT_GT(jAlt.size(), 250u);
  EXPECT_EQ(std::count_if(jAlt.begin(), jAlt.end(), [](const std::string& z) { return z.back() == '='; }),
            static_cast<long>(jAlt.size()) - 2);
  EXPECT_NE(jAlt[1].find("\t01.01.2026\t"), std::string::npos) << jAlt[1];
  EXPECT_NE(jAlt[jAlt.size() - 2].find("\t31.12.2026\t"), std::string::npos);
}

}  // namespace
}  // namespace lxcli
