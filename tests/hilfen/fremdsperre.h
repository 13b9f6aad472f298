// Another process that holds the lock on the books of a directory until the object ends.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "data/sperre.h"

namespace lx::test {

class FremdeSperre {
 public:
  explicit FremdeSperre(const std::filesystem::path& verzeichnis) {
    int bereit[2], ende[2];
    if (::pipe(bereit) != 0 || ::pipe(ende) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::close(bereit[0]);
      ::close(ende[1]);
      char c = 0;
      try {
        BuecherSperre s(verzeichnis);
        c = 1;
        (void)!::write(bereit[1], &c, 1);
        (void)!::read(ende[0], &c, 1);  // until the parent closes its end
      } catch (...) {
        (void)!::write(bereit[1], &c, 1);
      }
      ::_exit(0);
    }
    ::close(bereit[1]);
    ::close(ende[0]);
    ende_ = ende[1];
    char c = 0;
    if (::read(bereit[0], &c, 1) != 1 || c != 1) throw std::runtime_error("Sperre im Kindprozess");
    ::close(bereit[0]);
  }
  ~FremdeSperre() {
    ::close(ende_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int ende_ = -1;
};

}  // namespace lx::test
