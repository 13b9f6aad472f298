// A process posting and taking back lines is killed at random moments; afterwards the books
// open and are consistent.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "booking/buchen_hilfen.h"

namespace lx::test {
namespace {

pid_t starteSkript(const std::filesystem::path& dir, const std::filesystem::path& skript) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int leer = open("/dev/null", O_WRONLY);
    dup2(leer, 1);
    dup2(leer, 2);
    execl(LXCLI_PFAD, "lxcli", "skript", skript.c_str(), "--weiter", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

TEST(Absturz, AbgebrocheneLaeufeHinterlassenStimmigeBuecher) {
  TempVerzeichnis dir;
  legeKleineBuecherAn(dir);
  const std::filesystem::path skript = dir.pfad() / "buchen.txt";
  {
    std::ofstream s(skript);
    for (int i = 0; i < 400; ++i) {
      const int tag = 1 + i % 28;
      s << "zeile --SollKnt 7200 --HabenKnt 1100 --HabenBetrag " << (10 + i % 90) << ",50 --Datum " << tag
        << ".03.2026 --Buchtext \"Ausgabe " << i << "\"\n"
        << "dn\n"
        << "zeile --SollKnt 1100 --HabenKnt 4010 --SollBetrag " << (20 + i % 50) << " --Datum " << tag
        << ".03.2026\n"
        << "dn\n";
      if (i % 3 == 0) s << "up\n";
      if (i % 7 == 0) s << "einfuegen\nloeschen --ja\n";
    }
  }
  IniDatei ini(dir.pfad());
  setzeStrengesDatum(ini, false);
  std::mt19937 zufall(7);
  int64_t gebuchtZuletzt = 0;
  for (int lauf = 0; lauf < 12; ++lauf) {
    const pid_t pid = starteSkript(dir, skript);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150 + zufall() % 800));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    Buecher b(dir.pfad(), tabellenpasswort(ini));
    const auto fehler = verletzteInvarianten(b);
    ASSERT_TRUE(fehler.empty()) << "Lauf " << lauf << ": " << fehler.front();
    gebuchtZuletzt = b.konten().anzahl();
  }
  EXPECT_GT(gebuchtZuletzt, 0);  // the runs got far enough to post
}

}  // namespace
}  // namespace lx::test
