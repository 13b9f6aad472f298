#include "report/lxdruck.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QFontInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "app/lxhilfen.h"

namespace lxq {
namespace fs = std::filesystem;

QFont festbreitenSchrift(const QString& familie, int punkte, bool fett) {
  QFont f(familie);
  f.setStyleHint(QFont::TypeWriter);
  if (!QFontInfo(f).fixedPitch()) {
    f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const char* ersatz : {"Liberation Mono", "DejaVu Sans Mono"}) {
      QFont e{QString::fromLatin1(ersatz)};
      if (QFontInfo(e).fixedPitch() && QFontInfo(e).family() == QString::fromLatin1(ersatz)) {
        f = e;
        break;
      }
    }
  }
  f.setPointSize(punkte);
  f.setBold(fett);
  return f;
}

namespace {

// The font and its measures for each size and weight of a page, looked up once: a year's
// print has hundreds of thousands of lines in two or three formats.
class Schriften {
 public:
  Schriften(const QString& familie, const QPaintDevice& geraet) : familie_(familie), geraet_(geraet) {}
  struct Eintrag {
    QFont schrift;
    QFontMetrics masse;
  };
  const Eintrag& fuer(const lx::Zeichenformat& f) {
    const auto schluessel = std::make_pair(f.groesse, f.fett);
    auto it = eintraege_.find(schluessel);
    if (it == eintraege_.end()) {
      QFont schrift = festbreitenSchrift(familie_, f.groesse, f.fett);
      QFontMetrics masse(schrift, const_cast<QPaintDevice*>(&geraet_));
      it = eintraege_.emplace(schluessel, Eintrag{std::move(schrift), std::move(masse)}).first;
    }
    return it->second;
  }

 private:
  QString familie_;
  const QPaintDevice& geraet_;
  std::map<std::pair<int, bool>, Eintrag> eintraege_;
};

double massstab(Schriften& schriften, const lx::Berichtsseite& seite, int breite) {
  int breitesteZeile = 0;
  seite.durchlaufe([&](const lx::Berichtszeile& z) {
    // Blanks at the end print nothing.
    const size_t ende = z.text.find_last_not_of(' ');
    if (ende == std::string::npos) return;
    const QFontMetrics& m = schriften.fuer(z.format).masse;
    breitesteZeile = std::max(breitesteZeile, m.horizontalAdvance(q(z.text.substr(0, ende + 1))));
  });
  return breitesteZeile > breite && breite > 0 ? static_cast<double>(breite) / breitesteZeile : 1.0;
}

}  // namespace

double massstab(const QPaintDevice& geraet, const lx::Berichtsseite& seite, int breite) {
  Schriften schriften(q(seite.schrift()), geraet);
  return massstab(schriften, seite, breite);
}

bool druckeAuf(QPrinter& drucker, const lx::Berichtsseite& seite) {
  drucker.setDocName(q(seite.jobTitel()));
  QRect flaeche;
  if (const auto& a = seite.ausrichtung()) {
    drucker.setFullPage(true);
    drucker.setPageOrientation(*a == lx::Ausrichtung::Querformat ? QPageLayout::Landscape : QPageLayout::Portrait);
    const int dpi = drucker.resolution();
    const QRect blatt = drucker.pageLayout().fullRectPixels(dpi);
    const lx::Seitenrechteck r = lx::seitenrechteck(*a, drucker.logicalDpiX(), drucker.logicalDpiY(), blatt.width(),
                                                    blatt.height());
    flaeche = QRect(QPoint(r.links, r.oben), QPoint(r.rechts - 1, r.unten - 1));
  } else {
    // A page that never set itself up prints on the whole printable area.
    drucker.setFullPage(false);
    flaeche = QRect(QPoint(0, 0), drucker.pageLayout().paintRectPixels(drucker.resolution()).size());
  }
  QPainter p;
  if (!p.begin(&drucker)) return false;
  Schriften schriften(q(seite.schrift()), drucker);
  // A line wider than the rectangle makes the whole page smaller instead of being cut.
  const double m = massstab(schriften, seite, flaeche.width());
  if (m < 1.0) {
    p.scale(m, m);
    flaeche = QRect(static_cast<int>(flaeche.left() / m), static_cast<int>(flaeche.top() / m),
                    static_cast<int>(flaeche.width() / m), static_cast<int>(flaeche.height() / m));
  }
  p.setClipRect(flaeche);
  int y = flaeche.top();
  seite.durchlaufe([&](const lx::Berichtszeile& z) {
    const Schriften::Eintrag& s = schriften.fuer(z.format);
    const QFontMetrics& m = s.masse;
    if (y + m.height() > flaeche.bottom() + 1 && y > flaeche.top()) {
      drucker.newPage();
      y = flaeche.top();
    }
    p.setFont(s.schrift);
    p.setPen(QColor(z.format.farbe.rot, z.format.farbe.gruen, z.format.farbe.blau));
    // No wrapping: the scale above keeps every line inside the rectangle.
    p.drawText(QRect(flaeche.left(), y, 1 << 20, m.height()), Qt::TextSingleLine | Qt::TextExpandTabs, q(z.text));
    y += m.lineSpacing();
  });
  return p.end();
}

fs::path pdfDatei(const fs::path& verzeichnis, const lx::Berichtsseite& seite) {
  std::string name = seite.jobTitel().empty() ? "Talpo-Druck" : seite.jobTitel();
  for (char& c : name)
    if (c == '/' || c == '\\') c = '-';
  return verzeichnis / (name + ".pdf");
}

bool drucke(const lx::Berichtsseite& seite, const fs::path& verzeichnis, lx::Rueckfrage& r) {
  const bool ohneDrucker = QPrinterInfo::defaultPrinter().isNull();
  QPrinter drucker(QPrinter::HighResolution);
  fs::path datei;
  if (ohneDrucker) {
    datei = pdfDatei(verzeichnis, seite);
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setPageSize(QPageSize(QPageSize::A4));
    drucker.setOutputFileName(q(fs::absolute(datei).string()));
  }
  if (!druckeAuf(drucker, seite)) {
    r.meldung(ohneDrucker ? "Die Datei \"" + datei.filename().string() + "\" kann nicht geschrieben werden; \"" +
                                seite.jobTitel() + "\" ist nicht gedruckt."
                          : "Der Drucker meldet einen Fehler; \"" + seite.jobTitel() + "\" ist nicht gedruckt.");
    return false;
  }
  if (ohneDrucker)
    r.meldung("Kein Drucker eingerichtet: \"" + seite.jobTitel() + "\" steht in der Datei \"" +
              datei.filename().string() + "\" im Arbeitsverzeichnis.");
  return true;
}

}  // namespace lxq
