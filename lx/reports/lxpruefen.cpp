// The main window's data check and ledger export: the core reports on the books the windows
// show, with the settings window's VAT accounts as they stand.
#include "app/lx_main.h"
#include "app/lxhilfen.h"
#include "booking/buchen.h"
#include "booking/lxbuchen.h"
#include "booking/lxbuchenumfeld.h"
#include "data/einstellungen.h"
#include "reports/datenpruefung.h"
#include "protokoll/lxprotokoll.h"
#include "protokoll/pruefexport.h"
#include "reports/hauptbuchexport.h"
#include "data/systemfehler.h"

void T_Talpo::PruefenClick() {
  lx::Pruefauftrag auftrag;
  auftrag.verzeichnis = verzeichnis_;
  auftrag.heute = lx::Datum::heute();
  try {
    auftrag.ustKonten = ap_->einstellungen().ustKonten();
    std::optional<lx::OffeneZeile> offen;
    if (_Buchen)
      offen = lx::OffeneZeile{_Buchen->modell().zeile().Ok, lxq::umfeld::journalOk(ansichtenhalter()),
                              [] { _Buchen->JournalPlusClick(); }};
    lx::datenpruefung(buecher(), auftrag, r_, offen);
  } catch (const std::exception&) {
    r_.meldung(lx::unerwarteterFehler(std::current_exception()));
  }
}

void T_Talpo::ProtokollClick() {
  T_Protokoll fenster(buecher(), lx::mandantName(lx::IniDatei(verzeichnis_)), r_, this);
  fenster.exec();
}

void T_Talpo::PruefexportClick() {
  try {
    const std::filesystem::path ziel = verzeichnis_ / lx::kPruefexportOrdner;
    const auto dateien = lx::pruefexport(buecher(), ziel, lx::pruefexportAngaben(lx::IniDatei(verzeichnis_)));
    r_.meldung("Export für die Außenprüfung mit " + std::to_string(dateien.size() + 1) + " Dateien in \"" +
               ziel.lexically_normal().string() + "\" geschrieben.");
  } catch (const std::exception&) {
    r_.meldung(lx::unerwarteterFehler(std::current_exception()));
  }
}

void T_Talpo::HauptbuchExport1Click() {
  try {
    lx::hauptbuchExport(buecher(), verzeichnis_, r_);
  } catch (const std::exception&) {
    r_.meldung(lx::unerwarteterFehler(std::current_exception()));
  }
}
