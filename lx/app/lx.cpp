// Program start: the working directory is the current directory.
#include <QApplication>
#include <filesystem>

#include "app/lx_main.h"
#include "app/lxhilfen.h"
#include "app/lxrueckfrage.h"
#include "app/lxschale.h"
#include "app/speicherabzug.h"

int main(int argc, char** argv) {
  lx::verbieteSpeicherabzug();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Talpo"));
  QApplication::setApplicationName(QStringLiteral("Varnel Buchhaltung 2007"));
  lxq::ladeQtUebersetzung(app);

  lxq::QtRueckfrage rueckfrage;
  lxq::DesktopSchale schale;
  T_Talpo talpo(std::filesystem::current_path(), rueckfrage, schale);
  rueckfrage.setzeEltern(&talpo);
  switch (talpo.startergebnis()) {
    case lx::Startergebnis::Beendet:
      return 0;
    case lx::Startergebnis::Abgelehnt:
      return 1;  // the access message has been shown; the windows would have no books
    case lx::Startergebnis::Bereit:
      break;
  }
  talpo.show();
  talpo.erzeugeKindfenster();
  return app.exec();
}
