// The main window T_Talpo: the MDI frame with the menus, the status line that shows the long
// part of the hint under the mouse, and the child windows, each created once. It makes the
// workplace of the books and wires each child window to it and to the neighbour services the
// window uses; the child windows never see the main window itself.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/arbeitsplatz.h"
#include "app/lxkind.h"
#include "app/lxmenue.h"
#include "app/programminfo.h"
#include "app/programmstart.h"
#include "app/rueckfrage.h"

class QAction;
class QMdiArea;
class QMenu;
class Kindfenster;
class T_Buchen;
class T_Kontoplan;
namespace lx {
class Ansichten;
}
namespace lxq {
class Ansichtenhalter;
class Hilfe;
struct Schale;
}

class T_Talpo : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr const char* kTitel = lx::programminfo::kProduktVersion;
  static constexpr int kHilfekontext = 2;

  // FormCreate: the start-up steps on the books of verzeichnis. The window is ready for its
  // child windows only when startergebnis() is Bereit.
  T_Talpo(std::filesystem::path verzeichnis, lx::Rueckfrage& r, lxq::Schale& schale,
          const lx::Uebergabe& uebergabe = lx::uebergibTabellenpasswort);
  ~T_Talpo() override;

  lx::Startergebnis startergebnis() const { return start_; }
  // The program is ending: the child windows no longer follow activation changes.
  bool endet() const { return beendet_; }
  // Creates the child windows in their fixed order, each once.
  void erzeugeKindfenster();

  const std::filesystem::path& arbeitsverzeichnis() const { return verzeichnis_; }
  // The workplace that every child window gets: books, settings, conversation, events.
  lx::Arbeitsplatz& arbeitsplatz() { return *ap_; }
  // The books open at this moment (the main window's own handlers; windows keep the workplace).
  lx::Buecher& buecher() { return ap_->buecher(); }
  const std::string& tabellenpasswort() const { return ap_->tabellenpasswort(); }
  lx::Rueckfrage& rueckfrage() { return r_; }
  lxq::Schale& schale() { return schale_; }
  QMdiArea* mdi() const { return mdi_; }
  // What the child windows share of the main window: the MDI area, their order, the layouts.
  lxq::Fensterrahmen& rahmen() { return *rahmen_; }
  // The journal, ledger and chart views shared by their windows, made at the first call.
  lxq::Ansichtenhalter& ansichtenhalter();
  // The help window of the program; F1 opens it at the help context of the focused window.
  lxq::Hilfe& hilfe() { return *hilfe_; }
  // The help context of the active child window, the main window's own without one.
  int aktiverHilfekontext() const;

  // The child windows in the main window's order: index 0 is the most recently active one.
  std::vector<Kindfenster*> kindfenster() const { return rahmen_->fensterliste(); }
  Kindfenster* kind(const QString& komponente) const { return rahmen_->fenster(komponente); }
  void bringeNachVorn(Kindfenster* k) { rahmen_->holeNachVorn(k); }

  // Window layouts 1 and 2 ([Fenster], [Fenster2]).
  void ladeAnordnung(int n) { rahmen_->ladeLagen(n); }
  void speichereAnordnung(int n) { rahmen_->speichereLagen(n); }

  // Closes the books, re-keys every table with the new password and opens them again; the
  // lock on the books is held throughout. Throws lx::Fehler; the old key then stays.
  void aendereTabellenpasswort(const std::string& alt, const std::string& neu) { ap_->aenderePasswort(alt, neu); }
  // Restores the named backup of the books (lx::stelleWiederHer) and opens them again.
  void stelleSicherungWiederHer(const std::string& name) { ap_->stelleSicherungWiederHer(name); }

  // What answers Yes to the closing question: the data check (tests put their own here).
  std::function<void()> datenpruefung;

  // Handlers of the menu entries.
  void Beenden1Click();
  void SLKupdate1Click();
  void SicherungenClick();
  void LadenClick() { ladeAnordnung(1); }
  void Laden2Click() { ladeAnordnung(2); }
  void SpeichernClick() { speichereAnordnung(1); }
  void Speichern2Click() { speichereAnordnung(2); }
  void WindowCascadeItemClick();
  void WindowTileItemClick();
  void WindowMinimizeItemClick();
  void WindowArrangeItemClick();
  void groesserClick();
  void UebersichtClick();  // "Fenster" -> "Übersicht" (uebersicht/lxuebersicht.cpp)
  void Beleg1Click();  // "&Beleg": the document of the journal window's current line
  void Hilfethemen1Click();
  void DokuClick();
  void HomepageClick();
  void FragenClick();
  void HelpAboutItemClick();
  void LxInfoClick();
  void UpdateMenuItems();
  // "Bankauszug importieren …" (bankimport/lxbankimport.cpp): the file chosen in bankdateiWahl
  // (empty function: the file dialog; empty text: cancelled).
  void BankimportClick();
  std::function<QString()> bankdateiWahl;
  // Ends the program without the closing question (after a new year or a conversion).
  void beendeOhneFrage();

  // What a menu entry's function gets: the workplace, the conversation and the services of the
  // booking and chart windows as they exist at this moment.
  lxq::Menueumfeld menueumfeld();

  // Menu entries by their handler's name (for the windows of other units and for tests).
  QAction* aktion(const QString& name) const;

 protected:
  void closeEvent(QCloseEvent* e) override;  // FormClose

 private:
  void sichereBeimEnde();
  void baueMenue();
  void fensterlisteZeigen();
  // A menu entry that runs a handler of the main window, a function of a feature's unit
  // (lxq::Menueumfeld) or a call of the wiring.
  QAction* eintrag(QMenu* m, const QString& name, const QString& text, const QString& hinweis,
                   void (T_Talpo::*handler)());
  QAction* eintrag(QMenu* m, const QString& name, const QString& text, const QString& hinweis, lxq::Menuefunktion f);
  QAction* eintrag(QMenu* m, const QString& name, const QString& text, const QString& hinweis,
                   std::function<void()> f);
  // A child window made at the first call with the frame, the workplace and the views, then
  // brought to the front.
  template <class Fenster>
  void zeigeEinmal(const QString& komponente);

  std::filesystem::path verzeichnis_;
  lx::Rueckfrage& r_;
  lxq::Schale& schale_;
  lx::Startergebnis start_;
  std::unique_ptr<lx::Arbeitsplatz> ap_;
  QMdiArea* mdi_;
  std::unique_ptr<lxq::Fensterrahmen> rahmen_;
  QMenu* fenstermenue_ = nullptr;
  QList<QAction*> fensterliste_;
  bool beendet_ = false;
  // The booking and chart windows made by erzeugeKindfenster, as services for the menu entries.
  QPointer<T_Buchen> buchen_;
  QPointer<T_Kontoplan> kontoplan_;
  bool ohneFrage_ = false;
  std::unique_ptr<lxq::Hilfe> hilfe_;
};

extern T_Talpo* _Talpo;

namespace lxq {
// The main window's views (tests reach them so).
inline Ansichtenhalter& ansichtenhalter(T_Talpo& talpo) { return talpo.ansichtenhalter(); }
lx::Ansichten& ansichten(T_Talpo& talpo);
}  // namespace lxq
