// The settings window T_init ("Einstellungen"): the settings kept by hand in Talpo.Ini. While it
// exists, the workplace's settings source answers with its controls as they stand, saved or not.
// It reads the file when created and whenever it becomes the active window, and writes every
// value back whenever it stops being the active window.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/arbeitsplatz.h"
#include "app/lxkind.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

class T_init : public Kindfenster {
  Q_OBJECT
 public:
  static constexpr int kHilfekontext = 9;
  static constexpr int kHilfekontextUst = 705;  // the panel of the VAT data
  T_init(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap);
  ~T_init() override;

  QListWidget* ListBoxUst;
  QPushButton* Button3;  // "Löschen"
  QLineEdit* UstkontoNeu;
  QPushButton* Button2;  // "Einfügen"
  QLineEdit* Zahllast;
  QLineEdit* Ueberschuss;
  QLineEdit* Fiam;
  QLineEdit* EuroKurs;
  QCheckBox* strengesDatum;
  QCheckBox* autoinsert;
  QCheckBox* monatsberechnung;
  QLineEdit* mandant;
  QLineEdit* Steuernummer;  // [Mandant] Steuernummer, for the FinanzOnline upload file
  // Which field of the VAT return (U30) each VAT account and tax-free income account feeds:
  // account, field (editable; empty: none), the default from rate and side.
  QTableWidget* Kennzahlen;
  QPushButton* TabellenpasswortBtn;
  QPushButton* SchutzpasswortBtn;

  // The kept program path (not shown), at most 100 characters; empty when the user set none.
  const std::string& programmpfad() const { return programmpfad_; }

  void laden();
  void speichern();
  void Button2Click();  // add the VAT account of UstkontoNeu
  void Button3Click();  // remove the selected VAT account
  void TabellenpasswortClick();
  void SchutzpasswortClick();

  void programmende() override;

 protected:
  void aktiviert() override { laden(); }
  void deaktiviert() override { speichern(); }

 private:
  // The controls as they stand, for the workplace's settings source.
  struct Entwurf : lx::Einstellungsentwurf {
    explicit Entwurf(const T_init& f) : fenster(f) {}
    std::string mandant() const override;
    bool strengesDatum() const override;
    bool autoinsert() const override;
    bool monatsberechnung() const override;
    std::string euroKurs() const override;
    std::vector<std::string> ustKonten() const override;
    std::string programmpfad() const override { return fenster.programmpfad_; }
    const T_init& fenster;
  };

  lx::Arbeitsplatz& ap_;
  Entwurf entwurf_{*this};
  std::string programmpfad_;
  std::vector<std::pair<std::string, std::string>> kennzahlenGeladen_;  // account, field as loaded
};

// A global variable "_init" would take the name of the program's ELF start-up code; the
// instance lives in a namespace and is named _init through the using-declaration.
namespace lxinstanz {
extern T_init* _init;
}
using lxinstanz::_init;
