// What no handler takes ends neither a verb nor the program with "terminate": lxcli prints a
// German message and exits 1. Causes from the system are told in German, never in its English
// words ("Is a directory").
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <new>
#include <sstream>
#include <stdexcept>

#include "befehle.h"
#include "data/dateien.h"
#include "maintenance/neubau.h"
#include "data/dateikopie.h"
#include "data/systemfehler.h"
#include "hilfen/kindprozess.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using test::TempVerzeichnis;

// The system's English text must not show through; every common number has its own German text.
TEST(Systemfehler, GaengigeFehlernummernAufDeutsch) {
  // Pairs an errno value with its German text; several numbers share one text, such as EACCES and
  // EPERM, or ENOSPC, EDQUOT and EFBIG. EHWPOISON has no text of its own and falls back to a text
  // that names its number.
  const struct {
    int nummer;
    const char* text;
  } faelle[] = {
      {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
      {EACCES, "Keine Berechtigung"},
      {EPERM, "Keine Berechtigung"},
      {ENOSPC, "Der Datenträger ist voll"},
      {EDQUOT, "Der Datenträger ist voll"},
      {EFBIG, "Der Datenträger ist voll"},
      {EROFS, "Der Datenträger ist schreibgeschützt"},
      {EISDIR, "Das ist ein Verzeichnis, keine Datei"},
      {ENOTDIR, "Ein Teil des Pfades ist kein Verzeichnis"},
      {EEXIST, "Der Name ist schon vergeben"},
      {ENOTEMPTY, "Das Verzeichnis ist nicht leer"},
      {EIO, "Lese- oder Schreibfehler des Datenträgers"},
      {ENAMETOOLONG, "Der Name ist zu lang"},
      {EBUSY, "Die Datei wird gerade benutzt"},
      {EXDEV, "Quelle und Ziel liegen auf verschiedenen Datenträgern"},
      {EMFILE, "Zu viele offene Dateien"},
      {ELOOP, "Zu viele symbolische Verknüpfungen"},
      {ENOMEM, "Der Arbeitsspeicher reicht nicht aus"},
      {ESTALE, "Die Verbindung zum Netzlaufwerk ist unterbrochen"},
      {EHWPOISON, "Systemfehler Nr. 133"},
  };
  for (const auto& f : faelle) {
    // The trace shows the system's own text, so a failing row names its errno.
    SCOPED_TRACE(std::strerror(f.nummer));
    // The same number must give the same text as a plain int and as an error_code of either
    // category.
    EXPECT_EQ(systemursache(f.nummer), f.text);
    EXPECT_EQ(systemursache(std::error_code(f.nummer, std::generic_category())), f.text);
    EXPECT_EQ(systemursache(std::error_code(f.nummer, std::system_category())), f.text);
    // ursache must agree with systemursache for a generic error_code.
    EXPECT_EQ(ursache(std::error_code(f.nummer, std::generic_category())), f.text);
  }
  // A code of another kind is told by its number.
  EXPECT_EQ(systemursache(std::make_error_code(std::future_errc::broken_promise)), "Fehler Nr. 4");
}

// Failing file operations of the books name the file and the German cause.
TEST(Systemfehler, DateifehlerNennenDateiUndUrsacheAufDeutsch) {
  // A directory and a regular file, to provoke EISDIR and ENOTDIR.
  TempVerzeichnis dir;
  fs::create_directory(dir.pfad() / "ordner");
  std::ofstream(dir.pfad() / "datei") << "x";
  // 300 bytes exceed the 255-byte file name limit of common Linux file systems, which gives
  // ENAMETOOLONG.
  const std::string lang(300, 'x');
  // Each case runs a failing file operation and names a piece of the message it must throw.
  const struct {
    const char* name;
    std::function<void()> tue;
    std::string erwartet;
  } faelle[] = {
      {"Ordner statt Datei", [&] { schreibeDateiAtomar(dir.pfad() / "ordner", "x"); },
       "(Umbenennen: Das ist ein Verzeichnis, keine Datei)."},
      {"Datei als Ordner", [&] { legeNeueDateiAn(dir.pfad() / "datei" / "neu"); },
       "(Ein Teil des Pfades ist kein Verzeichnis)."},
      {"fehlende Datei", [&] { Neubau(dir.pfad() / "neu").kopiere(dir.pfad() / "fehlt", "kopie"); },
       "kopiert werden (Datei oder Verzeichnis nicht gefunden)."},
      {"langer Name", [&] { AtomareDatei a(dir.pfad() / lang); },
       "kann nicht geschrieben werden (Der Name ist zu lang)."},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    try {
      f.tue();
      // Reached only when tue() returned normally.
      ADD_FAILURE() << "kein Fehler";
    } catch (const Fehler& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find(f.erwartet), std::string::npos) << m;
      // None of these system texts may appear anywhere in the message.
      for (const int n : {EISDIR, ENOTDIR, ENOENT, ENAMETOOLONG})
        EXPECT_EQ(m.find(std::strerror(n)), std::string::npos) << m;
    }
  }
}

