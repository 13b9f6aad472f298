// The info window T_Info: the program information (what is true of this build: program, version,
// licence, where the source and the licence text are), and the way into the working state with
// window layout 1 or 2.
#pragma once

#include "app/lxkind.h"

class QLabel;
class QPushButton;

namespace lxq {
struct Schale;
}

class T_Info : public Kindfenster {
  Q_OBJECT
 public:
  static constexpr int kHilfekontext = 1;
  // FormCreate: loads layout 1
  T_Info(lxq::Fensterrahmen& rahmen, lxq::Schale& schale);
  ~T_Info() override;

  QPushButton* B_fenster1;  // "OK (Fenster 1)", also Esc
  QPushButton* B_fenster2;  // "Fensteranordnung 2"
  QLabel* Label12;          // where the licence text and the origin stand (the package's copyright file)

  void B_fenster1Click();
  void B_fenster2Click();
  void Label12Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  lxq::Schale& schale_;
  QWidget* panel_;
  QLabel* bild_;
  QString copyright_;  // the package's copyright file, empty when the program runs from its build tree
};

extern T_Info* _Info;
