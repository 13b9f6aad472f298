// lxcli in a child process that dies (SIGKILL) at a chosen rename or fsync: the library
// hilfen/abbruchstelle.cpp is loaded into it. Crash tests walk every such step of a change.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lx::test {

struct Abbruchlauf {
  int status = -1;        // exit status when the program ended by itself
  bool getoetet = false;  // ended by the injected SIGKILL
};

// vor / nach: the number of the call before / after which the process dies (0: none).
// protokoll: a file that receives one line per call (for counting them).
inline Abbruchlauf lxcliMitAbbruch(const std::filesystem::path& dir, std::vector<std::string> argumente,
                                   const std::string& eingabe, long vor, long nach,
                                   const std::filesystem::path& protokoll = {}) {
  argumente.insert(argumente.begin(), "lxcli");
  std::vector<char*> argv;
  for (std::string& a : argumente) argv.push_back(a.data());
  argv.push_back(nullptr);
  int rohr[2];
  if (pipe(rohr) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(rohr[1]);
    dup2(rohr[0], 0);
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int leer = open("/dev/null", O_WRONLY);
    dup2(leer, 1);
    dup2(leer, 2);
    setenv("LD_PRELOAD", ABBRUCHSTELLE_PFAD, 1);
    setenv("LX_ABBRUCH_VOR", std::to_string(vor).c_str(), 1);
    setenv("LX_ABBRUCH_NACH", std::to_string(nach).c_str(), 1);
    if (!protokoll.empty()) setenv("LX_ABBRUCH_LOG", protokoll.c_str(), 1);
    execv(LXCLI_PFAD, argv.data());
    _exit(127);
  }
  close(rohr[0]);
  if (!eingabe.empty() && write(rohr[1], eingabe.data(), eingabe.size()) < 0) {
  }
  close(rohr[1]);
  int s = 0;
  waitpid(pid, &s, 0);
  Abbruchlauf l;
  l.getoetet = WIFSIGNALED(s) && WTERMSIG(s) == SIGKILL;
  if (WIFEXITED(s)) l.status = WEXITSTATUS(s);
  return l;
}

// The lines of a protocol file.
inline std::vector<std::string> protokollZeilen(const std::filesystem::path& datei) {
  std::vector<std::string> z;
  std::ifstream ein(datei);
  for (std::string s; std::getline(ein, s);) z.push_back(s);
  return z;
}

}  // namespace lx::test
