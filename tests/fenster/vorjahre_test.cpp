/*
 * Tests the earlier-years window (T_alt) against books of the two years before this one. The
 * fixture writes those books into sibling directories named LX plus the year and copies the sample
 * books into the current year's directory. It then opens the main window, with or without its
 * child windows. The first test builds the window by hand and checks its size and the notice about
 * missing tables. The second builds the tables from the menu, hands an account over from the chart
 * window, and checks the yearly figures, the bar chart, the grid, the backward search and the
 * account filter.
 */
#include <gtest/gtest.h>

#include <QBarSet>
#include <QCheckBox>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "fenstertest.h"
#include "hilfen/jahresbuecher.h"
#include "maintenance/lxalt.h"
#include "maintenance/mehrjahr.h"
#include "views/kontoplanansicht.h"
#include "views/lxansichten.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;
using Art = SkriptRueckfrage::Eintrag::Art;

// The sample books as the working directory "LX" + this year, two earlier years beside it.
// Bank without X bookings: two years ago 100,00; last year 300,00 − 50,00.
struct Vorjahresumgebung {
  TempVerzeichnis wurzel;
  // The year comes from today's date, so directory names and expected labels move with the
  // calendar. arbeit is declared after jahr, so its initializer reads jahr already set; swapping
  // the two members would read it before it has a value.
  int jahr = Datum::heute().jahr();
  fs::path arbeit = wurzel.pfad() / ("LX" + std::to_string(jahr));
  SkriptRueckfrage r;
  AufzeichnendeSchale schale;
  std::unique_ptr<T_Talpo> talpo;

  explicit Vorjahresumgebung(bool mitKindern = true) {
    const std::string j1 = std::to_string(jahr - 1), j2 = std::to_string(jahr - 2);
    // Two years ago the bank holds an opening line of 500,00 and a tea sale of 100,00. The
    // window's 100,00 for that year shows that the EBK line is not counted.
    legeJahresbuecherAn(wurzel.pfad() / ("LX" + j2), {{"2800", "EBK", Betrag::ausCent(50000), "02.01." + j2, "Eröffnung"},
                                                      {"2800", "4000", Betrag::ausCent(10000), "10.02." + j2, "Erlös Tee"}});
    // Only the coffee sale and the rent touch the bank 2800; the 7300 trip goes against 2700. So
    // last year's bank figure is 300,00 − 50,00 = 250,00, and the grid gets one extra line once
    // the account filter is off.
    legeJahresbuecherAn(wurzel.pfad() / ("LX" + j1), {{"2800", "4000", Betrag::ausCent(30000), "05.05." + j1, "Erlös Kaffee"},
                                                      {"7200", "2800", Betrag::ausCent(5000), "01.03." + j1, "Miete"},
                                                      {"7300", "2700", Betrag::ausCent(2000), "02.03." + j1, "Fahrt"}});
    fs::create_directories(arbeit);
    kopiereMuster(arbeit);
    talpo = std::make_unique<T_Talpo>(arbeit, r, schale);
    talpo->resize(1400, 1000);
    talpo->show();
    QApplication::setActiveWindow(talpo.get());
    // With false, no child windows exist, so the first test can build T_alt alone.
    if (mitKindern) talpo->erzeugeKindfenster();
    warte();
  }
};

void speichereBild(QWidget* w, const char* name) {
  const char* ziel = std::getenv("LX_BILDER");
  // A picture is written only when LX_BILDER is set; without it the call does nothing.
  if (ziel) w->grab().save(QString::fromUtf8(ziel) + QLatin1Char('/') + QString::fromLatin1(name));
}

TEST(VorjahreFenster, ErstesKindfensterInSeinerGroesseMitHinweisAufFehlendeTabellen) {
  Vorjahresumgebung u(false);
  // Built from the main window's parts because the fixture skipped erzeugeKindfenster.
  auto* alt = new T_alt(u.talpo->rahmen(), u.talpo->arbeitsplatz(), u.talpo->ansichtenhalter());
  alt->show();
  warte();
  EXPECT_EQ(alt->windowTitle(), "Vorjahre");
  EXPECT_EQ(alt->size(), QSize(978, 260));
  EXPECT_TRUE(alt->ALT_INFO->isVisible());
  // Before the menu entry has built the tables, the notice names what is missing.
  EXPECT_EQ(alt->ALT_INFO->text(), "Knt9plan.db(f) u. Journal9 fehlt !");
  EXPECT_TRUE(alt->kontofilter->isChecked());
  speichereBild(alt, "vorjahre-fehlt.png");
}

