#include <gtest/gtest.h>

#include "app/fensteranordnung.h"
#include "data/dateien.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {

const std::vector<std::string> kNamen{"_Info", "_Buchen", "_init", "_Kontoplan", "_Konto", "_Journal", "_alt"};

TEST(Fensteranordnung, VorgabenOhneSchluessel) {
  test::TempVerzeichnis dir;
  const IniDatei ini(dir);
  const auto l = ladeFensteranordnung(ini, 1, kNamen);
  ASSERT_EQ(l.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(l[i].lage, (Fensterlage{40 * i, 20 * i, 330, 700})) << i;
    EXPECT_EQ(l[i].normal, i < 6 ? std::optional<bool>(true) : std::nullopt) << i;
  }
}

TEST(Fensteranordnung, SpeichernUndLadenJeAnordnung) {
  test::TempVerzeichnis dir;
  IniDatei ini(dir);
  std::vector<Fensterstand> staende;
  for (int i = 0; i < 7; ++i)
    staende.push_back({kNamen[i], {i * 11, i * 13 + 1, 200 + i, 500 + i}, i % 2 == 0});
  speichereFensteranordnung(ini, 2, staende);

  // Layout 1 is untouched; layout 2 gives back positions of all and the state of six.
  EXPECT_EQ(ladeFensteranordnung(ini, 1, kNamen)[3].lage, vorgabeLage(3));
  const auto l = ladeFensteranordnung(ini, 2, kNamen);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(l[i].lage, staende[i].lage) << i;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(l[i].normal, staende[i].normal) << i;
  EXPECT_FALSE(ini.lies("Fenster2", "VISIBLE_alt"));

  // The keys as the file holds them: positions from the last window down, then the states.
  const std::string text = leseDatei(ini.pfad());
  EXPECT_LT(text.find("1_alt=66"), text.find("1_Info=0"));
  EXPECT_NE(text.find("[Fenster2]\r\n"), std::string::npos);
  EXPECT_NE(text.find("L_Buchen=14\r\nH_Buchen=201\r\nB_Buchen=501\r\n"), std::string::npos);
  EXPECT_NE(text.find("VISIBLE_Info=1\r\nVISIBLE_Buchen=0\r\n"), std::string::npos);

  // Loading in another order: the keys follow the names, the state only the first six indexes.
  std::vector<std::string> andersrum(kNamen.rbegin(), kNamen.rend());
  const auto r = ladeFensteranordnung(ini, 2, andersrum);
  EXPECT_EQ(r[0].lage, staende[6].lage);
  EXPECT_EQ(r[0].normal, std::optional<bool>(true));  // "_alt" has no state key: the default
  EXPECT_EQ(r[6].normal, std::nullopt);
}

// Tiles that hold their windows' content, or nothing: the caller then overlaps them.
TEST(Fensteranordnung, KachelnNurWennJederInhaltPasst) {
  // Five windows: three columns, two rows; the last row's two share its width.
  const auto k = kacheln({900, 600}, std::vector<Flaeche>(5, Flaeche{200, 200}));
  ASSERT_TRUE(k);
  EXPECT_EQ((*k)[0], (Fensterlage{0, 0, 300, 300}));
  EXPECT_EQ((*k)[2], (Fensterlage{0, 600, 300, 300}));
  EXPECT_EQ((*k)[3], (Fensterlage{300, 0, 300, 450}));
  EXPECT_EQ((*k)[4], (Fensterlage{300, 450, 300, 450}));
  // One window wider than its tile: no tiling at all.
  std::vector<Flaeche> breit(5, Flaeche{200, 200});
  breit[1].breite = 301;
  EXPECT_FALSE(kacheln({900, 600}, breit));
  EXPECT_TRUE(kacheln({900, 600}, {}));

  // Overlapping: each at least its content and two thirds of the area, never beyond it; a
  // window that would leave the area starts again at the top left.
  const std::vector<Fensterlage> s = staffeln({1000, 700}, {{300, 200}, {900, 650}, {1200, 900}, {100, 100}}, 30);
  EXPECT_EQ(s[0], (Fensterlage{0, 0, 466, 666}));
  EXPECT_EQ(s[1], (Fensterlage{30, 30, 650, 900}));
  EXPECT_EQ(s[2], (Fensterlage{0, 0, 700, 1000}));
  EXPECT_EQ(s[3], (Fensterlage{30, 30, 466, 666}));
  for (const Fensterlage& l : s) {
    EXPECT_LE(l.links + l.breite, 1000);
    EXPECT_LE(l.oben + l.hoehe, 700);
  }
}

}  // namespace
}  // namespace lx
