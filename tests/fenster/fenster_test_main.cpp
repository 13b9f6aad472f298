#include <gtest/gtest.h>

#include "app/lxanwendung.h"
#include "app/lxhilfen.h"

int main(int argc, char** argv) {
  // The windows are driven offscreen unless another platform is asked for; so the program also
  // starts (and lists its test cases for ctest) on a machine without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's own application object, with its last line of defence.
  lxq::Anwendung app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Varnel Buchhaltung 2007"));
  lxq::ladeQtUebersetzung(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
