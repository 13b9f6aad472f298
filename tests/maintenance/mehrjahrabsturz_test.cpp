// lxcli rebuilding the multi-year tables dies before and after each rename and each fsync of
// the rebuild: after the next opening of the books both tables are the old ones or both are the
// new ones, never one of each, and nothing of the rebuild is left beside them.
#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "data/buecher.h"
#include "data/passwort.h"
#include "hilfen/abbruch.h"
#include "hilfen/jahresbuecher.h"
#include "hilfen/tempverzeichnis.h"
#include "maintenance/mehrjahr.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

constexpr const char* kPasswort = "tomek";

// The years each table holds, as "knt9:2024,2025 journal9:2024,2025".
std::string stand(const fs::path& arbeit) {
  std::set<std::string> k, j;
  try {
    Mehrjahrestabellen t(arbeit, kPasswort);
    t.durchlaufeKontenplan([&](const Knt9Zeile& z) { return k.insert(z.JAHR), true; });
    t.durchlaufeJournal([&](const Journal9Zeile& z) { return j.insert(z.JAHR), true; });
  } catch (const Fehler& e) {
    return std::string("nicht lesbar: ") + e.what();
  }
  std::string s = "knt9:";
  for (const auto& x : k) s += x + ",";
  s += " journal9:";
  for (const auto& x : j) s += x + ",";
  return s;
}

// Files of the rebuild or of an unfinished change beside the tables.
std::vector<std::string> reste(const fs::path& arbeit) {
  std::vector<std::string> aus;
  for (const auto& e : fs::directory_iterator(arbeit)) {
    const std::string n = e.path().filename().string();
    if (n.find(".vorgang") != std::string::npos || n.find(".neu") != std::string::npos || n.find("-mj") != std::string::npos ||
        n == "lx.vorgang")
      aus.push_back(n);
  }
  return aus;
}

TEST(MehrjahrAbsturz, BeideTabellenAltOderBeideNeuUndKeineReste) {
  test::TempVerzeichnis vorlage;
  const fs::path wurzel = vorlage.pfad() / "daten";
  for (int jahr : {2024, 2026})
    test::legeJahresbuecherAn(wurzel / ("LX" + std::to_string(jahr)),
                              {{"2800", "4100", Betrag::ausCent(1000), "10.02." + std::to_string(jahr), "Jahr"}});
  const fs::path arbeitVorlage = wurzel / "LX2026";
  // The old tables hold 2024; the year 2025 appears afterwards, so a finished rebuild holds both.
  ASSERT_EQ(test::lxcliMitAbbruch(arbeitVorlage, {"mehrjahr"}, "", 0, 0).status, 0);
  test::legeJahresbuecherAn(wurzel / "LX2025", {{"2800", "4100", Betrag::ausCent(500), "11.03.2025", "Jahr"}});
  for (const auto& e : fs::recursive_directory_iterator(wurzel))
    if (e.path().filename() == "lx.sperre") fs::remove(e.path());
  const std::string alt = stand(arbeitVorlage);
  ASSERT_EQ(alt, "knt9:2024, journal9:2024,");
  const auto kopie = [&](const fs::path& ziel) { fs::copy(wurzel, ziel, fs::copy_options::recursive); };

  long gesamt = 0;
  std::string neu;
  {
    test::TempVerzeichnis dir;
    kopie(dir.pfad() / "daten");
    const fs::path arbeit = dir.pfad() / "daten" / "LX2026";
    const fs::path protokoll = dir.pfad() / "protokoll.txt";
    ASSERT_EQ(test::lxcliMitAbbruch(arbeit, {"mehrjahr"}, "", 0, 0, protokoll).status, 0);
    neu = stand(arbeit);
    ASSERT_EQ(neu, "knt9:2024,2025, journal9:2024,2025,");
    EXPECT_EQ(reste(arbeit), std::vector<std::string>{});
    gesamt = static_cast<long>(test::protokollZeilen(protokoll).size());
    ASSERT_GT(gesamt, 4);
  }
  int vorher = 0, nachher = 0;
  for (const bool danach : {false, true}) {
    for (long n = 1; n <= gesamt; ++n) {
      SCOPED_TRACE(std::string(danach ? "nach" : "vor") + " Aufruf " + std::to_string(n));
      test::TempVerzeichnis dir;
      kopie(dir.pfad() / "daten");
      const fs::path arbeit = dir.pfad() / "daten" / "LX2026";
      ASSERT_TRUE(test::lxcliMitAbbruch(arbeit, {"mehrjahr"}, "", danach ? 0 : n, danach ? n : 0).getoetet);
      { Buecher b(arbeit, tabellenpasswort(IniDatei(arbeit))); }
      const std::string jetzt = stand(arbeit);
      ASSERT_TRUE(jetzt == alt || jetzt == neu) << jetzt;
      (jetzt == alt ? vorher : nachher)++;
      EXPECT_EQ(reste(arbeit), std::vector<std::string>{});
    }
  }
  std::cout << "[ INFO     ] Mehrjahrestabellen an " << gesamt << " Stellen vor und nach abgebrochen: " << vorher
            << " wie vorher, " << nachher << " neu\n";
  EXPECT_GT(vorher, 0);
  EXPECT_GT(nachher, 0);
}

}  // namespace
}  // namespace lx
