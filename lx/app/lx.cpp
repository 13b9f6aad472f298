// Program start: the working directory is the current directory, or the folder named as the
// only argument ("lx VERZEICHNIS"), which then becomes the current directory.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/dokumente.h"
#include "app/lxanwendung.h"
#include "app/erststart.h"
#include "app/lx_main.h"
#include "app/lxerststart.h"
#include "app/lxhilfefenster.h"
#include "app/lxhilfen.h"
#include "app/lxrueckfrage.h"
#include "app/lxschale.h"
#include "app/speicherabzug.h"
#include "data/systemfehler.h"

// A failure that no handler took ends no event (Anwendung::notify); one in the start-up code
// ends the start with its message instead of "terminate".
int main(int argc, char** argv) try {
  lx::verbieteSpeicherabzug();
  lxq::Anwendung app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Talpo"));
  QApplication::setApplicationName(QStringLiteral("Varnel Buchhaltung 2007"));
  lxq::ladeQtUebersetzung(app);

  const QStringList argumente = QCoreApplication::arguments();
  if (argumente.size() > 2) {
    QMessageBox::information(nullptr, QApplication::applicationName(), QStringLiteral("Aufruf: lx [VERZEICHNIS]"));
    return 2;
  }
  if (argumente.size() == 2) {
    std::error_code f;
    std::filesystem::current_path(std::filesystem::path(argumente[1].toStdString()), f);
    if (f) {
      QMessageBox::information(nullptr, QApplication::applicationName(),
                               QStringLiteral("Das Verzeichnis \"%1\" lässt sich nicht öffnen.").arg(argumente[1]));
      return 1;
    }
  }

  lxq::QtRueckfrage rueckfrage;
  // F1 in the first-start dialog; the main window brings its own help.
  auto hilfe = std::make_unique<lxq::Hilfe>(lxq::s(QCoreApplication::applicationDirPath()), rueckfrage, nullptr);
  auto hilfetaste = std::make_unique<QObject>();
  lxq::installiereHilfetaste(hilfetaste.get(), [&hilfe](QWidget* ziel) { hilfe->zeige(lxq::hilfekontext(ziel, 0)); });
  // A folder without books: other books, new books or the sample year, then on as if started
  // there. Books that are there but cannot be opened get the access message of the start.
  const lx::ZuletztBenutzt zuletzt(lx::ZuletztBenutzt::standardDatei());
  std::filesystem::path verzeichnis = lx::aktuellesVerzeichnis();
  while (!lx::enthaeltBuecher(verzeichnis)) {
    const std::filesystem::path programm = lxq::s(QCoreApplication::applicationDirPath());
    T_Erststart erststart(verzeichnis, zuletzt, lx::programmdatei(programm, "muster"),
                          lxq::s(QDir::tempPath()), rueckfrage);
    if (erststart.exec() != QDialog::Accepted || !erststart.gewaehlt()) return 0;
    std::error_code f;
    std::filesystem::current_path(*erststart.gewaehlt(), f);
    if (f) {
      rueckfrage.meldung("Das Verzeichnis \"" + erststart.gewaehlt()->string() + "\" lässt sich nicht öffnen.");
      continue;
    }
    verzeichnis = lx::aktuellesVerzeichnis();
  }

  hilfetaste.reset();
  hilfe.reset();
  lxq::DesktopSchale schale;
  T_Talpo talpo(verzeichnis, rueckfrage, schale);
  rueckfrage.setzeEltern(&talpo);
  switch (talpo.startergebnis()) {
    case lx::Startergebnis::Beendet:
      return 0;
    case lx::Startergebnis::Abgelehnt:
      return 1;  // the access message has been shown; the windows would have no books
    case lx::Startergebnis::Bereit:
      break;
  }
  zuletzt.merke(verzeichnis);
  talpo.show();
  talpo.erzeugeKindfenster();
  return app.exec();
} catch (...) {
  return lxq::startfehler(std::current_exception());
}
