// What the README promises a person on a fresh machine and a user of the package: the two
// commands first, then the title, then the German section with the install command and the
// menu entry as the desktop file names it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> zeilen(const std::string& datei) {
  std::ifstream ein(std::string(QUELL_VERZEICHNIS) + "/" + datei);
  std::vector<std::string> aus;
  for (std::string z; std::getline(ein, z);) aus.push_back(z);
  return aus;
}

TEST(Dokumentation, ReadmeBeginntMitDenBefehlenUndDemAbschnittFuerAnwender) {
  const std::vector<std::string> r = zeilen("README.md");
  ASSERT_GT(r.size(), 10u);
  EXPECT_EQ(r[0].rfind("    bash scripts/start.sh", 0), 0u) << r[0];
  EXPECT_EQ(r[1].rfind("    bash scripts/test.sh", 0), 0u) << r[1];
  EXPECT_EQ(r[2], "");
  EXPECT_EQ(r[3], "# lx");
  EXPECT_EQ(r[5], "## Für Anwenderinnen und Anwender");
  std::string text;
  for (const std::string& z : r) text += z + "\n";
  EXPECT_NE(text.find("    sudo apt install ./lx_*.deb\n"), std::string::npos);
  std::string name;
  for (const std::string& z : zeilen("paket/lx.desktop"))
    if (z.rfind("Name=", 0) == 0) name = z.substr(5);
  ASSERT_FALSE(name.empty());
  EXPECT_NE(text.find("**„" + name + "“**"), std::string::npos) << name;
  // Both scripts the first lines name exist.
  for (const char* skript : {"scripts/start.sh", "scripts/test.sh"}) EXPECT_FALSE(zeilen(skript).empty()) << skript;
}

}  // namespace
