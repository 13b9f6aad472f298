/*
 * Runs the main menu's data check and exports on the workplace's books and the working directory.
 * The data check and the two exports catch any std::exception and show it through
 * unerwarteterFehler, so a failure ends as a message instead of leaving the menu handler. The
 * change-log window is opened modally and gets the company name from the ini file.
 */
#include "reports/lxpruefen.h"

#include "app/arbeitsplatz.h"
#include "app/lxmenue.h"
#include "data/einstellungen.h"
#include "data/systemfehler.h"
#include "protokoll/lxprotokoll.h"
#include "protokoll/pruefexport.h"
#include "reports/datenpruefung.h"
#include "reports/hauptbuchexport.h"
#include "views/lxansichten.h"
#include "views/lxnachbardienste.h"

namespace lxq {

void pruefen(const Menueumfeld& u) {
  lx::Pruefauftrag auftrag;
  auftrag.verzeichnis = u.verzeichnis;
  auftrag.heute = lx::Datum::heute();
  try {
    // The VAT accounts are read inside the try, so settings that cannot be read also end as a
    // message.
    auftrag.ustKonten = u.ap.einstellungen().ustKonten();
    std::optional<lx::OffeneZeile> offen;
    // An open line is offered only when a booking window exists. It carries that window's line
    // state, the Ok of the journal's current line (none when the journal has no current line) and
    // a callback that posts the line.
    if (Buchungseingabe* buchung = u.buchung) {
      const std::optional<lx::JournalZeile> imJournal = u.ansichten().ansichten().journal().aktuelleZeile();
      // The callback holds the booking window as a raw pointer, so it may only run while that
      // window lives, which is during the datenpruefung call below.
      offen = lx::OffeneZeile{buchung->zeilenOk(), imJournal ? std::optional<std::string>(imJournal->Ok) : std::nullopt,
                              [buchung] { buchung->bucheZeile(); }};
    }
    lx::datenpruefung(u.ap.buecher(), auftrag, u.r, offen);
  } catch (const std::exception&) {
    u.r.meldung(lx::unerwarteterFehler(std::current_exception()));
  }
}

void zeigeProtokoll(const Menueumfeld& u) {
  T_Protokoll fenster(u.ap.buecher(), lx::mandantName(lx::IniDatei(u.verzeichnis)), u.r, u.eltern);
  fenster.exec();
}

void exportiereFuerAussenpruefung(const Menueumfeld& u) {
  try {
    const std::filesystem::path ziel = u.verzeichnis / lx::kPruefexportOrdner;
    const auto dateien = lx::pruefexport(u.ap.buecher(), ziel, lx::pruefexportAngaben(lx::IniDatei(u.verzeichnis)));
    // lexically_normal drops "." and ".." parts, so the message shows a tidy path to the export
    // folder.
    u.r.meldung("Export für die Außenprüfung mit " + std::to_string(dateien.size() + 1) + " Dateien in \"" +
                ziel.lexically_normal().string() + "\" geschrieben.");
  } catch (const std::exception&) {
    u.r.meldung(lx::unerwarteterFehler(std::current_exception()));
  }
}

void exportiereHauptbuch(const Menueumfeld& u) {
  try {
    lx::hauptbuchExport(u.ap.buecher(), u.verzeichnis, u.r);
  } catch (const std::exception&) {
    u.r.meldung(lx::unerwarteterFehler(std::current_exception()));
  }
}

}  // namespace lxq
