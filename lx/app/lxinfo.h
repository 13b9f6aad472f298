// The info window T_Info: the program information, and the way into the working state with
// window layout 1 or 2.
#pragma once

#include "app/lxkind.h"

class QLabel;
class QPushButton;

class T_Info : public Kindfenster {
  Q_OBJECT
 public:
  static constexpr int kHilfekontext = 1;
  explicit T_Info(T_Talpo& talpo);  // FormCreate: loads layout 1
  ~T_Info() override;

  QPushButton* B_fenster1;  // "OK (Fenster 1)", also Esc
  QPushButton* B_fenster2;  // "Fensteranordnung 2"
  QLabel* Label11;          // mail address
  QLabel* Label12;          // home page

  void B_fenster1Click();
  void B_fenster2Click();
  void Label11Click();
  void Label12Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QWidget* panel_;
  QLabel* bild_;
};

extern T_Info* _Info;
