// lxcli in a child process, for the crash tests that kill it at random moments.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lx::test {

// Starts lxcli with these arguments in the directory, its output thrown away.
inline pid_t starteLxcli(const std::filesystem::path& dir, std::vector<std::string> argumente) {
  argumente.insert(argumente.begin(), "lxcli");
  std::vector<char*> argv;
  for (std::string& a : argumente) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int leer = open("/dev/null", O_WRONLY);
    dup2(leer, 1);
    dup2(leer, 2);
    execv(LXCLI_PFAD, argv.data());
    _exit(127);
  }
  return pid;
}

}  // namespace lx::test
