#include "data/reste.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "data/dateien.h"
#include "data/systemfehler.h"
#include "data/text.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

// The new files of the multi-year rebuild before they take the tables' place, and those of a
// settings or templates file replaced whole (dateien.h) whose writer was killed before the rename.
constexpr const char* kMehrjahrNeu[] = {"knt9plan.DB.neu", "journal9.DB.neu", "Talpo.Ini.neu", "vorlagen.txt.neu"};

bool istJahresname(std::string_view n) {  // "LX2027"
  if (n.size() != 6 || !beginntMitOhneFall(n, "LX")) return false;
  for (size_t i = 2; i < 6; ++i)
    if (n[i] < '0' || n[i] > '9') return false;
  return true;
}

std::string_view kern(std::string_view baustelle) {  // ".LX2027.im-Aufbau" -> "LX2027"
  baustelle.remove_prefix(1);
  if (baustelle.ends_with(".im-Aufbau")) baustelle.remove_suffix(std::string_view(".im-Aufbau").size());
  return baustelle;
}

// Removes the directory when no program marks it as in use.
void entferneUnbenutzt(const fs::path& baustelle) {
  const int fd = ::open(baustelle.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    std::error_code ec;
    fs::remove_all(baustelle, ec);
  }
  ::close(fd);
}

// ".EURO.alt" -> "EURO"; empty for another name.
std::string_view beiseiteFuer(std::string_view n) {
  if (n.size() <= 5 || n.front() != '.' || !n.ends_with(".alt")) return {};
  return n.substr(1, n.size() - 5);
}

void raeumeBaustellenAuf(const fs::path& ordner, bool nurJahre) {
  std::error_code ec;
  std::vector<fs::path> reste, beiseite;
  for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
    if (istBaustelle(n) && (!nurJahre || istJahresname(kern(n)))) reste.push_back(it->path());
    const std::string_view ziel = beiseiteFuer(n);
    if (!ziel.empty() && (!nurJahre || istJahresname(ziel))) beiseite.push_back(ordner / std::string(ziel));
  }
  // First what was set aside: its build's directory, if still there, may go only afterwards.
  for (const fs::path& z : beiseite) setzeVerzeichnisbauFort(z);
  for (const fs::path& p : reste) entferneUnbenutzt(p);
}

}  // namespace

bool istBaustelle(std::string_view name) {
  return name.size() > 1 && name.front() == '.' && name.ends_with(".im-Aufbau") && !kern(name).empty();
}

int belegeBaustelle(const fs::path& verzeichnis) {
  const int fd = ::open(verzeichnis.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void setzeVerzeichnisbauFort(const fs::path& ziel) {
  const fs::path alt = ziel.parent_path() / ("." + ziel.filename().string() + ".alt");
  const fs::path bau = ziel.parent_path() / ("." + ziel.filename().string() + ".im-Aufbau");
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(alt, ec))) return;
  // A build that is still running holds its directory (under the temporary name, or already under
  // the final one): it finishes by itself.
  for (const fs::path& p : {bau, ziel}) {
    if (!fs::is_directory(fs::symlink_status(p, ec))) continue;
    const int fd = belegeBaustelle(p);
    if (fd < 0) return;
    ::close(fd);
  }
  if (!fs::exists(fs::symlink_status(ziel, ec))) {
    // Killed between the two renames: the old directory takes its name back.
    if (::rename(alt.c_str(), ziel.c_str()) != 0)
      throw Fehler("Das Verzeichnis \"" + alt.string() + "\" lässt sich nicht wieder in \"" + ziel.string() +
                   "\" umbenennen (" + systemursache(errno) + "). Beim nächsten Öffnen der Bücher wird es noch "
                   "einmal versucht.");
    synchronisiereVerzeichnis(ziel.parent_path());
    return;
  }
  // The new directory has its name: the old one goes.
  entferneRest(alt);
}

void raeumeResteAuf(const fs::path& verzeichnis) {
  const fs::path w = verzeichnis.empty() ? fs::path(".") : verzeichnis;
  std::error_code ec;
  std::vector<fs::path> dateien;
  for (fs::directory_iterator it(w, ec), ende; !ec && it != ende; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (it->is_directory(ec) && !it->is_symlink(ec)) continue;  // not ours: a folder is left alone
    for (const char* neu : kMehrjahrNeu)
      if (n == neu || n == std::string(neu) + "-journal" || n.starts_with(std::string(neu) + "-mj"))
        dateien.push_back(it->path());
  }
  for (const fs::path& p : dateien) fs::remove(p, ec);
  raeumeBaustellenAuf(w, false);
  // A new year is built beside the books ("../.LX2027.im-Aufbau").
  const fs::path absolut = fs::absolute(w, ec).lexically_normal();
  const fs::path ordner = absolut.has_filename() ? absolut : absolut.parent_path();
  if (ordner.has_parent_path() && ordner.parent_path() != ordner) raeumeBaustellenAuf(ordner.parent_path(), true);
}

}  // namespace lx
