// Every print of the program on paper: the pages of the widest and longest books are put into
// PDF files as the printer gets them, and painted once more, with the same renderer, on a device
// that records where each piece of text lands. Every piece must lie inside the page rectangle of
// its sheet, and together they must hold every character of the page's lines: no line is cut.
//   LX_DRUCKSEITEN=VERZEICHNIS keeps the PDF files and a picture of the first sheets there.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <climits>

#include "breitebuecher.h"
#include "data/passwort.h"
#include "hilfen/tempverzeichnis.h"
#include "report/lxdruck.h"
#include "reports/igerwerb.h"
#include "views/ansichten.h"
#include "views/kontoansicht.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;

struct Druck {
  std::string name;
  Berichtsseite seite;
};

// Every page that goes through the printing layer: the account prints, the journal in its modes,
// the chart prints and group sums, the VAT return and the acquisitions report.
std::vector<Druck> alleDrucke(const fs::path& dir, const Berichtsseite& ust) {
  IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  SkriptRueckfrage r;
  Ansichten a(b, dir, r);
  const Druckzeit z = festeDruckzeit();
  std::vector<Druck> d;
  d.push_back({"alle-konten", a.druckeAlleKonten(z)});
  d.push_back({"konten-ohne-b-und-k", a.druckeAlleKontenAusserBundK(z)});
  a.konto().setzeKontoWahl("2800GIROKO");
  d.push_back({"einzelkonto", a.druckeKonto(z)});
  for (int modus : {0, 1, 2, 40}) d.push_back({"journal-" + std::to_string(modus), a.druckeJournal(modus, z)});
  d.push_back({"kontoplan-0", a.druckeKontoplan(0, z).seite});
  d.push_back({"kontoplan-1", a.druckeKontoplan(1, z).seite});
  d.push_back({"gruppensummen", a.druckeGruppensummen(z)});
  d.push_back({"ust-voranmeldung", ust});
  Berichtsseite ig = igErwerbSeite();
  igErwerb(b.journal(), dir, false, ig, r);
  d.push_back({"ig-erwerb", ig});
  return d;
}

// A device of the printer's size and resolution that records the text painted on it.
class Aufzeichnung : public QPaintDevice {
 public:
  struct Stueck {
    int blatt;
    QRectF rechteck;  // device pixels
    QString text;
  };
  explicit Aufzeichnung(QPrinter& p) : dpi_(p.resolution()), groesse_(p.pageLayout().fullRectPixels(dpi_).size()) {
    maschine_.geraet = this;
  }
  QPaintEngine* paintEngine() const override { return &maschine_; }
  int blatt = 1;
  std::vector<Stueck> stuecke;

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return groesse_.width();
      case PdmHeight: return groesse_.height();
      case PdmWidthMM: return static_cast<int>(groesse_.width() * 25.4 / dpi_);
      case PdmHeightMM: return static_cast<int>(groesse_.height() * 25.4 / dpi_);
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return dpi_;
      case PdmNumColors: return INT_MAX;
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  struct Maschine : QPaintEngine {
    Maschine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    Aufzeichnung* geraet = nullptr;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF& p, const QTextItem& t) override {
      // Blanks at the end print nothing: the piece ends with its last character.
      QString text = t.text();
      while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
      const double breite = QFontMetricsF(t.font(), geraet).horizontalAdvance(text);
      const QRectF box(p.x(), p.y() - t.ascent(), breite, t.ascent() + t.descent());
      geraet->stuecke.push_back({geraet->blatt, painter()->combinedTransform().mapRect(box), t.text()});
    }
  };
  int dpi_;
  QSize groesse_;
  mutable Maschine maschine_;
};

QString ohneLeerraum(QString t) {
  t.remove(QRegularExpression(QStringLiteral("\\s")));
  return t;
}