TEST(VorjahreFenster, MenueErzeugtTabellenUndFensterZeigtKontoUeberDieJahre) {
  Vorjahresumgebung u;
  T_alt* alt = _alt;
  ASSERT_TRUE(alt);
  // erzeugeKindfenster makes seven subwindows, and the earlier-years window is the first of them
  // in creation order.
  EXPECT_EQ(u.talpo->mdi()->subWindowList(QMdiArea::CreationOrder).size(), 7);
  EXPECT_EQ(u.talpo->mdi()->subWindowList(QMdiArea::CreationOrder).first(), alt);
  EXPECT_FALSE(alt->isMinimized());
  EXPECT_FALSE(alt->ALT_INFO->isHidden());
  // SLKupdate1 fills the tables from the two earlier years; the success message reports 2 years,
  // and the notice is hidden afterwards.
  u.talpo->aktion(QStringLiteral("SLKupdate1"))->trigger();
  warte();
  EXPECT_EQ(u.r.texte(Art::Meldung).back(),
            "Datei \"Knt9.db(f)\" und \"Journal9.db(f) wurde erzeugt und enthält nun Daten der vergangenen 2 Jahre.");
  EXPECT_TRUE(alt->ALT_INFO->isHidden());

  // The chart window hands its account over.
  lxq::ansichten(*u.talpo).kontoplan().geheZuKnr("2800");
  warte();
  // kntNr now holds the account that the chart window moved to.
  EXPECT_EQ(alt->kntNr->text(), "2800");
  const std::string j1 = std::to_string(u.jahr - 1), j2 = std::to_string(u.jahr - 2);
  // Field and label 7 are this year, 6 last year and 5 two years ago; edit[4] shows "." for a year
  // without books.
  EXPECT_EQ(alt->Label[7]->text().toStdString(), std::to_string(u.jahr));
  EXPECT_EQ(alt->Label[6]->text().toStdString(), j1);
  EXPECT_EQ(alt->edit[6]->text(), "250,00");
  EXPECT_EQ(alt->edit[5]->text(), "100,00");
  EXPECT_EQ(alt->edit[4]->text(), ".");
  const std::optional<Konto> bank = u.talpo->buecher().kontenplan().finde("2800");
  // This year's field is the account's balance from the current chart, formatted with thousands
  // separators.
  EXPECT_EQ(alt->edit[7]->text().toStdString(), formatiere(wert(bank->Saldo), BetragFormat::Tausender));
  ASSERT_EQ(alt->Series1->barSets().size(), 1);
  QBarSet* balken = alt->Series1->barSets().first();
  // Eight bars in red; at(1) carries last year's 250 and at(2) the 100 of two years ago, the
  // reverse of the edit fields' order.
  ASSERT_EQ(balken->count(), 8);
  EXPECT_EQ(balken->color(), QColor(Qt::red));
  EXPECT_EQ(balken->at(1), 250.0);
  EXPECT_EQ(balken->at(2), 100.0);
  // With the filter on, the grid holds the four bank lines of both years (opening, tea, coffee,
  // rent), and the cursor starts on the newest, row 3.
  EXPECT_EQ(alt->DBGrid1->model()->rowCount(), 4);
  EXPECT_EQ(alt->DBGrid1->currentIndex().row(), 3);  // the account's newest line

  // A text search backwards from the newest line; the window is made 260 pixels high again.
  alt->resize(978, 200);
  // Typed text is turned into capitals.
  QTest::keyClicks(alt->SucheText, "tee");
  EXPECT_EQ(alt->SucheText->text(), "TEE");
  // The search goes back from row 3 and stops at row 1, the tea line. It also restores the window
  // height from 200 to 260.
  QTest::mouseClick(alt->sucheNext, Qt::LeftButton);
  warte();
  EXPECT_EQ(alt->kntNr->text(), "2800");
  EXPECT_EQ(alt->height(), 260);
  EXPECT_EQ(alt->DBGrid1->currentIndex().row(), 1);
  EXPECT_EQ(alt->DBGrid1->model()->index(1, 5).data().toString(), QStringLiteral("Erlös Tee"));

  // Without the filter every line of every year shows; the current line stays.
  alt->kontofilter->click();
  // The 7300/2700 trip line joins, making five rows, and the cursor stays on row 1.
  EXPECT_EQ(alt->DBGrid1->model()->rowCount(), 5);
  EXPECT_EQ(alt->DBGrid1->currentIndex().row(), 1);
  // Turning the filter back on leaves the saved pictures showing the filtered view.
  alt->kontofilter->click();

  alt->kntNr->setText(QStringLiteral("2800"));
  u.talpo->bringeNachVorn(alt);
  alt->resize(978, 260);
  warte();
  speichereBild(alt, "vorjahre.png");
  speichereBild(u.talpo.get(), "vorjahre-hauptfenster.png");
}

}  // namespace
}  // namespace lx::test
