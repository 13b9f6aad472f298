#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/neuebuecher.h"
#include "hilfen/fremdsperre.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

std::string fehlertext(const std::function<void()>& f) {
  try {
    f();
  } catch (const Fehler& e) {
    return e.what();
  }
  return "";
}

// Runs lxcli in dir; output and standard error together, and the exit status.
std::pair<int, std::string> lxcliIn(const fs::path& dir, const std::string& argumente) {
  const std::string befehl = "cd '" + dir.string() + "' && '" LXCLI_PFAD "' " + argumente + " 2>&1";
  FILE* p = ::popen(befehl.c_str(), "r");
  std::string aus;
  std::array<char, 256> puffer;
  while (fgets(puffer.data(), puffer.size(), p)) aus += puffer.data();
  const int status = ::pclose(p);
  return {WEXITSTATUS(status), aus};
}

TEST(BuecherSperre, EinAndererProzessWirdAbgewiesenBisDieSperreFrei) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  const std::string erwartet = "Die Bücher im Verzeichnis \"" + fs::canonical(dir.pfad()).string() +
                               "\" werden gerade von einem anderen Programm benutzt";
  {
    test::FremdeSperre fremd(dir);
    const std::string halter = "(Prozess " + std::to_string(fremd.pid()) + ")).";
    const std::string text = fehlertext([&] { Buecher b(dir, "tomek"); });
    EXPECT_EQ(text.rfind(erwartet, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - halter.size()), halter) << text;

    const auto [status, aus] = lxcliIn(dir, "zeige journal");
    EXPECT_EQ(status, 1);
    EXPECT_NE(aus.find(erwartet), std::string::npos) << aus;
  }
  // The holder has ended: the books open, in this process and in lxcli.
  EXPECT_NO_THROW(Buecher(dir, "tomek"));
  EXPECT_EQ(lxcliIn(dir, "zeige journal").first, 0);

  // While this process holds the books, lxcli is refused and names this process.
  Buecher b(dir, "tomek");
  const auto [status, aus] = lxcliIn(dir, "zeige kontoplan");
  EXPECT_EQ(status, 1);
  EXPECT_NE(aus.find("(Prozess " + std::to_string(::getpid()) + ")"), std::string::npos) << aus;
}

TEST(BuecherSperre, ImselbenProzessGeteiltUndErstMitDemLetztenFrei) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  auto erste = std::make_unique<BuecherSperre>(dir.pfad());
  {
    Buecher b(dir, "tomek");  // the books take the same lock again
  }
  // Still held after the books closed: another process is refused.
  EXPECT_EQ(lxcliIn(dir, "zeige journal").first, 1);
  erste.reset();
  EXPECT_EQ(lxcliIn(dir, "zeige journal").first, 0);
}

// A link as lock file would have its target overwritten; a pipe or a directory cannot lock.
TEST(BuecherSperre, NurEineGewoehnlicheDateiWirdSperrdatei) {
  test::TempVerzeichnis ausserhalb;
  const fs::path ziel = ausserhalb.pfad() / "fremd.txt";
  const auto machen = std::vector<std::pair<std::string, std::function<void(const fs::path&)>>>{
      {"Verweis", [&](const fs::path& p) { fs::create_symlink(ziel, p); }},
      {"Verweis ins Leere", [&](const fs::path& p) { fs::create_symlink(ausserhalb.pfad() / "nichts", p); }},
      {"Verzeichnis", [](const fs::path& p) { fs::create_directory(p); }},
      {"Pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const auto& [art, mache] : machen) {
    SCOPED_TRACE(art);
    test::TempVerzeichnis dir;
    Buecher::legeAn(dir, "tomek");
    schreibeDateiAtomar(ziel, "bleibt");
    mache(dir.pfad() / kSperrDatei);
    const std::string text = fehlertext([&] { Buecher b(dir, "tomek"); });
    EXPECT_EQ(text, "Die Sperrdatei \"" + (fs::canonical(dir.pfad()) / kSperrDatei).string() +
                        "\" ist keine gewöhnliche Datei (ein Verweis, ein Verzeichnis oder ein Gerät); sie wird "
                        "nicht benutzt. Bitte entfernen Sie sie.");
    EXPECT_EQ(leseDatei(ziel), "bleibt");
    EXPECT_FALSE(fs::exists(ausserhalb.pfad() / "nichts"));
  }
}

// A table name that is a link to nowhere would make the engine create the table there.
TEST(BuecherSperre, AnlegenFolgtKeinemVerweis) {
  test::TempVerzeichnis dir, ausserhalb;
  fs::create_symlink(ausserhalb.pfad() / "journal.DB", dir.pfad() / "journal.DB");
  EXPECT_EQ(fehlertext([&] { Buecher::legeAn(dir, "tomek"); }),
            "Im Verzeichnis \"" + dir.pfad().string() +
                "\" ist \"journal.DB\" ein Verweis auf eine andere Stelle; Bücher werden dort nicht angelegt.");
  EXPECT_TRUE(fs::is_empty(ausserhalb.pfad()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.pfad()), fs::directory_iterator()), 1);

  // The settings file is written beside itself first; a link in that place is not followed.
  test::TempVerzeichnis neu;
  schreibeDateiAtomar(ausserhalb.pfad() / "fremd.txt", "bleibt");
  fs::create_symlink(ausserhalb.pfad() / "fremd.txt", neu.pfad() / "Talpo.Ini.neu");
  legeNeueBuecherAn(neu, false);
  EXPECT_EQ(leseDatei(ausserhalb.pfad() / "fremd.txt"), "bleibt");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(neu.pfad() / "Talpo.Ini")));
}

TEST(BuecherSperre, OhneBuecherKeineSperrdatei) {
  test::TempVerzeichnis dir;
  EXPECT_THROW(Buecher(dir, "tomek"), Fehler);
  EXPECT_FALSE(fs::exists(dir.pfad() / kSperrDatei));
}

}  // namespace
}  // namespace lx
