// The overview window: opened from "Fenster", it shows the figures of the core's overview, a
// click on a bar or a point brings the journal or the ledger window to those lines, a posting
// typed in the booking window reaches it without a reload, and "Drucken" writes the page.
// With LX_BILDER set, pictures of the main window at 1024x768 and 1600x1000 go there.
#include <gtest/gtest.h>

#include <QAction>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include "booking/lxbuchen.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "fenster/fenstertest.h"
#include "uebersicht/lxuebersicht.h"
#include "views/journalansicht.h"
#include "views/kontoansicht.h"
#include "views/lxjournal.h"
#include "views/lxkonto.h"

namespace lx::test {
namespace {

using lxq::Diagrammart;

T_Uebersicht* oeffne(T_Talpo& t) {
  t.aktion(QStringLiteral("Uebersicht1"))->trigger();
  warte();
  return qobject_cast<T_Uebersicht*>(t.kind(QStringLiteral("_Uebersicht")));
}

std::string aktivesFenster(T_Talpo& t) {
  QMdiSubWindow* w = t.mdi()->activeSubWindow();
  return w ? w->objectName().toStdString() : "-";
}

template <typename Reihe>
Reihe* reihe(T_Uebersicht* u, Diagrammart art, int n = 0) {
  int i = 0;
  for (QAbstractSeries* s : u->diagramm(art)->chart()->series())
    if (auto* r = qobject_cast<Reihe*>(s))
      if (i++ == n) return r;
  return nullptr;
}

void bild(T_Talpo& t, const char* name, QSize groesse) {
  const QByteArray ziel = qgetenv("LX_BILDER");
  if (ziel.isEmpty()) return;
  t.resize(groesse);
  warte();
  t.grab().save(QString::fromUtf8(ziel) + QStringLiteral("/") + QString::fromLatin1(name));
}

TEST(UebersichtFenster, ZeigtDieZahlenUndFuehrtZuDenZeilen) {
  Fensterumgebung f;
  T_Uebersicht* u = oeffne(*f.talpo);
  ASSERT_TRUE(u);
  EXPECT_EQ(aktivesFenster(*f.talpo), "_Uebersicht");
  EXPECT_EQ(u->windowTitle(), QStringLiteral("Übersicht 2026"));
  EXPECT_TRUE(u->zahlen(Diagrammart::Ergebnis)
                  ->text()
                  .startsWith(QStringLiteral("Jahr: Einnahmen 159.093,59, Ausgaben 94.767,81, Gewinn 64.325,78 (EA Rechnung "
                                             "EAR2026H.txt)")))
      << u->zahlen(Diagrammart::Ergebnis)->text().toStdString();
  EXPECT_TRUE(u->zahlen(Diagrammart::Ust)->text().contains(QStringLiteral("Nächster UST-Abschluss: 1. Quartal, fällig 15.05.2026")));
  EXPECT_EQ(u->zahlen(Diagrammart::Geld)->text(),
            QStringLiteral("Stand heute (Hauptbuch): 2700 Kassa 3.363,87, 2800 Bank 54.557,17"));
  EXPECT_TRUE(u->hinweis->isHidden());

  // The VAT by month: twelve periods, from the combo box as a person picks it.
  u->zeitraum->setFocus();
  QTest::keyClick(u->zeitraum, Qt::Key_Up);
  warte();
  EXPECT_TRUE(u->uebersicht().monatlich);
  EXPECT_EQ(u->uebersicht().ust.size(), 12u);

  // March's bar: the journal window in front on the first posted line of March.
  QBarSeries* monate = reihe<QBarSeries>(u, Diagrammart::Ergebnis);
  ASSERT_TRUE(monate);
  emit monate->clicked(2, monate->barSets().first());
  warte();
  EXPECT_EQ(aktivesFenster(*f.talpo), "_Journal");
  const auto zeile = _Journal->journal().aktuelleZeile();
  ASSERT_TRUE(zeile);
  EXPECT_EQ(zeile->Datum->monat(), 3);
  EXPECT_EQ(_Journal->journal().position(), u->uebersicht().ersteZeile[2]);
  EXPECT_EQ(f.talpo->buecher().journal().lese(_Journal->journal().position() - 1).Datum->monat(), 2);

  // The VAT of May: the journal on May's first posted line.
  f.talpo->bringeNachVorn(u);
  QBarSeries* ust = reihe<QBarSeries>(u, Diagrammart::Ust);
  ASSERT_TRUE(ust);
  emit ust->clicked(4, ust->barSets().last());
  warte();
  EXPECT_EQ(aktivesFenster(*f.talpo), "_Journal");
  EXPECT_EQ(_Journal->journal().position(), u->uebersicht().ust[4].ersteZeile);
  EXPECT_EQ(_Journal->journal().aktuelleZeile()->Datum->monat(), 5);

  // The largest expense account (drawn last, on top): the ledger window on 5010.
  f.talpo->bringeNachVorn(u);
  QHorizontalBarSeries* ausgaben = reihe<QHorizontalBarSeries>(u, Diagrammart::Ausgaben);
  ASSERT_TRUE(ausgaben);
  emit ausgaben->clicked(static_cast<int>(u->uebersicht().groessteAusgaben.size()) - 1, ausgaben->barSets().first());
  warte();
  EXPECT_EQ(aktivesFenster(*f.talpo), "_Konto");
  EXPECT_EQ(_Konto->konto().konto()->Knr, "5010");

  // The bank's line in the middle of June: the ledger on the bank's last line up to that day.
  f.talpo->bringeNachVorn(u);
  QLineSeries* bank = reihe<QLineSeries>(u, Diagrammart::Geld, 1);
  ASSERT_TRUE(bank);
  const Datum juni = *Datum::aus(2026, 6, 15);
  emit bank->clicked(QPointF(juni - *Datum::aus(2026, 1, 1), 0));
  warte();
  EXPECT_EQ(aktivesFenster(*f.talpo), "_Konto");
  ASSERT_EQ(_Konto->konto().konto()->Knr, "2800");
  ASSERT_TRUE(_Konto->konto().markierteZeile());
  const KontenZeile gewaehlt = _Konto->konto().zeile(*_Konto->konto().markierteZeile());
  EXPECT_LE(*gewaehlt.Datum, juni);
  EXPECT_GE(*gewaehlt.Datum, juni - 7);

  f.talpo->bringeNachVorn(u);
  u->showMaximized();
  bild(*f.talpo, "uebersicht-1024x768.png", QSize(1024, 768));
  bild(*f.talpo, "uebersicht-1600x1000.png", QSize(1600, 1000));
}

// Typed in the booking window and posted with Alt+D: the overview shows it at once; books
// without a posting show the hint and empty charts.
TEST(UebersichtFenster, FolgtDemBuchenOhneNeuesLaden) {
  Fensterumgebung f(true, true);
  T_Uebersicht* u = oeffne(*f.talpo);
  ASSERT_TRUE(u);
  EXPECT_FALSE(u->hinweis->isHidden());
  EXPECT_EQ(u->hinweis->text(), QStringLiteral("Noch keine gebuchten Zeilen: die Übersicht bleibt leer."));
  EXPECT_EQ(u->zahlen(Diagrammart::Ausgaben)->text(), QStringLiteral("Keine Buchungen."));
  u->showNormal();
  u->resize(700, 500);

  _Buchen->showNormal();
  f.talpo->bringeNachVorn(_Buchen);
  _Buchen->SollKnt->setFocus();
  warte();
  const auto tippe = [](const char* text) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_TRUE(w);
    QTest::keyClicks(w, QString::fromUtf8(text));
    QTest::keyClick(w, Qt::Key_Return);
    warte();
  };
  tippe("7700");
  tippe("2800");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  tippe("120");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
  warte();
  ASSERT_EQ(f.talpo->buecher().journal().lese(1).Ok, "=") << _Buchen->meldung->text().toStdString();

