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

// Without a path set by the user the manual is looked for like the other shipped files; a path
// the user set is used with or without its closing separator.
TEST(Programmdateien, HandbuchBeimProgrammOderImGesetztenPfad) {
  test::TempVerzeichnis dir;
  const fs::path bin = dir.pfad() / "bin";
  fs::create_directories(bin);
  EXPECT_EQ(handbuch("", bin).ziel, (dir.pfad() / "share" / "lx" / "LxDoku.pdf").string());
  std::ofstream(bin / "LxDoku.pdf") << "%PDF";
  EXPECT_EQ(handbuch("", bin).ziel, (bin / "LxDoku.pdf").string());
  EXPECT_EQ(handbuch("/opt/lx/", bin).ziel, "/opt/lx/LxDoku.pdf");
  EXPECT_EQ(handbuch("/opt/lx", bin).ziel, "/opt/lx/LxDoku.pdf");
}

}  // namespace
}  // namespace lx
