#include <gtest/gtest.h>

#include <QApplication>

#include "app/lxhilfen.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Varnel Buchhaltung 2007"));
  lxq::ladeQtUebersetzung(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
