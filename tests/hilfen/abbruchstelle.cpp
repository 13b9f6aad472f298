// Loaded into a program with LD_PRELOAD: ends the process with SIGKILL at a chosen call of
// rename or fsync (and their relatives), to see what a crash at exactly that point leaves.
//   LX_ABBRUCH_VOR=n   the n-th such call is not made: the process dies instead
//   LX_ABBRUCH_NACH=n  the n-th call is made, then the process dies
//   LX_ABBRUCH_LOG=f   every call is appended to the file f as one line ("rename a -> b")
//   LX_NICHT_ENTFERNBAR=name  removing a file or directory whose name ends with name fails (EIO)
//   LX_OHNE_TAUSCH=1   renameat2 refuses to exchange two names (EINVAL), as file systems without
//                      that do; such a refused call is not counted
// Numbers count from 1 over all the calls below together.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

long zahl(const char* name) {
  const char* w = getenv(name);
  return w ? atol(w) : 0;
}

long zaehler = 0;

void protokolliere(const std::string& zeile) {
  static const char* datei = getenv("LX_ABBRUCH_LOG");
  if (!datei) return;
  const int fd = open(datei, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string z = zeile + "\n";
  if (write(fd, z.data(), z.size()) < 0) {
  }
  close(fd);
}

// Called around each call: before it with nach = false, after it with nach = true.
void stelle(bool nach, const std::string& was) {
  static const long vor = zahl("LX_ABBRUCH_VOR"), danach = zahl("LX_ABBRUCH_NACH");
  if (!nach) {
    ++zaehler;
    protokolliere(std::to_string(zaehler) + " " + was);
    if (zaehler == vor) kill(getpid(), SIGKILL);
  } else if (zaehler == danach) {
    kill(getpid(), SIGKILL);
  }
}

std::string pfadVon(int fd) {
  char verweis[64], ziel[4096];
  snprintf(verweis, sizeof verweis, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(verweis, ziel, sizeof ziel - 1);
  return n > 0 ? std::string(ziel, static_cast<size_t>(n)) : std::string("?");
}

template <typename F>
F echt(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// True when removing pfad is to fail.
bool nichtEntfernbar(const char* pfad) {
  const char* name = getenv("LX_NICHT_ENTFERNBAR");
  if (!name || !*name || !pfad) return false;
  const size_t n = strlen(name), p = strlen(pfad);
  if (p < n || strcmp(pfad + p - n, name) != 0) return false;
  errno = EIO;
  return true;
}

}  // namespace

extern "C" {

int remove(const char* p) {
  static auto f = echt<int (*)(const char*)>("remove");
  return nichtEntfernbar(p) ? -1 : f(p);
}

int unlink(const char* p) {
  static auto f = echt<int (*)(const char*)>("unlink");
  return nichtEntfernbar(p) ? -1 : f(p);
}

int unlinkat(int d, const char* p, int flags) {
  static auto f = echt<int (*)(int, const char*, int)>("unlinkat");
  return nichtEntfernbar(p) ? -1 : f(d, p, flags);
}

int rmdir(const char* p) {
  static auto f = echt<int (*)(const char*)>("rmdir");
  return nichtEntfernbar(p) ? -1 : f(p);
}

int rename(const char* a, const char* b) {
  static auto f = echt<int (*)(const char*, const char*)>("rename");
  stelle(false, std::string("rename ") + a + " -> " + b);
  const int r = f(a, b);
  stelle(true, {});
  return r;
}

int renameat(int da, const char* a, int db, const char* b) {
  static auto f = echt<int (*)(int, const char*, int, const char*)>("renameat");
  stelle(false, std::string("renameat ") + a + " -> " + b);
  const int r = f(da, a, db, b);
  stelle(true, {});
  return r;
}

int renameat2(int da, const char* a, int db, const char* b, unsigned int flags) {
  static auto f = echt<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  if ((flags & RENAME_EXCHANGE) && zahl("LX_OHNE_TAUSCH") == 1) {
    errno = EINVAL;
    return -1;
  }
  stelle(false, std::string("renameat2 ") + a + " -> " + b);
  const int r = f(da, a, db, b, flags);
  stelle(true, {});
  return r;
}

int fsync(int fd) {
  static auto f = echt<int (*)(int)>("fsync");
  stelle(false, "fsync " + pfadVon(fd));
  const int r = f(fd);
  stelle(true, {});
  return r;
}

int fdatasync(int fd) {
  static auto f = echt<int (*)(int)>("fdatasync");
  stelle(false, "fdatasync " + pfadVon(fd));
  const int r = f(fd);
  stelle(true, {});
  return r;
}

}  // extern "C"
