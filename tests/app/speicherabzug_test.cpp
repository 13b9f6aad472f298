#include "app/speicherabzug.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace lx {
namespace {

TEST(Speicherabzug, AbgeschaltetFuerDenProzessSelbst) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    verbieteSpeicherabzug();
    rlimit r{};
    getrlimit(RLIMIT_CORE, &r);
    const bool ohne = r.rlim_cur == 0 && r.rlim_max == 0 && prctl(PR_GET_DUMPABLE) == 0;
    // The process still reads its own entries (the lock file names the program from there).
    std::ifstream comm("/proc/self/comm");
    std::string name;
    _exit(ohne && std::getline(comm, name) && !name.empty() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// lxcli, waiting for a password on standard input, has lowered the core-file limit to 0.
TEST(Speicherabzug, LxcliSchreibtKeinenAbzug) {
  int rohr[2];
  ASSERT_EQ(pipe(rohr), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(rohr[1]);
    dup2(rohr[0], 0);
    const int leer = open("/dev/null", O_WRONLY);
    dup2(leer, 1);
    dup2(leer, 2);
    if (chdir("/tmp") != 0) _exit(126);
    const rlimit erlaubt{RLIM_INFINITY, RLIM_INFINITY};  // inherited: lxcli must lower it itself
    if (setrlimit(RLIMIT_CORE, &erlaubt) != 0) _exit(125);
    execl(LXCLI_PFAD, "lxcli", "passwort", "schutz", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(rohr[0]);
  std::string grenze;
  for (int i = 0; i < 200 && grenze.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    for (std::string zeile; std::getline(limits, zeile);)
      if (zeile.starts_with("Max core file size") && zeile.find(" 0 ") != std::string::npos) grenze = zeile;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(rohr[1]);
  EXPECT_NE(grenze, "") << "keine Grenze 0";
}

}  // namespace
}  // namespace lx
