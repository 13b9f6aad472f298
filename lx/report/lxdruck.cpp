#include "report/lxdruck.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QFontInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/lxhilfen.h"
#include "data/dateien.h"
#include "report/berichtsziel.h"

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

// The width of a line without the blanks at its end, which print nothing.
int zeilenbreite(const QFontMetrics& m, const std::string& text) {
  const size_t ende = text.find_last_not_of(' ');
  return ende == std::string::npos ? 0 : m.horizontalAdvance(q(text.substr(0, ende + 1)));
}

double massstab(Schriften& schriften, const lx::Berichtsseite& seite, int breite) {
  int breitesteZeile = 0;
  seite.durchlaufe([&](const lx::Berichtszeile& z) {
    // The title in its large size does not make the whole page small; it is fitted on its own.
    if (z.format.groesse >= lx::Berichtsseite::kTitelGroesse) return;
    breitesteZeile = std::max(breitesteZeile, zeilenbreite(schriften.fuer(z.format).masse, z.text));
  });
  return breitesteZeile > breite && breite > 0 ? static_cast<double>(breite) / breitesteZeile : 1.0;
}

}  // namespace

double massstab(const QPaintDevice& geraet, const lx::Berichtsseite& seite, int breite) {
  Schriften schriften(q(seite.schrift()), geraet);
  return massstab(schriften, seite, breite);
}

QRect richteEin(QPrinter& drucker, const lx::Berichtsseite& seite) {
  drucker.setDocName(q(seite.jobTitel()));
  if (const auto& a = seite.ausrichtung()) {
    drucker.setFullPage(true);
    drucker.setPageOrientation(*a == lx::Ausrichtung::Querformat ? QPageLayout::Landscape : QPageLayout::Portrait);
    const int dpi = drucker.resolution();
    const QRect blatt = drucker.pageLayout().fullRectPixels(dpi);
    const lx::Seitenrechteck r = lx::seitenrechteck(*a, drucker.logicalDpiX(), drucker.logicalDpiY(), blatt.width(),
                                                    blatt.height());
    return QRect(QPoint(r.links, r.oben), QPoint(r.rechts - 1, r.unten - 1));
  }
  // A page that never set itself up prints on the whole printable area.
  drucker.setFullPage(false);
  return QRect(QPoint(0, 0), drucker.pageLayout().paintRectPixels(drucker.resolution()).size());
}

void zeichne(QPainter& p, const QPaintDevice& geraet, QRect flaeche, const lx::Berichtsseite& seite,
             const std::function<void()>& neuesBlatt) {
  Schriften schriften(q(seite.schrift()), geraet);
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
    const QFontMetrics& fm = s.masse;
    if (y + fm.height() > flaeche.bottom() + 1 && y > flaeche.top()) {
      neuesBlatt();
      y = flaeche.top();
    }
    p.setFont(s.schrift);
    p.setPen(QColor(z.format.farbe.rot, z.format.farbe.gruen, z.format.farbe.blau));
    // No wrapping: the scale above keeps every line inside the rectangle; a title that is
    // wider still (a long client name) is drawn smaller on its own.
    const int breite = zeilenbreite(fm, z.text);
    if (breite > flaeche.width()) {
      const double e = static_cast<double>(flaeche.width()) / breite;
      p.save();
      p.translate(flaeche.left(), y);
      p.scale(e, e);
      p.translate(-flaeche.left(), -y);
      p.drawText(QRect(flaeche.left(), y, 1 << 20, fm.height()), Qt::TextSingleLine | Qt::TextExpandTabs, q(z.text));
      p.restore();
    } else {
      p.drawText(QRect(flaeche.left(), y, 1 << 20, fm.height()), Qt::TextSingleLine | Qt::TextExpandTabs, q(z.text));
    }
    y += fm.lineSpacing();
  });
}

bool druckeAuf(QPrinter& drucker, const lx::Berichtsseite& seite) {
  const QRect flaeche = richteEin(drucker, seite);
  QPainter p;
  if (!p.begin(&drucker)) return false;
  zeichne(p, drucker, flaeche, seite, [&] { drucker.newPage(); });
  return p.end();
}

