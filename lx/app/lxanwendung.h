// The application object of lx and the last line of defence: an exception that no handler took
// ends neither an event nor the program; it is shown in a German message box and the program
// goes on.
#pragma once

#include <QApplication>
#include <exception>

namespace lxq {

class Anwendung : public QApplication {
 public:
  Anwendung(int& argc, char** argv);
  // Delivers the event; what its handler throws is shown in a modal box over the active window
  // and the event counts as not handled. A failure while such a box is open goes to standard
  // error, so that a handler that throws at every repaint cannot stack boxes without end.
  bool notify(QObject* empfaenger, QEvent* ereignis) override;

 private:
  bool meldet_ = false;  // the box of a failure is open
};

// The end of a start that failed before the main window could take over: shows the message
// (with an application object of its own when there is none any more) and returns the exit
// status 1.
int startfehler(std::exception_ptr fehler);

}  // namespace lxq
