// Program start: the working directory is the current directory, or the folder named as the
// only argument ("lx VERZEICHNIS"), which then becomes the current directory.
#include <QApplication>
#include <QMessageBox>
#include <filesystem>
#include <system_error>

#include "app/lx_main.h"
#include "app/lxhilfen.h"
#include "app/lxrueckfrage.h"
#include "app/lxschale.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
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