fs::path pdfDatei(const fs::path& verzeichnis, const lx::Berichtsseite& seite) {
  std::string name = !seite.dateiname().empty() ? seite.dateiname()
                     : seite.jobTitel().empty()   ? "Talpo-Druck"
                                                  : seite.jobTitel();
  for (char& c : name)
    if (c == '/' || c == '\\') c = '-';
  return verzeichnis / (name + ".pdf");
}

bool schreibePdf(const std::function<bool(QPrinter&)>& male, const fs::path& datei) {
  const fs::path neu = datei.string() + ".neu";
  int fd = -1;
  try {
    fd = lx::legeNeueDateiAn(neu, datei);
  } catch (const lx::Fehler&) {
    return false;
  }
  QPrinter drucker(QPrinter::HighResolution);
  drucker.setOutputFormat(QPrinter::PdfFormat);
  drucker.setPageSize(QPageSize(QPageSize::A4));
  // Qt opens the file by its name; the name of the open descriptor reaches exactly the file
  // made above, whatever has happened to its name meanwhile.
  const std::string ueberDeskriptor = "/proc/self/fd/" + std::to_string(fd);
  drucker.setOutputFileName(q(::access(ueberDeskriptor.c_str(), W_OK) == 0 ? ueberDeskriptor : neu.string()));
  drucker.setOutputFormat(QPrinter::PdfFormat);
  bool gut = male(drucker);
  gut = ::fsync(fd) == 0 && gut;
  gut = ::close(fd) == 0 && gut;
  if (gut && std::rename(neu.c_str(), datei.c_str()) == 0) {
    lx::synchronisiereVerzeichnis(datei.parent_path());
    return true;
  }
  ::unlink(neu.c_str());
  return false;
}

bool schreibePdf(const lx::Berichtsseite& seite, const fs::path& datei) {
  return schreibePdf([&](QPrinter& d) { return druckeAuf(d, seite); }, datei);
}

namespace {

// dateiname: the PDF's name when it differs from the job title (a report named by its period).
bool druckeBenannt(const std::string& jobTitel, const std::string& dateiname,
                   const std::function<bool(QPrinter&)>& male, const fs::path& verzeichnis, lx::Rueckfrage& r) {
  if (QPrinterInfo::defaultPrinter().isNull()) {
    lx::Berichtsseite benannt("", 10);
    benannt.setzeJobTitel(jobTitel);
    benannt.setzeDateiname(dateiname);
    const fs::path datei = pdfDatei(verzeichnis, benannt);
    try {
      lx::pruefeBerichtsziel(verzeichnis, datei);
    } catch (const lx::Fehler& f) {
      r.meldung(std::string(f.what()) + " \"" + jobTitel + "\" ist nicht gedruckt.");
      return false;
    }
    if (!schreibePdf(male, fs::absolute(datei))) {
      r.meldung("Die Datei \"" + datei.filename().string() + "\" kann nicht geschrieben werden; \"" + jobTitel +
                "\" ist nicht gedruckt.");
      return false;
    }
    r.meldung("Kein Drucker eingerichtet: \"" + jobTitel + "\" steht in der Datei \"" + datei.filename().string() +
              "\" im Arbeitsverzeichnis.");
    return true;
  }
  QPrinter drucker(QPrinter::HighResolution);
  if (!male(drucker)) {
    r.meldung("Der Drucker meldet einen Fehler; \"" + jobTitel + "\" ist nicht gedruckt.");
    return false;
  }
  return true;
}

}  // namespace

bool drucke(const lx::Berichtsseite& seite, const fs::path& verzeichnis, lx::Rueckfrage& r) {
  return druckeBenannt(seite.jobTitel(), seite.dateiname(), [&](QPrinter& d) { return druckeAuf(d, seite); },
                       verzeichnis, r);
}

bool drucke(const std::string& jobTitel, const std::function<bool(QPrinter&)>& male, const fs::path& verzeichnis,
            lx::Rueckfrage& r) {
  return druckeBenannt(jobTitel, "", male, verzeichnis, r);
}

}  // namespace lxq
