// Small helpers of the window units: hints with a short and a long part, upper-case edits,
// texts between the core (UTF-8 std::string) and Qt, and Qt's own German texts.
#pragma once

#include <QPixmap>
#include <QString>
#include <string>
#include <string_view>

class QAction;
class QApplication;
class QLineEdit;
class QTableView;
class QWidget;

namespace lxq {

inline QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string s(const QString& t) { return t.toStdString(); }

// "short|long": the short part becomes the tool tip, the long part the text of the status line.
// A hint without "|" is both.
void setzeHinweis(QWidget* w, const QString& hinweis);
void setzeHinweis(QAction* a, const QString& hinweis);

// Every character typed or set is turned to upper case; at most laenge characters (0: any).
void grossEingabe(QLineEdit* e, int laenge = 0);

// The text column of a grid takes the width that the grid has beyond its other columns, so that
// a wider window shows more of the texts; it never gets narrower than its width when called.
void textspalteFuellt(QTableView* raster, int spalte);

// The yellow LX logo: the program's window icon and the picture of the info window.
QPixmap logo();

// Loads Qt's German translation (buttons "&Ja", "&Nein", "Abbrechen"); false when missing.
bool ladeQtUebersetzung(QApplication& app);

}  // namespace lxq
