/*
 * Writes PDF files by running a separate helper program. pdfHelfer finds an executable helper in a
 * fixed order of places. rufeHelfer writes the print order into an unnamed temporary file, starts
 * the helper with that file as standard input and the kind word and target path as arguments, then
 * waits for it to finish. Exit status 0 means written, 1 means the file could not be written, and
 * any other ending throws. The two public writers differ only in the kind word and in which
 * schreibeAuftrag overload fills the stream.
 */
#include "pdfhelfer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <functional>
#include <locale>
#include <ostream>
#include <string>
#include <system_error>

#include "data/dateien.h"
#include "report/druckauftrag.h"
#include "uebersicht/uebersicht.h"

// Passed to posix_spawn so the helper inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace lxcli {
namespace {

constexpr const char* kName = "lxpdf";

// Hands the order to the helper through an unnamed temporary file as its standard input: the
// order is written whole before the helper starts (a report of any length, without a pipe that
// could block), and a crash leaves no file behind.
bool rufeHelfer(const char* art, const fs::path& datei, const std::function<void(std::ostream&)>& auftrag) {
  const fs::path helfer = pdfHelfer();
  if (helfer.empty())
    throw lx::Fehler("Das Hilfsprogramm \"lxpdf\" für PDF-Dateien fehlt; es gehört neben lxcli oder nach "
                     "/usr/lib/lx/.");
  std::FILE* f = std::tmpfile();
  if (!f) throw lx::Fehler("Für den Druckauftrag lässt sich keine temporäre Datei anlegen.");
  // Closes the temporary file on every way out of the function, throws included; closing a tmpfile
  // also removes it.
  struct Schliesse {
    std::FILE* f;
    ~Schliesse() { std::fclose(f); }
  } schliesse{f};
  {
    // The buffer writes into the same FILE; the inner block ends its life before the FILE is
    // flushed and rewound below.
    __gnu_cxx::stdio_filebuf<char> puffer(f, std::ios::out);
    std::ostream aus(&puffer);
    // The classic locale keeps numbers free of grouping separators, whatever the global locale is.
    aus.imbue(std::locale::classic());
    auftrag(aus);
    aus.flush();
    if (!aus) throw lx::Fehler("Der Druckauftrag lässt sich nicht schreiben.");
  }
  // The helper's standard input shares this descriptor's file offset, so the offset must be at the
  // start before the helper reads.
  if (std::fflush(f) != 0 || ::lseek(fileno(f), 0, SEEK_SET) != 0)
    throw lx::Fehler("Der Druckauftrag lässt sich nicht schreiben.");

  posix_spawn_file_actions_t aktionen;
  posix_spawn_file_actions_init(&aktionen);
  posix_spawn_file_actions_adddup2(&aktionen, fileno(f), STDIN_FILENO);
  // lxcli's output stays its own; the helper's messages go to its standard error.
  posix_spawn_file_actions_addopen(&aktionen, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // argv needs non-const char pointers, so the strings are copied into locals that outlive the
  // spawn.
  std::string programm = helfer.string(), artText = art, ziel = datei.string();
  char* argv[] = {programm.data(), artText.data(), ziel.data(), nullptr};
  pid_t pid;
  // posix_spawn returns the error number instead of setting errno, which is why it is passed
  // straight to generic_category.
  const int fehler = posix_spawn(&pid, programm.c_str(), &aktionen, nullptr, argv, environ);
  // Destroyed before the error check so the actions are released also when the spawn fails.
  posix_spawn_file_actions_destroy(&aktionen);
  if (fehler != 0)
    throw lx::Fehler("Das Hilfsprogramm \"" + programm + "\" lässt sich nicht starten: " +
                     std::generic_category().message(fehler));
  int status = 0;
  // An interrupted wait is retried; any other failure to reap the helper throws.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw lx::Fehler("Das Hilfsprogramm \"" + programm + "\" ist verloren gegangen.");
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  // Exit code 1 is the helper's report that the target file could not be written.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return false;
  throw lx::Fehler("Das Hilfsprogramm \"" + programm + "\" ist unerwartet beendet worden; die Datei \"" +
                   ziel + "\" ist nicht geschrieben.");
}

}  // namespace

// Candidates are tried in order. For /opt/lx/bin/lxcli they are /opt/lx/bin/lxpdf, then
// /opt/lx/lib/lx/lxpdf after normalising "..", then /usr/lib/lx/lxpdf. If /proc/self/exe cannot be
// read, only the last is tried.
fs::path pdfHelfer() {
  std::error_code f;
  const fs::path programm = fs::read_symlink("/proc/self/exe", f);
  std::vector<fs::path> orte;
  if (!f) {
    orte.push_back(programm.parent_path() / kName);
    orte.push_back((programm.parent_path() / ".." / "lib" / "lx" / kName).lexically_normal());
  }
  orte.push_back(fs::path("/usr/lib/lx") / kName);
  for (const fs::path& p : orte)
    if (::access(p.c_str(), X_OK) == 0 && fs::is_regular_file(p, f)) return p;
  return {};
}

bool schreibePdfMitHelfer(const lx::Berichtsseite& seite, const fs::path& datei) {
  return rufeHelfer("seite", datei, [&](std::ostream& aus) { lx::schreibeAuftrag(aus, seite); });
}

bool schreibeUebersichtPdfMitHelfer(const lx::Uebersicht& u, const fs::path& datei) {
  return rufeHelfer("uebersicht", datei, [&](std::ostream& aus) { lx::schreibeAuftrag(aus, u); });
}

}  // namespace lxcli
