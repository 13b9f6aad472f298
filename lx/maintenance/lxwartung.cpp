/*
 * Implements the main menu's three maintenance entries on a Menueumfeld. Each entry catches
 * lx::Fehler from the book functions and shows it through the Rueckfrage instead of letting it
 * escape. The new year and the currency conversion both end by starting the program in the new
 * directory and ending this run: the new year asks first, the conversion does not. The conversion
 * window is created on first use and kept, and its result is read after exec returns.
 */
#include "maintenance/lxwartung.h"

#include <QCoreApplication>
#include <QProcess>

#include "app/arbeitsplatz.h"
#include "app/lxhilfen.h"
#include "app/lxmenue.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "maintenance/budget.h"
#include "maintenance/lxeinhei.h"
#include "maintenance/neuesjahr.h"
#include "maintenance/waehrung.h"
#include "views/lxnachbardienste.h"

namespace fs = std::filesystem;

namespace lxq {

// Detached so that the new process outlives this one, which ends right after. The directory is
// passed as the working directory, with no arguments.
std::function<bool(const fs::path&)> starteLxIn = [](const fs::path& dir) {
  return QProcess::startDetached(QCoreApplication::applicationFilePath(), {}, q(dir.string()));
};

}  // namespace lxq

namespace {

// Without a booking window, no insert is counted.
bool eingefuegt(const lxq::Menueumfeld& u) { return u.buchung && u.buchung->eingefuegt(); }

// The program of the new books in its directory, then the end of this one.
void starteDortUndEnde(const lxq::Menueumfeld& u, const fs::path& dir, bool fragen) {
  const std::string pfad = dir.string() + "/";
  if (!fragen || u.r.frage(lx::Frage::BuchhaltungStarten, "Buchhaltung im Verzeichnis \"" + pfad + "\" jetzt starten ?")) {
    if (!lxq::starteLxIn(dir))
      u.r.meldung("Das Programm \"" + lxq::s(QCoreApplication::applicationFilePath()) +
                  "\" kann im Verzeichnis \"" + pfad + "\" nicht gestartet werden.");
  }
  // Reached also when the user declines or the start fails, so this run ends in every case.
  u.beendeOhneFrage();
}

}  // namespace

namespace lxq {

void neuesJahr(const Menueumfeld& u) {
  try {
    const lx::IniDatei ini(u.verzeichnis);
    // Today's date and whether an insert happened in this run go to the year set-up; only a
    // returned directory leads to the start there.
    const auto n = lx::richteNeuesJahrEin(u.ap.buecher(), lx::tabellenpasswort(ini), u.r, eingefuegt(u), lx::Datum::heute());
    if (n) starteDortUndEnde(u, *n, true);
  } catch (const lx::Fehler& f) {
    u.r.meldung(f.what());
  }
}

void ueberschreibeBudget(const Menueumfeld& u) {
  // An account being edited in the chart window would write its old budget back.
  if (u.kontoplan && u.kontoplan->bearbeitet()) {
    u.r.meldung("Bitte zuerst die Bearbeitung im Kontoplan mit \"&OK\" oder \"ESC\" abschließen.");
    return;
  }
  try {
    if (!lx::ueberschreibeBudget(u.ap.buecher(), u.r)) return;
  } catch (const lx::Fehler& f) {
    u.r.meldung(f.what());
    return;
  }
  // The chart window rereads its data only after a completed overwrite; after a refusal or an
  // error it is left alone.
  if (u.kontoplan) u.kontoplan->neuGelesenAmEnde();
}

void waehrungsumrechnung(const Menueumfeld& u) {
  try {
    if (!lx::pruefeVorUmrechnung(u.ap.buecher().journal(), eingefuegt(u), u.r)) return;
  } catch (const lx::Fehler& f) {
    u.r.meldung(f.what());
    return;
  }
  lx::Arbeitsplatz& ap = u.ap;
  // Created once, with u.eltern as parent, and reused afterwards. The lambda captures the
  // workplace by reference, so the workplace must outlive the window.
  if (!_einheit) new T_einheit(u.verzeichnis, [&ap]() -> lx::Buecher& { return ap.buecher(); }, u.r, u.eltern);
  _einheit->exec();
  // Only a successful conversion leaves a directory. The start there is not asked for, because the
  // window has already announced it.
  if (const auto n = _einheit->neuesVerzeichnis()) starteDortUndEnde(u, *n, false);
}

}  // namespace lxq
