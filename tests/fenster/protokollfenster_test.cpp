// The change-log window: filters typed as a person types them, the check and the print.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "data/buecher.h"
#include "fenstertest.h"
#include "protokoll/lxprotokoll.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;
using Art = SkriptRueckfrage::Eintrag::Art;

// Tests the change-log window by driving it as a user would. tippe empties a filter field, types
// the text and presses Return, then waits so the window can refilter its table. The test renames
// two accounts so the log gains two entries, narrows the table by operation and then by account,
// and checks that an impossible date is reported without changing the rows. It then runs the log
// check and the print.
void tippe(QLineEdit* feld, const QString& text) {
  feld->setFocus();
  feld->selectAll();
  QTest::keyClick(feld, Qt::Key_Delete);
  QTest::keyClicks(feld, text);
  QTest::keyClick(feld, Qt::Key_Return);
  warte();
}

TEST(Protokollfenster, FilterPruefenUndDrucken) {
  Fensterumgebung u(false);
  Buecher& b = u.talpo->buecher();
  // Each rename is confirmed in its own transaction, giving one log entry per account, with 7200
  // last.
  for (const char* knr : {"2800", "7200"}) {
    Buecher::Transaktion t(b);
    Konto k = *b.kontenplan().finde(knr);
    k.Name += " (neu)";
    b.kontenplan().aendern(knr, k);
    t.bestaetige();
  }
  T_Protokoll fenster(b, "Muster", u.r, u.talpo.get());
  fenster.show();
  warte();
  const int alle = fenster.tabelle()->rowCount();
  ASSERT_GE(alle, 3);  // the state the log began with and the two changes
  EXPECT_EQ(fenster.tabelle()->item(alle - 1, 2)->text(), QStringLiteral("Konto geändert"));
  EXPECT_EQ(fenster.tabelle()->item(alle - 1, 3)->text(), QStringLiteral("7200"));

  // The lower-case "konto" still leaves both "Konto geändert" rows: 2 rows.
  tippe(fenster.vorgang(), QStringLiteral("konto"));
  EXPECT_EQ(fenster.tabelle()->rowCount(), 2);
  // The account filter narrows the operation filter's two rows to one, so the filters combine.
  tippe(fenster.konto(), QStringLiteral("2800"));
  ASSERT_EQ(fenster.tabelle()->rowCount(), 1);
  EXPECT_TRUE(fenster.tabelle()->item(0, 5)->text().contains(QStringLiteral("Name=Bank (neu)")))
      << fenster.tabelle()->item(0, 5)->text().toStdString();
  fenster.resize(1000, 400);
  fenster.grab().save(QString::fromStdString((fs::temp_directory_path() / "lx-protokollfenster.png").string()));

  // A date that is none is said, and the table stays as it was.
  tippe(fenster.von(), QStringLiteral("31.02.2026"));
  ASSERT_EQ(u.r.texte(Art::Meldung).size(), 1u);
  EXPECT_EQ(u.r.texte(Art::Meldung)[0], "Bitte das Datum \"von\" als TT.MM.JJJJ eingeben.");
  EXPECT_EQ(fenster.tabelle()->rowCount(), 1);
  // The from-field is emptied again, so the check and the print run with no date filter.
  tippe(fenster.von(), QStringLiteral(""));

  fenster.pruefenClick();
  ASSERT_EQ(u.r.texte(Art::Meldung).size(), 2u);
  EXPECT_TRUE(u.r.texte(Art::Meldung)[1].starts_with("Änderungsprotokoll in Ordnung: ")) << u.r.texte(Art::Meldung)[1];

  fenster.druckenClick();
  bool pdf = false;
  // Any .pdf file in the working folder counts as the print's output.
  for (const auto& e : fs::directory_iterator(u.dir.pfad())) pdf |= e.path().extension() == ".pdf";
  EXPECT_TRUE(pdf);
}

}  // namespace
}  // namespace lx::test