// The first sheets of the page as pictures (100 pixels per inch), painted by the same renderer.
void speichereBilder(const Berichtsseite& s, QPrinter& p, const QRect& flaeche, const fs::path& ziel) {
  const double f = 100.0 / p.resolution();
  const QSize blatt = p.pageLayout().fullRectPixels(p.resolution()).size() * f;
  QImage bild(blatt, QImage::Format_RGB32);
  bild.setDotsPerMeterX(3937);
  bild.setDotsPerMeterY(3937);
  bild.fill(Qt::white);
  int nr = 1;
  const auto sichere = [&] {
    if (nr <= 2) bild.save(QString::fromStdString(ziel.string() + "-" + std::to_string(nr) + ".png"));
    ++nr;
    bild.fill(Qt::white);
  };
  const QRect r(QPoint(static_cast<int>(flaeche.left() * f), static_cast<int>(flaeche.top() * f)),
                QPoint(static_cast<int>(flaeche.right() * f), static_cast<int>(flaeche.bottom() * f)));
  {
    QPainter m(&bild);
    m.setPen(QColor(255, 200, 200));
    m.drawRect(r);  // the page rectangle, for the eye
    lxq::zeichne(m, bild, r, s, sichere);
  }
  sichere();
}

TEST(Druckseiten, KeineZeileLaeuftUeberDasBlatt) {
  TempVerzeichnis dir;
  const Berichtsseite ust = legeBreiteBuecherAn(dir);
  const QByteArray behalten = qgetenv("LX_DRUCKSEITEN");
  const std::vector<Druck> drucke = alleDrucke(dir, ust);
  ASSERT_EQ(drucke.size(), 12u);
  for (const Druck& d : drucke) {
    SCOPED_TRACE(d.name);
    const fs::path pdf = dir.pfad() / (d.name + ".pdf");
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setOutputFileName(QString::fromStdString(pdf.string()));
    ASSERT_TRUE(lxq::druckeAuf(p, d.seite));
    ASSERT_GT(fs::file_size(pdf), 1000u);

    const QRect flaeche = lxq::richteEin(p, d.seite);
    Aufzeichnung a(p);
    {
      QPainter m(&a);
      lxq::zeichne(m, a, flaeche, d.seite, [&] { ++a.blatt; });
    }
    const QRectF erlaubt = QRectF(flaeche).adjusted(-1, -1, 1, 1);
    QString gemalt, zeilen;
    for (const Aufzeichnung::Stueck& s : a.stuecke) {
      EXPECT_TRUE(erlaubt.contains(s.rechteck))
          << "Blatt " << s.blatt << ": \"" << s.text.toStdString() << "\" bei x " << s.rechteck.left() << " bis "
          << s.rechteck.right() << ", y " << s.rechteck.top() << " bis " << s.rechteck.bottom() << "; Rechteck x "
          << flaeche.left() << " bis " << flaeche.right() << ", y " << flaeche.top() << " bis " << flaeche.bottom();
      gemalt += s.text;
    }
    for (const Berichtszeile& z : d.seite.zeilen()) zeilen += QString::fromStdString(z.text);
    EXPECT_EQ(ohneLeerraum(gemalt).toStdString(), ohneLeerraum(zeilen).toStdString());
    // The long client name of the title made the whole chart print tiny (scale 0.55): only the
    // title is drawn smaller, the chart's lines keep their size (the widest, with a name of 60
    // characters, just fills the portrait sheet).
    if (d.name.starts_with("kontoplan") || d.name == "gruppensummen") {
      EXPECT_GT(lxq::massstab(p, d.seite, flaeche.width()), 0.99);
    }
    if (d.name == "journal-0" || d.name == "alle-konten") {
      EXPECT_GE(a.blatt, 2);  // long enough for several sheets
    }

    if (!behalten.isEmpty()) {
      const fs::path ziel = fs::path(behalten.toStdString()) / d.name;
      fs::copy_file(pdf, ziel.string() + ".pdf", fs::copy_options::overwrite_existing);
      speichereBilder(d.seite, p, flaeche, ziel);
    }
  }
}

}  // namespace
}  // namespace lx::test
