// The help window: the help file in a text browser beside its table of contents, with a search
// field. One window for the whole program; F1 opens it at the help context of the window (or
// control) that has the focus, "&Hilfethemen" at the contents.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>

#include <QPointer>

#include "app/rueckfrage.h"

class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;

class T_Hilfe : public QWidget {
  Q_OBJECT
 public:
  explicit T_Hilfe(QWidget* eltern = nullptr);

  // Loads the help file (again when it is another file than the one shown).
  void lade(const std::filesystem::path& datei);
  // Shows the section of the help context (0: the contents) and brings the window to the front.
  void zeige(int kontext);
  // Highlights every place of the word and moves to the next one after the cursor (from the
  // top again at the end); the number of places, 0 when the word is nowhere.
  int suche(const QString& wort);

  QTextBrowser* browser() const { return browser_; }
  QTreeWidget* inhalt() const { return inhalt_; }
  QLineEdit* suchfeld() const { return suchfeld_; }
  QLabel* suchergebnis() const { return ergebnis_; }

 private:
  void baueInhalt();
  void folgeInhalt();

  QTreeWidget* inhalt_;
  QTextBrowser* browser_;
  QLineEdit* suchfeld_;
  QLabel* ergebnis_;
  std::filesystem::path datei_;
};

namespace lxq {

// The program's one help window, created when first asked for. The help file is looked for
// beside the program and in the installed place; where it is missing the user is told where
// it was looked for.
class Hilfe {
 public:
  Hilfe(std::filesystem::path programmverzeichnis, lx::Rueckfrage& r, QWidget* eltern);
  ~Hilfe();
  Hilfe(const Hilfe&) = delete;
  Hilfe& operator=(const Hilfe&) = delete;

  // Opens the help at the section of the help context; false when the help file is missing.
  // While a modal dialog is open the help window belongs to it, so that it can be used beside
  // the dialog; it returns to its owner when the dialog closes.
  bool zeige(int kontext);
  T_Hilfe* fenster() const { return fenster_; }

  std::filesystem::path programmverzeichnis;

 private:
  lx::Rueckfrage& r_;
  QWidget* eltern_;
  QPointer<T_Hilfe> fenster_;
};

// The help context of a widget: its own property "hilfekontext", else that of the nearest
// parent that has one (a child window's number, a dialog's), else vorgabe.
int hilfekontext(const QWidget* w, int vorgabe);
void setzeHilfekontext(QWidget* w, int kontext);

// F1 anywhere in the program, also while a modal dialog is open: calls zeige with the widget
// that has the focus (or the active window). F1 in the help window itself is left alone.
void installiereHilfetaste(QObject* besitzer, std::function<void(QWidget* ziel)> zeige);

}  // namespace lxq
