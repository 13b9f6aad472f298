/*
 * Creates, reads, finds and replaces files in the books' directory through POSIX calls, and turns
 * failures into Fehler messages built with systemursache. The local oeffneNeu is how new files
 * start: it removes what stands under the name, then creates the file exclusively with chosen
 * permission bits. legeNeueDateiAn, schreibeDateiAtomar and AtomareDatei all call it. Both
 * replacing writers keep one order: write "name.neu", fsync, close, then rename over the target,
 * removing the temporary on failure. AtomareDatei keeps its descriptor open between calls, and fd_
 * < 0 marks it as finished.
 */
#include "data/dateien.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/text.h"
#include "data/systemfehler.h"

namespace lx {
namespace fs = std::filesystem;

void entferneRest(const std::filesystem::path& pfad) {
  std::error_code ec;
  // remove_all on a missing path removes nothing and sets no error, so only a path that stays
  // makes this throw.
  std::filesystem::remove_all(pfad, ec);
  if (ec)
    throw Fehler("\"" + pfad.string() + "\" lässt sich nicht entfernen (" + systemursache(ec) +
                 "). Beim nächsten Öffnen der Bücher wird es noch einmal versucht.");
}

void synchronisiereVerzeichnis(const fs::path& verzeichnis) {
  // O_DIRECTORY makes the open fail on anything but a folder. An fsync on the folder's descriptor
  // is what puts renames and unlinks made in it on the disk.
  const int fd = ::open(verzeichnis.empty() ? "." : verzeichnis.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

mode_t dateirechteIm(const fs::path& verzeichnis) {
  struct stat st {};
  // Takes the folder's bits without execute: a folder at 0755 gives 0644, one at 0700 gives 0600.
  // When stat fails the result is 0644.
  if (::stat(verzeichnis.empty() ? "." : verzeichnis.c_str(), &st) != 0) return 0644;
  return st.st_mode & 0666;
}

namespace {

// legeNeueDateiAn() without the message: -1 and errno set when it fails.
int oeffneNeu(const fs::path& pfad, const fs::path& vorbild) {
  struct stat st {};
  // Only a regular file serves as model. A missing one, a folder or an empty vorbild falls back to
  // the folder's bits.
  const bool mitVorbild = !vorbild.empty() && ::stat(vorbild.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  const mode_t rechte = mitVorbild ? (st.st_mode & 0777) : dateirechteIm(pfad.parent_path());
  if (::unlink(pfad.c_str()) != 0 && errno != ENOENT) {
    // A folder of that name stays and makes the open below fail with a clear reason.
    if (errno != EISDIR && errno != EPERM) return -1;
  }
  // O_EXCL makes the open fail if something appeared under the name after the unlink. The bits
  // passed here are still narrowed by the umask.
  const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, rechte);
  // The file it replaces keeps its bits exactly, also where the umask would narrow them.
  if (fd >= 0 && mitVorbild) (void)::fchmod(fd, rechte);
  return fd;
}

}  // namespace

int legeNeueDateiAn(const fs::path& pfad, const fs::path& vorbild) {
  const int fd = oeffneNeu(pfad, vorbild);
  if (fd < 0)
    throw Fehler("Die Datei \"" + pfad.string() + "\" kann nicht angelegt werden (" + systemursache(errno) + ").");
  return fd;
}

void uebernimmOrdnerrechte(const fs::path& verzeichnis, const fs::path& vorbild) {
  struct stat st {};
  // An empty vorbild means the current directory. Bits are copied only from a folder, and a
  // failing chmod is ignored.
  if (::stat(vorbild.empty() ? "." : vorbild.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    (void)::chmod(verzeichnis.c_str(), st.st_mode & 0777);
}

fs::path findeDatei(const fs::path& verzeichnis, std::string_view name) {
  const fs::path genau = verzeichnis / fs::path(std::string(name));
  std::error_code ec;
  // An exact hit spares reading the directory. An error from exists counts as no hit.
  if (fs::exists(genau, ec)) return genau;
  // Any error while opening or advancing the iterator ends the search, and the exact path is
  // returned as if nothing matched.
  for (fs::directory_iterator it(verzeichnis.empty() ? fs::path(".") : verzeichnis, ec), ende;
       !ec && it != ende; it.increment(ec)) {
    // The hit is joined to verzeichnis itself rather than ".", so an empty verzeichnis gives a
    // bare name, just as genau does.
    if (gleichOhneFall(it->path().filename().string(), name)) return verzeichnis / it->path().filename();
  }
  return genau;
}

std::string leseDatei(const fs::path& pfad) {
  std::ifstream ein(pfad, std::ios::binary);
  if (!ein) throw Fehler("Die Datei \"" + pfad.string() + "\" kann nicht gelesen werden.");
  std::ostringstream puffer;
  // Streaming the rdbuf copies the whole file in binary mode, zero bytes included. An empty file
  // gives an empty string.
  puffer << ein.rdbuf();
  return puffer.str();
}

void schreibeDateiAtomar(const fs::path& pfad, std::string_view inhalt) {
  // The temporary sits in the target's own directory, so the rename below replaces the target in
  // one step.
  const fs::path tmp = pfad.string() + ".neu";
  const auto fehler = [&](const char* was) {
    // errno is read before unlink, which may overwrite it.
    const std::string grund = systemursache(errno);
    ::unlink(tmp.c_str());
    return Fehler("Die Datei \"" + pfad.string() + "\" kann nicht geschrieben werden (" + was +
                  ": " + grund + ").");
  };
  // A leftover of a crash, or a link someone put there, goes first: the new file is always our own.
  const int fd = oeffneNeu(tmp, pfad);
  // The open failed, so this call has no temporary to remove.
  if (fd < 0) {
    throw Fehler("Die Datei \"" + pfad.string() + "\" kann nicht geschrieben werden (" +
                 systemursache(errno) + ").");
  }
  size_t geschrieben = 0;
  while (geschrieben < inhalt.size()) {
    const ssize_t n = ::write(fd, inhalt.data() + geschrieben, inhalt.size() - geschrieben);
    if (n < 0) {
      // A write interrupted by a signal is retried. Short writes advance geschrieben until every
      // byte is out.
      if (errno == EINTR) continue;
      ::close(fd);
      throw fehler("Schreiben");
    }
    geschrieben += static_cast<size_t>(n);
  }
  // fsync comes before rename, so the target name never points at content that is not yet on the
  // disk.
  if (::fsync(fd) != 0) { ::close(fd); throw fehler("Sichern"); }
  if (::close(fd) != 0) throw fehler("Schließen");
  if (::rename(tmp.c_str(), pfad.c_str()) != 0) throw fehler("Umbenennen");
}

// tmp_ reads pfad_, which works because members are initialised in declaration order and pfad_ is
// declared first.
AtomareDatei::AtomareDatei(fs::path pfad) : pfad_(std::move(pfad)), tmp_(pfad_.string() + ".neu") {
  fd_ = oeffneNeu(tmp_, pfad_);
  if (fd_ < 0) {
    throw Fehler("Die Datei \"" + pfad_.string() + "\" kann nicht geschrieben werden (" +
                 systemursache(errno) + ").");
  }
}

AtomareDatei::~AtomareDatei() {
  // After uebernimm or scheitere, fd_ is -1 and nothing more happens. Otherwise the half-written
  // temporary goes and the old file stays as it was.
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(tmp_.c_str());
}

void AtomareDatei::schreibe(std::string_view bytes) {
  if (fd_ < 0) throw Fehler("Die Datei \"" + pfad_.string() + "\" ist schon abgeschlossen.");
  puffer_ += bytes;
  // Pieces gather in puffer_ and go out together once 65536 bytes collect, so many short writes
  // cost one system call per 64 KiB.
  if (puffer_.size() >= 1 << 16) leere();
}

void AtomareDatei::leere() {
  size_t geschrieben = 0;
  while (geschrieben < puffer_.size()) {
    const ssize_t n = ::write(fd_, puffer_.data() + geschrieben, puffer_.size() - geschrieben);
    if (n < 0) {
      if (errno == EINTR) continue;
      scheitere("Schreiben");
    }
    geschrieben += static_cast<size_t>(n);
  }
  puffer_.clear();
}

void AtomareDatei::uebernimm() {
  if (fd_ < 0) throw Fehler("Die Datei \"" + pfad_.string() + "\" ist schon abgeschlossen.");
  leere();
  if (::fsync(fd_) != 0) scheitere("Sichern");
  const int fd = fd_;
  // fd_ is cleared before close, so the destructor neither closes the descriptor again nor removes
  // the temporary that the rename below moves.
  fd_ = -1;
  if (::close(fd) != 0) {
    const std::string grund = systemursache(errno);
    ::unlink(tmp_.c_str());
    throw Fehler("Die Datei \"" + pfad_.string() + "\" kann nicht geschrieben werden (Schließen: " + grund + ").");
  }
  if (::rename(tmp_.c_str(), pfad_.c_str()) != 0) {
    const std::string grund = systemursache(errno);
    ::unlink(tmp_.c_str());
    throw Fehler("Die Datei \"" + pfad_.string() + "\" kann nicht geschrieben werden (Umbenennen: " + grund +
                 ").");
  }
}

void AtomareDatei::scheitere(const char* was) {
  const std::string grund = systemursache(errno);
  ::close(fd_);
  // With fd_ at -1, later calls report the file as finished and the destructor does nothing.
  fd_ = -1;
  ::unlink(tmp_.c_str());
  throw Fehler("Die Datei \"" + pfad_.string() + "\" kann nicht geschrieben werden (" + was + ": " + grund + ").");
}

bool vorhanden(const std::filesystem::path& pfad) {
  std::error_code ec;
  // symlink_status does not follow links, so a link that leads nowhere counts as present. An error
  // gives a not-found status and false.
  return std::filesystem::exists(std::filesystem::symlink_status(pfad, ec));
}

std::string ordnerAnzeige(const std::filesystem::path& verzeichnis) {
  std::error_code ec;
  const std::filesystem::path p =
      std::filesystem::absolute(verzeichnis.empty() ? std::filesystem::path(".") : verzeichnis, ec);
  // When absolute fails, the name is shown as given.
  return (ec ? verzeichnis : p.lexically_normal()).string();
}

}  // namespace lx
