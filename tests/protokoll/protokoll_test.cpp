// The change log: one entry per operation, the chain, and changes made outside the program.
#include "protokoll/protokoll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"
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
  test::TempVerzeichnis dir;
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
  };
  for (const Schritt& s : schritte) {
    SCOPED_TRACE(s.befehl[0] + (s.befehl.size() > 1 ? " " + s.befehl[1] : ""));
    ASSERT_EQ(lxcli(dir, {"zeile", "--Beleg", ""}).status, 0);
    const size_t n = eintraege(dir).size();
    const auto e = lxcli(dir, s.befehl, s.eingabe);
    ASSERT_EQ(e.status, 0) << e.aus << e.fehler;
    if (!s.vorgang) continue;
    const auto alle = eintraege(dir);
    ASSERT_GT(alle.size(), n);
    int eigene = 0;
    for (size_t i = n; i < alle.size(); ++i) {
      if (alle[i].vorgang == s.vorgang && (++eigene, true)) {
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
  Buecher b(dir, "tomek");
  const auto pruefung = pruefeProtokoll(b);
  EXPECT_TRUE(pruefung.inOrdnung()) << pruefung.befunde.front().text;
  EXPECT_EQ(pruefung.eintraege, static_cast<int64_t>(alle.size()));
}

}  // namespace
}  // namespace lx
