// The one recovery at the opening of the books never passes over a leftover it cannot remove:
// the opening stops with a message naming it, and the next opening removes it.
#include "data/fortsetzung.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/dateisatz.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "hilfen/kindprozess.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

struct Rest {
  const char* name;     // beside the tables, or in the folder around them ("../")
  bool verzeichnis;     // a directory with a file in it
  const char* wozu;
};

TEST(Fortsetzung, EinRestDerNichtWeggehtHaeltDasOeffnenAufUndGehtBeimNaechsten) {
  const Rest faelle[] = {
      {"kntplan.DB.salz", false, "neue Tabelle eines abgebrochenen Salzwechsels einer älteren Version"},
      {"Talpo.Ini.stapel", false, "Kopie eines Skriptlaufs einer älteren Version ohne seine Marke"},
      {"journal.DB.sicherung", false, "Kopie eines Passwortwechsels einer älteren Version ohne seine Marke"},
      {".lx-zurueck", true, "unvollständige Kopie einer Wiederherstellung einer älteren Version"},
      {"lx.ustabschluss.neu", false, "halb geschriebene Marke eines UST-Abschlusses"},
      {"../.LX2027.alt", true, "beiseitegestelltes altes Jahr, dessen neues fertig ist"},
  };
  for (const Rest& r : faelle) {
    SCOPED_TRACE(r.wozu);
    test::TempVerzeichnis eltern;
    const fs::path dir = eltern.pfad() / "LX2026";
    fs::create_directory(dir);
    ASSERT_EQ(lxcli::test::lxcli(dir, {"anlegen", "--muster"}).status, 0);
    fs::create_directory(eltern.pfad() / "LX2027");
    const fs::path rest = (dir / r.name).lexically_normal();
    if (r.verzeichnis) {
      fs::create_directory(rest);
      std::ofstream(rest / "konten.DB") << "Rest";
    } else {
      std::ofstream(rest) << "Rest";
    }
    test::Kindaufruf k;
    k.umgebung = {{"LD_PRELOAD", ABBRUCHSTELLE_PFAD}, {"LX_NICHT_ENTFERNBAR", rest.filename().string()}};
    const test::Kindlauf gehindert = test::lxcliLauf(dir, {"status"}, k);
    EXPECT_EQ(gehindert.status, 1) << gehindert.aus;
    EXPECT_NE(gehindert.fehler.find(rest.filename().string() + "\" lässt sich nicht entfernen"), std::string::npos)
        << gehindert.fehler;
    EXPECT_TRUE(fs::exists(rest));
    const test::Kindlauf frei = test::lxcliLauf(dir, {"status"});
    EXPECT_EQ(frei.status, 0) << frei.fehler;
    EXPECT_FALSE(fs::exists(rest));
    EXPECT_TRUE(fs::exists(eltern.pfad() / "LX2027"));
  }
}

// Books that an older version left in the middle of a VAT closing (its marker with the files' old
// contents): the opening keeps the new files when the closing lines stand in the journal and
// puts the old ones back otherwise.
TEST(Fortsetzung, UstAbschlussEinerAelterenVersionKommtZuEnde) {
  for (const bool committet : {false, true}) {
    SCOPED_TRACE(committet);
    test::TempVerzeichnis dir;
    ASSERT_EQ(lxcli::test::lxcli(dir, {"anlegen", "--muster"}).status, 0);
    const std::string passwort = tabellenpasswort(IniDatei(dir.pfad()));
    if (committet) {
      Buecher b(dir.pfad(), passwort);
      Buecher::Transaktion t(b);
      JournalZeile z;
      z.Bnr = -2;
      z.Buchtext = "Umsatzsteuervoranmeldung";
      z.Ok = kOkVorbereitet;
      b.journal().haengeAn(z);
      t.bestaetige();
    }
    schreibeDateiAtomar(dir.pfad() / kUstAbschlussMarke, "lx Dateisatz 1\nustmeldung.txt\n3\naltustmeldung1.txt\n-\n");
    schreibeDateiAtomar(dir.pfad() / "ustmeldung.txt", "neu");
    schreibeDateiAtomar(dir.pfad() / "ustmeldung1.txt", "neu");
    { Buecher b(dir.pfad(), passwort); }
    EXPECT_FALSE(fs::exists(dir.pfad() / kUstAbschlussMarke));
    EXPECT_EQ(leseDatei(dir.pfad() / "ustmeldung.txt"), committet ? "neu" : "alt");
    EXPECT_EQ(fs::exists(dir.pfad() / "ustmeldung1.txt"), committet);
  }
}

}  // namespace
}  // namespace lx
