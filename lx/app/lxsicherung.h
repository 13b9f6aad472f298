// The backups window of the "Datei" menu: the backups of the books, oldest first, a new one at
// once, and a chosen one restored (after a backup of the current state).
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <string>

#include "app/rueckfrage.h"

class QTreeWidget;

class T_Sicherung : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHilfekontext = 12;
  // sichern makes a backup of the open books; zurueckholen restores the named one (both throw
  // lx::Fehler, which is shown).
  T_Sicherung(std::filesystem::path verzeichnis, lx::Rueckfrage& r, std::function<void()> sichern,
              std::function<void(const std::string& name)> zurueckholen, QWidget* eltern = nullptr);

  void sichernClick();
  void zurueckClick();
  QTreeWidget* liste() const { return liste_; }

 private:
  void fuelle();

  std::filesystem::path verzeichnis_;
  lx::Rueckfrage& r_;
  std::function<void()> sichern_;
  std::function<void(const std::string&)> zurueckholen_;
  QTreeWidget* liste_;
};