// The verbs' last line of defence: whatever a verb throws becomes a message and exit 1.
TEST(LetzteAbwehr, UnerwarteteAusnahmeImVerbWirdDeutscheMeldungMitStatusEins) {
  TempVerzeichnis dir;
  std::istringstream leer;
  std::ostringstream a, f;
  // The environment binds the books' directory and the three streams; the sample books give "druck
  // journal" something to print.
  lxcli::Umgebung anlegen{dir, leer, a, f};
  ASSERT_EQ(lxcli::fuehreAus({"anlegen", "--muster"}, anlegen), 0);
  // An absolute path, so the expected message shows that the path is quoted as given.
  const std::string pdf = (dir.pfad() / "j.pdf").string();
  // With one path the message ends "(bei …)", with two "(bei … und …)", with none "(im
  // Dateisystem)". A std::exception outside the system kinds adds its what() as a technical
  // detail. A non-exception gets only the general text, and an lx::Fehler is printed as it is,
  // without the prefix.
  const struct {
    const char* name;
    std::function<void()> wirf;
    std::string meldung;
  } faelle[] = {
      {"Dateisystem",
       [&] { throw fs::filesystem_error("open", pdf, std::error_code(EISDIR, std::generic_category())); },
       "Unerwarteter Fehler: Das ist ein Verzeichnis, keine Datei (bei \"" + pdf + "\").\n"},
      {"zwei Dateien",
       [&] {
         throw fs::filesystem_error("rename", "a", "b", std::error_code(EXDEV, std::generic_category()));
       },
       "Unerwarteter Fehler: Quelle und Ziel liegen auf verschiedenen Datenträgern (bei \"a\" und \"b\").\n"},
      {"ohne Datei",
       [] { throw fs::filesystem_error("current_path", std::error_code(ENOENT, std::generic_category())); },
       "Unerwarteter Fehler: Datei oder Verzeichnis nicht gefunden (im Dateisystem).\n"},
      {"Systemfehler", [] { throw std::system_error(EIO, std::generic_category(), "write"); },
       "Unerwarteter Fehler: Lese- oder Schreibfehler des Datenträgers.\n"},
      {"Speicher", [] { throw std::bad_alloc(); }, "Unerwarteter Fehler: Der Arbeitsspeicher reicht nicht aus.\n"},
      {"Programmfehler", [] { throw std::out_of_range("basic_string::substr"); },
       "Unerwarteter Fehler: ein Fehler im Programm (technische Angabe: basic_string::substr).\n"},
      {"keine std::exception", [] { throw 7; }, "Unerwarteter Fehler: ein Fehler im Programm.\n"},
      {"Fehler", [] { throw Fehler("Die Datei \"j.pdf\" kann nicht geschrieben werden."); },
       "Die Datei \"j.pdf\" kann nicht geschrieben werden.\n"},
  };
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.name);
    std::ostringstream aus, fehler;
    lxcli::Umgebung u{dir, leer, aus, fehler};
    // Replacing the PDF writer makes "druck journal --pdf" reach the throw at the moment it writes
    // the PDF.
    u.pdf = [&](const Berichtsseite&, const fs::path&) -> bool { fall.wirf(); return true; };
    EXPECT_EQ(lxcli::fuehreAus({"druck", "journal", "--pdf", "j.pdf"}, u), 1);
    // All of standard error is compared, so nothing else may be printed with the message.
    EXPECT_EQ(fehler.str(), fall.meldung);
    // The books were left as they were: the next verb works on them.
    std::ostringstream aus2, fehler2;
    // Fresh streams, so the check reads only what the follow-up verb prints.
    lxcli::Umgebung danach{dir, leer, aus2, fehler2};
    EXPECT_EQ(lxcli::fuehreAus({"zeige", "journal"}, danach), 0) << fehler2.str();
  }
}

// A working directory deleted under the shell: before, "terminate called …" and exit 134.
TEST(LetzteAbwehr, GeloeschtesArbeitsverzeichnisGibtDeutscheMeldungUndStatusEins) {
  TempVerzeichnis eltern;
  for (const std::vector<std::string>& argumente :
       std::vector<std::vector<std::string>>{{"status"}, {"anlegen", "--muster"}, {"zeige", "journal"},
                                             {"sicherung", "liste"}, {"skript", "-"}}) {
    SCOPED_TRACE(argumente[0]);
    // Created anew on each pass, because the previous run removed it.
    const fs::path weg = eltern.pfad() / "weg";
    fs::create_directory(weg);
    // With verzeichnisEntfernen set, the test expects the child's working directory to be gone
    // afterwards and lxcli to report it missing.
    test::Kindaufruf k;
    k.verzeichnisEntfernen = true;
    // Script input for "skript -"; the verb must stop before reading it.
    k.eingabe = "status\n";
    const test::Kindlauf l = test::lxcliLauf(weg, argumente, k);
    // Signal 0 means the child exited on its own; a call to terminate would end it with SIGABRT
    // instead.
    EXPECT_EQ(l.signal, 0);
    EXPECT_EQ(l.status, 1);
    EXPECT_EQ(l.fehler,
              "Das aktuelle Verzeichnis ist nicht mehr vorhanden (gelöscht?). Bitte in einem vorhandenen Verzeichnis "
              "starten.\n");
    // Nothing on standard output, not even from "status".
    EXPECT_EQ(l.aus, "");
    EXPECT_FALSE(fs::exists(weg));
  }
}

}  // namespace
}  // namespace lx
