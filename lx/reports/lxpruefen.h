// The main menu's data check and exports: "Prüfen (Ergebnis siehe prüfung.txt)",
// "Änderungsprotokoll", "Export für Außenprüfung", "Hauptbuch&Export". The core reports on the
// books the windows show, with the settings window's VAT accounts as they stand.
#pragma once

namespace lxq {

struct Menueumfeld;

// The data check; the booking window's open line is posted first when the journal window
// stands on a line of another state (no booking window: nothing to post).
void pruefen(const Menueumfeld& u);
void zeigeProtokoll(const Menueumfeld& u);
void exportiereFuerAussenpruefung(const Menueumfeld& u);
void exportiereHauptbuch(const Menueumfeld& u);

}  // namespace lxq