  EXPECT_TRUE(u->hinweis->isHidden());
  ASSERT_EQ(u->uebersicht().groessteAusgaben.size(), 1u);
  EXPECT_EQ(u->uebersicht().groessteAusgaben[0].knr, "7700");
  EXPECT_EQ(u->uebersicht().jahrSumme.ausgaben, Betrag::ausCent(10000));

  // "Drucken" without a printer: the page as a PDF in the working directory, told to the user.
  f.r.protokoll.clear();
  u->B_drucken->click();
  warte();
  const std::filesystem::path pdf = f.dir.pfad() / "Talpo-Übersicht.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // One page, A4 across.
  EXPECT_NE(leseDatei(pdf).find("/MediaBox [0 0 842.000000 595.000000]"), std::string::npos);
  ASSERT_FALSE(f.r.protokoll.empty());
  EXPECT_EQ(f.r.protokoll.back().text,
            "Kein Drucker eingerichtet: \"Talpo-Übersicht\" steht in der Datei \"Talpo-Übersicht.pdf\" im "
            "Arbeitsverzeichnis.");
}

// The setting opens it at the start.
TEST(UebersichtFenster, ErscheintBeimStartWennEingestellt) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  {
    IniDatei ini(dir);
    setzeUebersichtBeimStart(ini, true);
  }
  SkriptRueckfrage r;
  AufzeichnendeSchale schale;
  T_Talpo t(dir.pfad(), r, schale);
  t.show();
  t.erzeugeKindfenster();
  warte();
  auto* u = qobject_cast<T_Uebersicht*>(t.kind(QStringLiteral("_Uebersicht")));
  ASSERT_TRUE(u);
  EXPECT_TRUE(u->beimStart->isChecked());
  EXPECT_EQ(aktivesFenster(t), "_Uebersicht");
  u->beimStart->click();
  EXPECT_FALSE(uebersichtBeimStart(IniDatei(dir)));
}

}  // namespace
}  // namespace lx::test
