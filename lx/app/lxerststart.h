// The dialog of a start in a folder without books: open other books (the folders last used are
// listed), create new books in a chosen folder, or look at a copy of the sample year.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/erststart.h"
#include "app/rueckfrage.h"

class QCheckBox;
class QListWidget;

class T_Erststart : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHilfekontext = 13;
  // Asks for a folder (title; the empty text when cancelled); the file dialog in the program,
  // a script in tests.
  using Ordnerwahl = std::function<QString(const QString& titel)>;

  T_Erststart(std::filesystem::path verzeichnis, const lx::ZuletztBenutzt& zuletzt,
              std::filesystem::path muster, std::filesystem::path musterbasis, lx::Rueckfrage& r,
              Ordnerwahl wahl = {}, QWidget* eltern = nullptr);

  // The folder to work in after the dialog; nullopt when the user ends the program.
  // A copy of the sample year is made in a new folder "lx-musterjahr-…" below musterbasis.
  std::optional<std::filesystem::path> gewaehlt() const { return gewaehlt_; }

  void oeffnenClick();
  void zuletztClick();
  void neuClick();
  void musterClick();

 private:
  std::filesystem::path muster_, musterbasis_;  // the copy of the sample year goes below musterbasis
  lx::Rueckfrage& r_;
  Ordnerwahl wahl_;
  QListWidget* liste_;
  QCheckBox* mitMuster_;
  std::optional<std::filesystem::path> gewaehlt_;
};
