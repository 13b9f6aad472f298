/*
 * Turns error numbers, error codes and escaped exceptions into German messages for the user, and
 * reads the current directory with a German message when that fails. The error_code and exception
 * paths both end in the errno switch, so a cause added there reaches every message built here.
 */
#include "data/systemfehler.h"

#include <cerrno>
#include <filesystem>
#include <new>

#include "data/dateien.h"

namespace lx {

std::string systemursache(int nummer) {
  // Numbers that share a phrase are grouped, e.g. ENOSPC, EDQUOT and EFBIG all read as a full
  // disk; a number not listed falls to the numbered text.
  switch (nummer) {
    case ENOENT:
      return "Datei oder Verzeichnis nicht gefunden";
    case EACCES:
    case EPERM:
      return "Keine Berechtigung";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Der Datenträger ist voll";
    case EROFS:
      return "Der Datenträger ist schreibgeschützt";
    case EISDIR:
      return "Das ist ein Verzeichnis, keine Datei";
    case ENOTDIR:
      return "Ein Teil des Pfades ist kein Verzeichnis";
    case EEXIST:
      return "Der Name ist schon vergeben";
    case ENOTEMPTY:
      return "Das Verzeichnis ist nicht leer";
    case EIO:
      return "Lese- oder Schreibfehler des Datenträgers";
    case ENAMETOOLONG:
      return "Der Name ist zu lang";
    case EBUSY:
    case ETXTBSY:
      return "Die Datei wird gerade benutzt";
    case EAGAIN:
      return "Die Datei ist gerade gesperrt";
    case EXDEV:
      return "Quelle und Ziel liegen auf verschiedenen Datenträgern";
    case EMFILE:
    case ENFILE:
      return "Zu viele offene Dateien";
    case ELOOP:
      return "Zu viele symbolische Verknüpfungen";
    case ENOMEM:
      return "Der Arbeitsspeicher reicht nicht aus";
    case ENXIO:
    case ENODEV:
      return "Das Gerät ist nicht vorhanden";
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
      return "Die Verbindung zum Netzlaufwerk ist unterbrochen";
    case ENOTSUP:
      return "Das Dateisystem kann das nicht";
    case EINVAL:
      return "Ungültige Angabe";
    case EINTR:
      return "Unterbrochen";
    default:
      return "Systemfehler Nr. " + std::to_string(nummer);
  }
}

std::string systemursache(const std::error_code& e) {
  // Only codes of the generic or system category are read as errno values and go through the
  // switch; a code of any other category keeps its bare number.
  if (e.category() == std::generic_category() || e.category() == std::system_category())
    return systemursache(e.value());
  return "Fehler Nr. " + std::to_string(e.value());
}

std::string unerwarteterFehler(std::exception_ptr e) {
  const std::string anfang = "Unerwarteter Fehler: ";
  // The catch order matters: filesystem_error is a system_error and bad_alloc an exception, so
  // each derived type is caught before its base; a Fehler comes first because its text goes out as
  // it is, without the prefix.
  try {
    std::rethrow_exception(e);
  } catch (const Fehler& f) {
    return f.what();
  } catch (const std::filesystem::filesystem_error& f) {
    std::string wo = "im Dateisystem";
    if (!f.path1().empty()) wo = "bei \"" + f.path1().string() + "\"";
    if (!f.path2().empty()) wo += " und \"" + f.path2().string() + "\"";
    return anfang + systemursache(f.code()) + " (" + wo + ").";
  } catch (const std::system_error& f) {
    return anfang + systemursache(f.code()) + ".";
  } catch (const std::bad_alloc&) {
    return anfang + "Der Arbeitsspeicher reicht nicht aus.";
  } catch (const std::exception& f) {
    return anfang + "ein Fehler im Programm (technische Angabe: " + f.what() + ").";
  } catch (...) {
    return anfang + "ein Fehler im Programm.";
  }
}

std::filesystem::path aktuellesVerzeichnis() {
  std::error_code f;
  std::filesystem::path p = std::filesystem::current_path(f);
  // When the shell's folder was deleted, current_path fails with ENOENT; that case gets its own
  // hint, every other failure gets its cause in German.
  if (f.value() == ENOENT)
    throw Fehler("Das aktuelle Verzeichnis ist nicht mehr vorhanden (gelöscht?). Bitte in einem vorhandenen "
                 "Verzeichnis starten.");
  if (f) throw Fehler("Das aktuelle Verzeichnis lässt sich nicht bestimmen (" + systemursache(f) + ").");
  return p;
}

}  // namespace lx
