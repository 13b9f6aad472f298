// Putting a report page on paper: the default printer, or, on a machine without a printer, a
// PDF file in the working directory named after the print job.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <filesystem>
#include <functional>

#include "app/rueckfrage.h"
#include "report/berichtsseite.h"

class QPaintDevice;
class QPainter;
class QPrinter;

namespace lxq {

// The page's font in the given size: "Courier New", or a fixed-pitch font of the same widths
// where it is missing (Liberation Mono, then DejaVu Sans Mono, then the system's fixed font).
QFont festbreitenSchrift(const QString& familie, int punkte, bool fett = false);

// The factor (at most 1) by which the page is drawn smaller so that its widest line, without
// the blanks at its end, fits into breite pixels of the device. The title line in its large
// size does not count: where it is wider still, it alone is drawn smaller (zeichne), so that a
// long client name does not shrink the whole list.
double massstab(const QPaintDevice& geraet, const lx::Berichtsseite& seite, int breite);

// Sets the printer up for the page (job title, orientation) and returns the page rectangle in
// printer pixels: the report's margins, or the printable area for a page that never set itself up.
QRect richteEin(QPrinter& drucker, const lx::Berichtsseite& seite);

// Paints the page into flaeche of the painter's device: lines that do not fit below each other
// go on a new sheet (neuesBlatt), and a page whose widest line does not fit across is drawn
// smaller (massstab). druckeAuf() paints with it, and so can a test on a device of its own.
void zeichne(QPainter& p, const QPaintDevice& geraet, QRect flaeche, const lx::Berichtsseite& seite,
             const std::function<void()>& neuesBlatt);

// Paints the page on the printer as one job: orientation and page rectangle from the page and
// the printer's resolution, lines that do not fit on a sheet continue on the next one, and a page
// whose widest line does not fit across is drawn smaller (massstab).
// False when the printer cannot start.
bool druckeAuf(QPrinter& drucker, const lx::Berichtsseite& seite);

// Writes the page as a PDF file: into a new file of our own beside it ("name.neu", made without
// following a link), which takes the file's place only when it is complete. False when it
// cannot be written; the file is then as it was.
bool schreibePdf(const lx::Berichtsseite& seite, const std::filesystem::path& datei);
// The same for a page that paints itself on the printer it is given.
bool schreibePdf(const std::function<bool(QPrinter&)>& male, const std::filesystem::path& datei);

// The file the page is written to where no printer is installed: the page's file name, else its
// job title, + ".pdf".
std::filesystem::path pdfDatei(const std::filesystem::path& verzeichnis, const lx::Berichtsseite& seite);

// Prints on the default printer; without one writes pdfDatei() and names it through r (a name
// that would replace a file of the books is refused with a message). A printer that fails is
// told through r as well; the page stays as it is.
bool drucke(const lx::Berichtsseite& seite, const std::filesystem::path& verzeichnis, lx::Rueckfrage& r);

// The same way for a page that paints itself (male sets the printer up and paints; false when
// the painter cannot start): the default printer, or jobTitel + ".pdf" in verzeichnis.
bool drucke(const std::string& jobTitel, const std::function<bool(QPrinter&)>& male,
            const std::filesystem::path& verzeichnis, lx::Rueckfrage& r);

}  // namespace lxq
