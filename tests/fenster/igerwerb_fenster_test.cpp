// The main window's acquisitions report: the periods follow the settings window's tick box as
// it stands, not the settings file; the report is saved, announced and printed.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "app/lxinit.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/text.h"
#include "fenstertest.h"
#include "report/berichtsseite.h"
#include "report/lxdruck.h"
#include "reports/igerwerb.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;
using Art = SkriptRueckfrage::Eintrag::Art;

TEST(IgErwerbFenster, MonateNachDemHakenImEinstellungsfenster) {
  Fensterumgebung u;
  ASSERT_FALSE(monatsberechnung(IniDatei(u.dir)));
  _init->monatsberechnung->setChecked(true);
  u.talpo->aktion("IGErwerb1")->trigger();

  const std::string text = textAusDatei(leseDatei(u.dir.pfad() / kIgErwerbDatei));
  for (int m = 1; m <= 12; ++m)
    EXPECT_NE(text.find("\r\n          Monat " + std::to_string(m) + "\r\n"), std::string::npos) << m;
  EXPECT_EQ(text.rfind("          Buchhaltung 2026 Muster Handel e.U.", 0), 0u) << text;
  const std::vector<std::string> meldungen = u.r.texte(Art::Meldung);
  ASSERT_FALSE(meldungen.empty());
  EXPECT_EQ(meldungen[0], kIgErwerbMeldung);
  if (QPrinterInfo::defaultPrinter().isNull()) {
    // Named by report and year: "UST Voranmeldung.pdf" differed from the VAT closing's
    // "Ust Voranmeldung.pdf" only by case, and one replaced the other on many a disk.
    EXPECT_EQ(meldungen, (std::vector<std::string>{kIgErwerbMeldung,
                                                   "Kein Drucker eingerichtet: \"UST Voranmeldung\" steht in der "
                                                   "Datei \"IG-Erwerb 2026.pdf\" im Arbeitsverzeichnis."}));
    EXPECT_EQ(leseDatei(u.dir.pfad() / "IG-Erwerb 2026.pdf").substr(0, 5), "%PDF-");
  }
}

// The report page has no page set-up: on an A4 sheet its lines (the 101 characters of the
// rule the widest) print in full size; on a narrower sheet the page is drawn smaller rather
// than a line being cut.
TEST(IgErwerbFenster, KeineZeileAbgeschnitten) {
  Fensterumgebung u;
  u.talpo->aktion("IGErwerb1")->trigger();
  lx::Berichtsseite seite = igErwerbSeite();
  const std::string text = textAusDatei(leseDatei(u.dir.pfad() / kIgErwerbDatei));
  for (size_t i = 0, ende; (ende = text.find("\r\n", i)) != std::string::npos; i = ende + 2)
    seite.zeile(text.substr(i, ende - i));
  ASSERT_GT(seite.zeilen().size(), 30u);
  for (const auto& [format, voll] : {std::pair{QPageSize::A4, true}, std::pair{QPageSize::A6, false}}) {
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setPageSize(QPageSize(format));
    const int breite = p.pageLayout().paintRectPixels(p.resolution()).width();
    const double m = lxq::massstab(p, seite, breite);
    EXPECT_EQ(m == 1.0, voll) << m;
    const QFontMetrics f(lxq::festbreitenSchrift("Courier New", 9, true), &p);
    EXPECT_LE(f.horizontalAdvance(QString(10, ' ') + QString(91, '=')) * m, breite);
  }
}

}  // namespace
}  // namespace lx::test
