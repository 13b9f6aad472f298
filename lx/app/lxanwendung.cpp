#include "app/lxanwendung.h"

#include <QMessageBox>
#include <iostream>
#include <memory>

#include "app/lxhilfen.h"
#include "data/systemfehler.h"

namespace lxq {

Anwendung::Anwendung(int& argc, char** argv) : QApplication(argc, argv) {}

bool Anwendung::notify(QObject* empfaenger, QEvent* ereignis) {
  try {
    return QApplication::notify(empfaenger, ereignis);
  } catch (...) {
    zeigeUnerwartetenFehler(std::current_exception());
    return false;
  }
}

void zeigeUnerwartetenFehler(std::exception_ptr fehler) {
  static bool offen = false;
  const std::string text = lx::unerwarteterFehler(fehler);
  if (offen) {
    std::cerr << text << "\n";
    return;
  }
  offen = true;
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                  q(text + "\n\nDer Vorgang wurde abgebrochen; das Programm arbeitet weiter."), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
  offen = false;
}

int startfehler(std::exception_ptr fehler) {
  std::unique_ptr<Anwendung> eigene;
  if (!QApplication::instance()) {
    static int argc = 1;
    static char name[] = "lx";
    static char* argv[] = {name, nullptr};
    eigene = std::make_unique<Anwendung>(argc, argv);
  }
  const std::string text = lx::unerwarteterFehler(fehler);
  QMessageBox::critical(nullptr, QApplication::applicationName(), q(text));
  return 1;
}

}  // namespace lxq
