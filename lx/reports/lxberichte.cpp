/*
 * Connects the "&Druck" menu entries to the core reports. Each function takes the menu context and
 * calls its report on the workplace's books and the working directory. The two entries that write
 * files, eaRechnung and igErwerb, catch Fehler and show it through the conversation, so a failed
 * file ends as a message.
 */
#include "reports/lxberichte.h"

#include <memory>

#include "app/arbeitsplatz.h"
#include "app/lxmenue.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "report/berichtsseite.h"
#include "report/lxdruck.h"
#include "reports/earechnung.h"
#include "reports/igerwerb.h"
#include "reports/zeilenziel.h"
#include "views/lxansichten.h"

namespace lxq {

void druckeEinzelkonto(const Menueumfeld& u) { u.ansichten().ansichten().druckeEinzelkonto(); }

void druckeJournalAbBnr(const Menueumfeld& u) {
  Ansichtenhalter& halter = u.ansichten();
  const auto speicher = std::make_shared<lx::Zeilenspeicher>();  // the lines wait in a file, not in memory
  // A page comes back only when the view produced one. The line store is handed to that page
  // before printing.
  if (auto seite = halter.ansichten().druckeJournalAbBnr(lx::druckzeitJetzt(), speicher->abnehmer())) {
    seite->uebernimm(speicher);
    halter.drucke(*seite);
  }
}

void eaRechnung(const Menueumfeld& u) {
  try {
    lx::Textdateien ziel(u.verzeichnis);
    // The ini file is opened before the report starts, so a settings file that cannot be read
    // stops the command before any file is written.
    lx::IniDatei ini(u.verzeichnis);
    lx::eaRechnung(u.ap.buecher(), ini, u.verzeichnis, ziel, u.r);
  } catch (const lx::Fehler& f) {
    u.r.meldung(f.what());
  }
}

void igErwerb(const Menueumfeld& u) {
  // The period is read from the settings window at the moment of the command, not from the saved
  // ini value.
  const bool monatlich = u.ap.einstellungen().monatsberechnung();
  lx::Berichtsseite seite = lx::igErwerbSeite();
  try {
    lx::igErwerb(u.ap.buecher().journal(), u.verzeichnis, monatlich, seite, u.r);
  } catch (const lx::Fehler& e) {
    u.r.meldung(e.what());
    // Returning here skips the printing, so a failed file never leads to a half-filled page being
    // printed. Files already written stay.
    return;
  }
  drucke(seite, u.verzeichnis, u.r);
}

}  // namespace lxq
