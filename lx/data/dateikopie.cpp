/*
 * Measures free room and devices for paths that may not exist yet, and copies or syncs files with
 * plain POSIX calls. vorhandenerTeil lets freierPlatz and aufGleichemDatentraeger ask about the
 * nearest existing ancestor of a path. kopiereGanz and synchronisiereDatei report failures through
 * wirf, as std::filesystem::filesystem_error carrying the saved errno in the generic category.
 */
#include "data/dateikopie.h"
#include "data/systemfehler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace lx {
namespace fs = std::filesystem;

namespace {

// The path itself or its nearest existing parent.
fs::path vorhandenerTeil(fs::path p) {
  std::error_code f;
  if (p.empty()) p = ".";
  // Makes the path absolute so the climb can reach the root. From /a/b/c with only /a present, the
  // result is /a; the root ends the climb because it is its own parent.
  p = fs::absolute(p, f);
  while (!fs::exists(p, f) && p.has_parent_path() && p.parent_path() != p) p = p.parent_path();
  return p;
}

[[noreturn]] void wirf(const char* was, const fs::path& p, int nummer) {
  throw fs::filesystem_error(was, p, std::error_code(nummer, std::generic_category()));
}

}  // namespace

std::optional<std::uintmax_t> freierPlatz(const fs::path& pfad) {
  struct statvfs s {};
  if (::statvfs(vorhandenerTeil(pfad).c_str(), &s) != 0) return std::nullopt;
  // f_bavail counts the blocks free to unprivileged processes, f_frsize their size: 1000 blocks of
  // 4096 bytes give 4096000.
  return static_cast<std::uintmax_t>(s.f_bavail) * s.f_frsize;
}

bool aufGleichemDatentraeger(const fs::path& a, const fs::path& b) {
  struct stat sa {}, sb {};
  // When either path cannot be examined, the answer is true.
  if (::stat(vorhandenerTeil(a).c_str(), &sa) != 0 || ::stat(vorhandenerTeil(b).c_str(), &sb) != 0) return true;
  return sa.st_dev == sb.st_dev;
}

std::string ursache(const std::error_code& e) { return systemursache(e); }

std::string alsKiB(std::uintmax_t bytes) {
  // Rounds up to whole KiB and puts a dot every three digits from the right: 1264000 bytes give
  // 1235, shown as "1.235 KiB". 0 bytes give "0 KiB".
  std::string ziffern = std::to_string((bytes + 1023) / 1024);
  for (int i = static_cast<int>(ziffern.size()) - 3; i > 0; i -= 3) ziffern.insert(static_cast<size_t>(i), ".");
  return ziffern + " KiB";
}

void kopiereGanz(const fs::path& von, const fs::path& nach) {
  const int ein = ::open(von.c_str(), O_RDONLY | O_CLOEXEC);
  if (ein < 0) wirf("Lesen", von, errno);
  struct stat st {};
  if (::fstat(ein, &st) != 0) {
    // errno is saved before close, which may change it.
    const int n = errno;
    ::close(ein);
    wirf("Lesen", von, n);
  }
  // Whatever stands under the name (a leftover of a crash, or a link someone planted there) goes
  // first; the copy is always a new file of our own, never written through a link.
  if (::unlink(nach.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM) {
    const int n = errno;
    ::close(ein);
    wirf("Anlegen", nach, n);
  }
  // O_EXCL together with O_NOFOLLOW refuses any entry that appeared after the unlink, a link
  // included.
  const int aus = ::open(nach.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0777);
  if (aus < 0) {
    const int n = errno;
    ::close(ein);
    wirf("Anlegen", nach, n);
  }
  // Saves errno first, then closes both descriptors and unlinks the partial copy before throwing.
  const auto scheitere = [&](const char* was, const fs::path& p) {
    const int n = errno;
    ::close(ein);
    ::close(aus);
    ::unlink(nach.c_str());
    wirf(was, p, n);
  };
  // The copy moves 64 KiB per read.
  std::vector<char> puffer(1 << 16);
  for (;;) {
    const ssize_t gelesen = ::read(ein, puffer.data(), puffer.size());
    if (gelesen < 0) {
      if (errno == EINTR) continue;
      scheitere("Lesen", von);
    }
    // A read of zero bytes marks the end of the file.
    if (gelesen == 0) break;
    for (ssize_t geschrieben = 0; geschrieben < gelesen;) {
      const ssize_t n = ::write(aus, puffer.data() + geschrieben, static_cast<size_t>(gelesen - geschrieben));
      if (n < 0) {
        if (errno == EINTR) continue;
        scheitere("Schreiben", nach);
      }
      geschrieben += n;
    }
  }
  // The mode is set again: the process's umask narrowed it at creation.
  if (::fchmod(aus, st.st_mode & 0777) != 0 || ::fsync(aus) != 0) scheitere("Sichern", nach);
  ::close(ein);
  // close can report a delayed write error, so its failure also removes the copy.
  if (::close(aus) != 0) {
    const int n = errno;
    ::unlink(nach.c_str());
    wirf("Schließen", nach, n);
  }
}

void synchronisiereDatei(const fs::path& pfad) {
  // A read-only descriptor is enough for fsync.
  const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) wirf("Sichern", pfad, errno);
  if (::fsync(fd) != 0) {
    const int n = errno;
    ::close(fd);
    wirf("Sichern", pfad, n);
  }
  ::close(fd);
}

}  // namespace lx
