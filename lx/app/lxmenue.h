// The main menu's entries as functions: an entry is its object name (tests and the window's
// own code find it by that), its text with the accelerator, its hint and what it runs. A
// feature's unit defines the function of its entry with what the main menu hands every entry
// (Menueumfeld); the main window only lists the entry at its place in the menu.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>

class QAction;
class QMenu;
class QWidget;
namespace lx {
class Arbeitsplatz;
struct Rueckfrage;
}  // namespace lx

namespace lxq {

class Ansichtenhalter;
struct Buchungseingabe;
struct Kontoplanbearbeitung;
struct Schale;

// What a menu entry's function may use of the program. Made anew for each call, so that the
// booking and chart windows' services name the windows that exist at that moment (null while a
// window does not).
struct Menueumfeld {
  QWidget* eltern;  // parent of the entry's dialogs
  lx::Arbeitsplatz& ap;
  lx::Rueckfrage& r;
  const std::filesystem::path& verzeichnis;
  Schale& schale;
  Buchungseingabe* buchung;
  Kontoplanbearbeitung* kontoplan;
  // The journal, ledger and chart views shared by their windows (made at the first call).
  std::function<Ansichtenhalter&()> ansichten;
  // Ends the program without the closing question (after a new year or a conversion).
  std::function<void()> beendeOhneFrage;
};

// A menu entry's function.
using Menuefunktion = void (*)(const Menueumfeld&);

// Appends an entry to menue: triggering it runs aktion. hinweis as lxq::setzeHinweis takes it
// ("short|long" or one text; empty: none).
QAction* fuegeMenueEintragHinzu(QMenu* menue, const QString& name, const QString& text, const QString& hinweis,
                                std::function<void()> aktion);

}  // namespace lxq
