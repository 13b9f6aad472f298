#include <gtest/gtest.h>

#include <fstream>

#include "app/dokumente.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

// The shipped files lie beside the program in the build tree and in share/lx when installed;
// the program must find them from either place without being told.
TEST(Programmdateien, BesideTheProgramInTheBuildTreeAndInShareWhenInstalled) {
  test::TempVerzeichnis dir;
  const fs::path bin = dir.pfad() / "bin";
  fs::create_directories(bin);
  fs::create_directories(dir.pfad() / "share" / "lx");
  std::ofstream(dir.pfad() / "share" / "lx" / "Talpo-Hilfe.html") << "<html></html>";
  EXPECT_EQ(hilfedatei(bin).ziel, (dir.pfad() / "share" / "lx" / "Talpo-Hilfe.html").string());

  std::ofstream(bin / "Talpo-Hilfe.html") << "<html></html>";
  EXPECT_EQ(hilfedatei(bin).ziel, (bin / "Talpo-Hilfe.html").string());
}

}  // namespace
}  // namespace lx
