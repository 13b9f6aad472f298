// The window "Bankauszug importieren": the proposed lines of a statement file in a table, the
// counter accounts editable, entries imported before greyed, and "Übernehmen", which puts the
// new lines into the journal in one transaction.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>

#include "bankimport/bankimport.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QString;
namespace lxq {
struct Menueumfeld;
}
namespace lx {
class Buecher;
class IniDatei;
struct Rueckfrage;
}

// The rule table: keyword or IBAN, counter account, booking text; one rule a row.
class T_Bankregeln : public QDialog {
  Q_OBJECT
 public:
  T_Bankregeln(QWidget* eltern, const std::vector<lx::bank::Regel>& regeln);
  std::vector<lx::bank::Regel> regeln() const;
  QTableWidget* Tabelle = nullptr;
  QPushButton* NeueZeile = nullptr;
  QPushButton* ZeileLoeschen = nullptr;
  QPushButton* Ok = nullptr;
};

class T_Bankimport : public QDialog {
  Q_OBJECT
 public:
  enum Spalte { Datum, Betrag, Soll, Haben, Ust, Anr, Beleg, Buchtext, Herkunft, Spalten };

  // einfuegen runs the insert (the booking window wraps it around its current line) and
  // returns the first new line.
  T_Bankimport(QWidget* eltern, lx::Buecher& b, const std::filesystem::path& verzeichnis, lx::Rueckfrage& r,
               std::function<int64_t(const std::function<int64_t()>&)> einfuegen);
  ~T_Bankimport() override;

  // Reads the file and shows its proposals; false (after the message) when it cannot be read.
  // A statement whose IBAN has no bank account yet is shown with the account to choose.
  bool lade(const std::filesystem::path& datei);

  const lx::bank::Plan* plan() const { return plan_.get(); }
  QComboBox* Bankkonto = nullptr;
  QTableWidget* Vorschau = nullptr;
  QLabel* Hinweis = nullptr;
  QLabel* Summe = nullptr;
  QPushButton* Regeln = nullptr;
  QPushButton* Uebernehmen = nullptr;
  QPushButton* Abbrechen = nullptr;

  void UebernehmenClick();
  // "Regeln …": the rule table in a small window; saved rules make the proposals again.
  void RegelnClick();

 private:
  void plane(const std::string& konto);
  void zeige();
  void zeigeZeile(int zeile);
  void gegenkontoGeaendert(int zeile, int spalte);

  lx::Buecher& b_;
  std::unique_ptr<lx::IniDatei> ini_;
  lx::Rueckfrage& r_;
  std::function<int64_t(const std::function<int64_t()>&)> einfuegen_;
  std::filesystem::path datei_;
  std::unique_ptr<lx::bank::Plan> plan_;
  QLabel* Datei_ = nullptr;
  bool still_ = false;
};

namespace lxq {
// "Bankauszug importieren …": the file that dateiWahl gives (empty function: the file dialog;
// empty text: cancelled), its proposals in the window, and the booking window putting the lines
// in around its current line (no booking window: straight into the journal).
void importiereBankauszug(const Menueumfeld& u, const std::function<QString()>& dateiWahl);
}  // namespace lxq
