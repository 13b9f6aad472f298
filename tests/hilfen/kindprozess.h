// lxcli in a child process: for the crash tests that kill it at random moments or at a chosen
// step (LD_PRELOAD), and for what only the program itself shows (its exit status, its messages).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lx::test {

// How the child starts, besides its directory and arguments.
struct Kindaufruf {
  std::string eingabe;  // its standard input, which then ends
  std::vector<std::pair<std::string, std::string>> umgebung;  // further environment (LD_PRELOAD …)
  bool verzeichnisEntfernen = false;  // its working directory is removed before lxcli starts
  // Receive its standard output and error; nullptr: thrown away.
  std::FILE* aus = nullptr;
  std::FILE* fehler = nullptr;
};

// Starts lxcli with these arguments in the directory and returns its process id.
inline pid_t starteLxcli(const std::filesystem::path& dir, std::vector<std::string> argumente,
                         const Kindaufruf& k = {}) {
  argumente.insert(argumente.begin(), "lxcli");
  std::vector<char*> argv;
  for (std::string& a : argumente) argv.push_back(a.data());
  argv.push_back(nullptr);
  int rohr[2];
  if (pipe(rohr) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(rohr[1]);
    dup2(rohr[0], 0);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (k.verzeichnisEntfernen && rmdir(dir.c_str()) != 0) _exit(125);
    const int leer = open("/dev/null", O_WRONLY);
    dup2(k.aus ? fileno(k.aus) : leer, 1);
    dup2(k.fehler ? fileno(k.fehler) : leer, 2);
    for (const auto& [name, wert] : k.umgebung) setenv(name.c_str(), wert.c_str(), 1);
    execv(LXCLI_PFAD, argv.data());
    _exit(127);
  }
  close(rohr[0]);
  if (!k.eingabe.empty()) {
    // A child that ended before it read its input must not end the test with SIGPIPE.
    struct sigaction ignorieren {}, vorher {};
    ignorieren.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignorieren, &vorher);
    if (write(rohr[1], k.eingabe.data(), k.eingabe.size()) < 0) {
    }
    sigaction(SIGPIPE, &vorher, nullptr);
  }
  close(rohr[1]);
  return pid;
}

struct Kindlauf {
  int status = -1;   // exit status when the program ended by itself
  int signal = 0;    // the signal that ended it
  std::string aus, fehler;
};

// Runs lxcli to its end and keeps what it printed.
inline Kindlauf lxcliLauf(const std::filesystem::path& dir, std::vector<std::string> argumente, Kindaufruf k = {}) {
  const auto lies = [](std::FILE* f) {
    std::string s;
    std::rewind(f);
    char puffer[4096];
    for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, f)) > 0;) s.append(puffer, n);
    std::fclose(f);
    return s;
  };
  k.aus = std::tmpfile();
  k.fehler = std::tmpfile();
  Kindlauf l;
  const pid_t pid = starteLxcli(dir, std::move(argumente), k);
  int s = 0;
  if (pid > 0 && waitpid(pid, &s, 0) == pid) {
    if (WIFEXITED(s)) l.status = WEXITSTATUS(s);
    if (WIFSIGNALED(s)) l.signal = WTERMSIG(s);
  }
  l.aus = lies(k.aus);
  l.fehler = lies(k.fehler);
  return l;
}

}  // namespace lx::test
