/*
 * Shows the engine check window and runs the Qt event loop until it closes.
 */
#include "Unit2.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  T_Form2 Form2;
  Form2.show();
  return app.exec();
}
