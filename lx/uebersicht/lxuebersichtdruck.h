// The overview's pictures: the five charts made from the one overview value, each with the
// figures that stand under it and the report they come from; the window shows them, the print
// and "lxcli uebersicht --pdf" paint them on an A4 page in landscape as vector graphics.
#pragma once

#include <QString>
#include <array>
#include <filesystem>

#include "app/rueckfrage.h"
#include "uebersicht/uebersicht.h"

class QPrinter;
QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace lxq {

enum class Diagrammart { Ergebnis, Ust, Geld, Ausgaben, Einnahmen };
inline constexpr std::array kDiagramme{Diagrammart::Ergebnis, Diagrammart::Ust, Diagrammart::Geld,
                                       Diagrammart::Ausgaben, Diagrammart::Einnahmen};

// A new chart (the caller owns it). Its series are made in this order, so that the window can
// connect their clicks: Ergebnis: bars (income, expenses), line (cumulated profit); Ust: bars
// (output tax, input tax, liability); Geld: one line per bank and cash account; Ausgaben,
// Einnahmen: horizontal bars, the largest at the top.
QChart* baueDiagramm(const lx::Uebersicht& u, Diagrammart art);
// The figures under a chart, with the report each comes from.
QString zahlenText(const lx::Uebersicht& u, Diagrammart art);
// "Muster Handel e.U.  -  Übersicht 2026" and the chosen company codes.
QString titelText(const lx::Uebersicht& u);
// The print job and the PDF name where no printer is installed.
inline constexpr const char* kUebersichtJob = "Talpo-Übersicht";

// Paints the page on the printer: A4 landscape, title, the five charts with their figures.
bool druckeUebersichtAuf(QPrinter& drucker, const lx::Uebersicht& u);
// The page as a PDF file (lxcli); false when it cannot be written.
bool schreibeUebersichtPdf(const lx::Uebersicht& u, const std::filesystem::path& datei);
// The print path of the windows: the default printer, without one a PDF in verzeichnis.
bool druckeUebersicht(const lx::Uebersicht& u, const std::filesystem::path& verzeichnis, lx::Rueckfrage& r);

}  // namespace lxq
