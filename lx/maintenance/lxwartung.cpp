#include "maintenance/lxwartung.h"

#include <QCoreApplication>
#include <QProcess>

#include "app/lx_main.h"
#include "app/lxhilfen.h"
#include "booking/buchen.h"
#include "booking/lxbuchen.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "maintenance/budget.h"
#include "maintenance/lxeinhei.h"
#include "maintenance/neuesjahr.h"
#include "maintenance/waehrung.h"
#include "views/kontoplanansicht.h"
#include "views/lxmodelle.h"
#include "views/lxplan.h"

namespace fs = std::filesystem;

namespace lxq {

std::function<bool(const fs::path&)> starteLxIn = [](const fs::path& dir) {
  return QProcess::startDetached(QCoreApplication::applicationFilePath(), {}, q(dir.string()));
};

}  // namespace lxq

namespace {

bool eingefuegt() { return _Buchen && _Buchen->modell().werte().einfuegung; }

// The program of the new books in its directory, then the end of this one.
void starteDortUndEnde(T_Talpo& t, const fs::path& dir, bool fragen) {
  const std::string pfad = dir.string() + "/";
  if (!fragen || t.rueckfrage().frage(lx::Frage::BuchhaltungStarten, "Buchhaltung im Verzeichnis \"" + pfad + "\" jetzt starten ?")) {
    if (!lxq::starteLxIn(dir))
      t.rueckfrage().meldung("Das Programm \"" + lxq::s(QCoreApplication::applicationFilePath()) +
                             "\" kann im Verzeichnis \"" + pfad + "\" nicht gestartet werden.");
  }
  t.beendeOhneFrage();
}

}  // namespace

void T_Talpo::NeuerMandant1Click() {
  try {
    const lx::IniDatei ini(verzeichnis_);
    const auto n = lx::richteNeuesJahrEin(buecher(), lx::tabellenpasswort(ini), r_, eingefuegt(), lx::Datum::heute());
    if (n) starteDortUndEnde(*this, *n, true);
  } catch (const lx::Fehler& f) {
    r_.meldung(f.what());
  }
}

void T_Talpo::BudgetplanungClick() {
  // An account being edited in the chart window would write its old budget back.
  if (_Kontoplan && _Kontoplan->kontoplan().zustand() != lx::KontoplanAnsicht::Zustand::Blaettern) {
    r_.meldung("Bitte zuerst die Bearbeitung im Kontoplan mit \"&OK\" oder \"ESC\" abschließen.");
    return;
  }
  try {
    if (!lx::ueberschreibeBudget(buecher(), r_)) return;
  } catch (const lx::Fehler& f) {
    r_.meldung(f.what());
    return;
  }
  if (_Kontoplan) {
    lx::KontoplanAnsicht& plan = _Kontoplan->kontoplan();
    plan.neuLesen();
    plan.geheZu(plan.zeilenAnzahl() - 1);
    if (_Kontoplan->modell()) _Kontoplan->modell()->aktualisiere();
  }
}

void T_Talpo::NeueWhrung1Click() {
  try {
    if (!lx::pruefeVorUmrechnung(buecher().journal(), eingefuegt(), r_)) return;
  } catch (const lx::Fehler& f) {
    r_.meldung(f.what());
    return;
  }
  if (!_einheit) new T_einheit(verzeichnis_, [this]() -> lx::Buecher& { return buecher(); }, r_, this);
  _einheit->exec();
  if (const auto n = _einheit->neuesVerzeichnis()) starteDortUndEnde(*this, *n, false);
}
