/*
 * Turns an exception that escapes an event handler into a message box and a false return, and
 * reports a failed start, making a short-lived application object when none exists.
 */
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
    const std::string text = lx::unerwarteterFehler(std::current_exception());
    if (meldet_) {
      std::cerr << text << "\n";
      return false;
    }
    // Set before exec, because the box's own event loop delivers further events through notify; it
    // is cleared once the box closes.
    meldet_ = true;
    QMessageBox box(QMessageBox::Critical, applicationName(),
                    q(text + "\n\nDer Vorgang wurde abgebrochen; das Programm arbeitet weiter."), QMessageBox::Ok,
                    activeWindow());
    box.exec();
    meldet_ = false;
    return false;
  }
}

int startfehler(std::exception_ptr fehler) {
  std::unique_ptr<Anwendung> eigene;
  if (!QApplication::instance()) {
    // These are static because QApplication keeps a reference to argc and the argv pointers for
    // its whole lifetime.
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
