#include "data/sperre.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>

#include "data/dateien.h"
#include "data/text.h"
#include "data/systemfehler.h"

namespace lx {
namespace fs = std::filesystem;

struct BuecherSperre::Eintrag {
  int fd = -1;
  ~Eintrag() {
    if (fd >= 0) ::close(fd);  // closing the last descriptor releases the flock
  }
};

namespace {

std::mutex& schutz() {
  static std::mutex m;
  return m;
}
// Locks this process holds, by directory; weak, so that the last holder's end releases it.
std::map<fs::path, std::weak_ptr<BuecherSperre::Eintrag>>& gehalten() {
  static std::map<fs::path, std::weak_ptr<BuecherSperre::Eintrag>> m;
  return m;
}

std::string programmname() {
  std::string name;
  try {
    name = leseDatei("/proc/self/comm");
  } catch (const Fehler&) {
  }
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  return name.empty() ? "unbekannt" : name;
}

// "lxcli (Prozess 4711)" from the lock file's content "lxcli 4711".
std::string halterText(int fd) {
  char puffer[128] = {};
  const ssize_t n = ::pread(fd, puffer, sizeof puffer - 1, 0);
  if (n <= 0) return {};
  std::string inhalt = trimme(std::string(puffer, static_cast<size_t>(n)));
  while (!inhalt.empty() && (inhalt.back() == '\n' || inhalt.back() == '\r')) inhalt.pop_back();
  const size_t blank = inhalt.rfind(' ');
  if (blank == std::string::npos || !parseGanzzahl(inhalt.substr(blank + 1))) return {};
  return inhalt.substr(0, blank) + " (Prozess " + inhalt.substr(blank + 1) + ")";
}

}  // namespace

BuecherSperre::BuecherSperre(const fs::path& verzeichnis) {
  std::error_code ec;
  const fs::path ort = fs::weakly_canonical(verzeichnis.empty() ? fs::current_path() : fs::absolute(verzeichnis), ec);
  std::lock_guard<std::mutex> g(schutz());
  if (auto vorhanden = gehalten()[ort].lock()) {
    eintrag_ = std::move(vorhanden);
    return;
  }
  const fs::path datei = ort / kSperrDatei;
  // Never through a link, and never a device or a pipe: the lock file is written to.
  const int art = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(datei.c_str(), O_RDWR | O_CREAT | art, dateirechteIm(ort));
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = ::open(datei.c_str(), O_RDONLY | art);
    if (fd < 0 && errno != ELOOP) return;  // read-only directory without a lock file: nothing can be written there
  }
  const std::string keineDatei = "Die Sperrdatei \"" + datei.string() +
                                 "\" ist keine gewöhnliche Datei (ein Verweis, ein Verzeichnis oder ein Gerät); "
                                 "sie wird nicht benutzt. Bitte entfernen Sie sie.";
  if (fd < 0 && (errno == ELOOP || errno == EISDIR)) throw Fehler(keineDatei);
  if (fd < 0)
    throw Fehler("Die Sperrdatei \"" + datei.string() + "\" kann nicht angelegt werden (" + systemursache(errno) +
                 ").");
  auto eintrag = std::make_shared<Eintrag>();
  eintrag->fd = fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw Fehler(keineDatei);
  // A second name of the file (a hard link to a table, say) would have its content replaced by
  // the holder's name below.
  if (st.st_nlink > 1)
    throw Fehler("Die Sperrdatei \"" + datei.string() +
                 "\" hat noch einen zweiten Namen (einen harten Verweis auf eine andere Datei); sie wird nicht "
                 "benutzt. Bitte entfernen Sie sie.");
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      const std::string halter = halterText(fd);
      throw Fehler("Die Bücher im Verzeichnis \"" + ort.string() + "\" werden gerade von einem anderen Programm benutzt" +
                   (halter.empty() ? std::string() : " (" + halter + ")") + ".");
    }
    throw Fehler("Die Bücher im Verzeichnis \"" + ort.string() + "\" lassen sich nicht sperren (" +
                 systemursache(errno) + ").");
  }
  const std::string inhalt = programmname() + " " + std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, inhalt.data(), inhalt.size(), 0) < 0) {
    // The holder's name is a courtesy for the refusal message; the lock holds without it.
  }
  gehalten()[ort] = eintrag;
  eintrag_ = std::move(eintrag);
}

BuecherSperre::~BuecherSperre() {
  std::lock_guard<std::mutex> g(schutz());
  eintrag_.reset();
}

}  // namespace lx
