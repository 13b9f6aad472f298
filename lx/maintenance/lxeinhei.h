// The currency conversion window T_einheit ("Währungsumrechnung"): an ordinary window, created
// at start and hidden, shown modally from the main window. The name of the new currency is also
// the name of the sub-directory that receives the converted copy of the books.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace lx {
class Buecher;
struct Rueckfrage;
}

class T_einheit : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHilfekontext = 11;
  // buecher: the open books of the working directory (the menu entry checks their journal
  // before the window opens).
  T_einheit(std::filesystem::path arbeitsverzeichnis, std::function<lx::Buecher&()> buecher, lx::Rueckfrage& r,
            QWidget* eltern = nullptr);
  ~T_einheit() override;

  QLineEdit* einheit;
  QLineEdit* pfadneu;
  QRadioButton* mal;
  QRadioButton* division;
  QLineEdit* kurs;
  QPlainTextEdit* Memo1;
  QPushButton* Button1;
  QCheckBox* ok1;
  QCheckBox* ok2;

  // The directory of the converted books once "Umrechnung starten" succeeded (the window is
  // then closed and the program is to start there).
  const std::optional<std::filesystem::path>& neuesVerzeichnis() const { return neu_; }

  void FormActivate();
  void FormDeactivate();
  void einheitChange();
  void einheitExit();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  std::filesystem::path verzeichnis_;
  std::function<lx::Buecher&()> buecher_;
  lx::Rueckfrage& r_;
  std::optional<std::filesystem::path> neu_;
};

extern T_einheit* _einheit;
