/*
 * Prints a report page through the printing layer and checks the results: a fixed-pitch font, a
 * PDF written through a QPrinter that takes the page's orientation and job title, a fallback PDF
 * in the working directory when no default printer is set up, and a refusal to write through
 * symbolic links planted under the PDF's names. testbericht builds the page that most tests print.
 * Tests that depend on the fallback PDF skip or stop early when the machine has a default printer.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QFontInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include "data/dateien.h"
#include "hilfen/tempverzeichnis.h"
#include "report/lxdruck.h"
#include "report/zeilenformat.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;
using Art = SkriptRueckfrage::Eintrag::Art;

Berichtsseite testbericht() {
  Berichtsseite s("Courier New", 9);
  // SeiteAlsPdf reads this landscape setting back from the printer's page layout.
  s.einrichten(Ausrichtung::Querformat);
  // The job title becomes the printer's document name and, without a printer, the name of the
  // fallback PDF.
  s.setzeJobTitel("Talpo-Konto-Druck");
  s.titelzeile("Muster Handel e.U.", "   -   KONTEN");
  s.setzeGroesse(10);
  s.setzeFett(true);
  s.zeile("2800 Bank");
  s.setzeFett(false);
  s.setzeFarbe(kGrau);
  s.setzeGroesse(9);
  s.zeile(formatZeile("%-10.10s %-30.30s %12s", {"Datum", "Text", "Betrag"}));
  s.setzeFarbe(kSchwarz);
  // The %-30.30s field cuts the long booking text to its first 30 characters. The -123456 cents
  // are an amount of -1234.56.
  s.zeile(formatZeile("%-10.10s %-30.30s %12.2n", {"02.01.2026", "Büromaterial, Papier und Tinte für den Drucker",
                                                  Betrag::ausCent(-123456)}));
  s.zeile(formatZeile("%-10.10s %-30.30s %12.2n", {"03.01.2026", "Miete", Betrag::ausCent(90000)}));
  s.zeile("");
  s.zeile("Konten gedruckt am 14.12.2026 um 08:15:00");
  return s;
}

TEST(Druck, SchriftMitGleichenBreiten) {
  const QFont f = lxq::festbreitenSchrift("Courier New", 9, true);
  // On failure the matched family is printed, because another font may stand in for Courier New.
  EXPECT_TRUE(QFontInfo(f).fixedPitch()) << QFontInfo(f).family().toStdString();
  EXPECT_EQ(f.pointSize(), 9);
  EXPECT_TRUE(f.bold());
}

TEST(Druck, SeiteAlsPdf) {
  TempVerzeichnis dir;
  const Berichtsseite s = testbericht();
  QPrinter p(QPrinter::HighResolution);
  p.setOutputFormat(QPrinter::PdfFormat);
  const fs::path datei = dir.pfad() / "seite.pdf";
  p.setOutputFileName(QString::fromStdString(datei.string()));
  ASSERT_TRUE(lxq::druckeAuf(p, s));
  EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(p.docName(), "Talpo-Konto-Druck");
  // Only the PDF header is checked, not what the sheet shows.
  EXPECT_EQ(leseDatei(datei).substr(0, 5), "%PDF-");

  // A page that never set itself up keeps the printer's orientation.
  Berichtsseite roh("Courier New", 9);
  roh.zeile("eine Zeile");
  QPrinter h(QPrinter::HighResolution);
  h.setOutputFormat(QPrinter::PdfFormat);
  h.setOutputFileName(QString::fromStdString((dir.pfad() / "roh.pdf").string()));
  h.setPageOrientation(QPageLayout::Portrait);
  ASSERT_TRUE(lxq::druckeAuf(h, roh));
  EXPECT_EQ(h.pageLayout().orientation(), QPageLayout::Portrait);
}

TEST(Druck, OhneDruckerEinePdfDateiImArbeitsverzeichnis) {
  // The fallback PDF is only expected when no default printer exists.
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "auf dieser Maschine ist ein Drucker eingerichtet";
  TempVerzeichnis dir;
  SkriptRueckfrage r;
  ASSERT_TRUE(lxq::drucke(testbericht(), dir, r));
  EXPECT_EQ(r.texte(Art::Meldung),
            std::vector<std::string>{"Kein Drucker eingerichtet: \"Talpo-Konto-Druck\" steht in der Datei "
                                     "\"Talpo-Konto-Druck.pdf\" im Arbeitsverzeichnis."});
  EXPECT_EQ(leseDatei(dir.pfad() / "Talpo-Konto-Druck.pdf").substr(0, 5), "%PDF-");

  // A file that cannot be written is told, nothing else happens.
  Berichtsseite s = testbericht();
  // As the expected messages show, the slash becomes a dash in the file name.
  s.setzeJobTitel("fehlt/Talpo");
  SkriptRueckfrage r2;
  fs::create_directory(dir.pfad() / "fehlt-Talpo.pdf");  // a directory in the file's place
  EXPECT_FALSE(lxq::drucke(s, dir, r2));
  EXPECT_EQ(r2.texte(Art::Meldung),
            std::vector<std::string>{"Die Datei \"fehlt-Talpo.pdf\" kann nicht geschrieben werden; \"fehlt/Talpo\" "
                                     "ist nicht gedruckt."});
}

// A link planted under the PDF's name or under its temporary name made the print write into the
// file it points to; under the name of the window's print job, it could reach a table.
TEST(Druck, PdfFolgtKeinemGepflanztenVerweis) {
  TempVerzeichnis dir, anderswo;
  const fs::path opfer = anderswo.pfad() / "opfer.txt";
  std::ofstream(opfer) << "unberuehrt";
  // The temporary name is the final name plus ".neu". A link there must not be written through.
  fs::create_symlink(opfer, dir.pfad() / "bericht.pdf.neu");
  fs::create_symlink(anderswo.pfad() / "neu.txt", dir.pfad() / "bericht.pdf");  // points nowhere yet
  ASSERT_TRUE(lxq::schreibePdf(testbericht(), dir.pfad() / "bericht.pdf"));
  EXPECT_EQ(leseDatei(opfer), "unberuehrt");
  EXPECT_FALSE(fs::exists(anderswo.pfad() / "neu.txt"));
  // symlink_status does not follow links, so a regular file here means the planted link was
  // replaced.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.pfad() / "bericht.pdf")));
  EXPECT_EQ(leseDatei(dir.pfad() / "bericht.pdf").substr(0, 5), "%PDF-");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.pfad() / "bericht.pdf.neu")));

  // The rest needs drucke to write its fallback PDF, which it only does without a default printer.
  if (!QPrinterInfo::defaultPrinter().isNull()) return;
  std::ofstream(dir.pfad() / "konten.DB") << "Tabelle";
  // A relative link under the job title's PDF name points at a file of the books. drucke must
  // refuse it and leave the table's content as it was.
  fs::create_symlink("konten.DB", dir.pfad() / "Talpo-Konto-Druck.pdf");
  SkriptRueckfrage r;
  EXPECT_FALSE(lxq::drucke(testbericht(), dir, r));
  ASSERT_EQ(r.texte(Art::Meldung).size(), 1u);
  EXPECT_NE(r.texte(Art::Meldung)[0].find("\"konten.DB\" ist eine Datei der Bücher"), std::string::npos);
  EXPECT_EQ(leseDatei(dir.pfad() / "konten.DB"), "Tabelle");
}

}  // namespace
}  // namespace lx::test
