// The windows that follow each other: the chart window and the ledger window follow the accounts
// that the journal window, the booking window and the main menu select, whatever state (active,
// minimised, behind another window) each of them is in; balances written by any operation reach
// the chart window at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <functional>

#include "booking/buchen.h"
#include "booking/lxbuchen.h"
#include "data/betrag.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "fenstertest.h"
#include "views/journalansicht.h"
#include "views/kontoansicht.h"
#include "views/kontoplanansicht.h"
#include "views/lxjournal.h"
#include "views/lxkonto.h"
#include "views/lxmodelle.h"
#include "views/lxplan.h"
#include "views/musterbuecher.h"

namespace lx::test {
namespace {

struct Nachbarn {
  TempVerzeichnis dir;
  SkriptRueckfrage r;
  AufzeichnendeSchale schale;
  std::unique_ptr<T_Talpo> talpo;

  // vorbereiten: changes the books before the program opens them.
  explicit Nachbarn(const std::function<void(const std::filesystem::path&)>& vorbereiten = {}) {
    legeMusterbuecherAn(dir);
    if (vorbereiten) vorbereiten(dir);
    talpo = std::make_unique<T_Talpo>(dir.pfad(), r, schale);
    talpo->resize(1400, 1000);
    talpo->show();
    QApplication::setActiveWindow(talpo.get());
    talpo->erzeugeKindfenster();
    for (Kindfenster* k : std::initializer_list<Kindfenster*>{_Journal, _Konto, _Kontoplan, _Buchen}) {
      k->showNormal();
      k->resize(900, 430);
    }
    warte();
  }
};

std::string aktivesFenster(T_Talpo& t) {
  QMdiSubWindow* w = t.mdi()->activeSubWindow();
  return w ? w->windowTitle().toStdString() : "-";
}

std::string knrImKontoplan() { return _Kontoplan->kontoplan().aktuell()->Knr; }
std::string suchwort() { return _Kontoplan->Suchwort->text().toStdString(); }
std::string kontoWahl() { return _Konto->kontoWahl->text().toStdString(); }
std::string kontoImHauptbuch() { return _Konto->konto().konto()->Knr; }

// Where the neighbour window stands when the user works in another one.
enum class Lage { Aktiv, Minimiert, Dahinter };
const char* name(Lage l) { return l == Lage::Aktiv ? "aktiv" : l == Lage::Minimiert ? "minimiert" : "dahinter"; }
constexpr Lage kLagen[] = {Lage::Aktiv, Lage::Minimiert, Lage::Dahinter};

// The user chose 5100 in the chart window; then the chart is left in the given state, and
// arbeit is the window the next click goes to (active unless the chart still is).
void stelleKontoplan(Nachbarn& u, Lage l, Kindfenster* arbeit) {
  _Kontoplan->showNormal();
  u.talpo->bringeNachVorn(_Kontoplan);
  _Kontoplan->setzeSuchwort(QStringLiteral("5100"));
  warte();
  if (l != Lage::Aktiv) {
    u.talpo->bringeNachVorn(arbeit);
    if (l == Lage::Minimiert) _Kontoplan->showMinimized();
    u.talpo->bringeNachVorn(arbeit);
  }
  warte();
  ASSERT_EQ(aktivesFenster(*u.talpo), (l == Lage::Aktiv ? _Kontoplan : arbeit)->windowTitle().toStdString());
  ASSERT_EQ(_Kontoplan->isMinimized(), l == Lage::Minimiert);
}

void klickeJournalzeile(int row) {
  _Journal->Grid->zeige(row);
  QTest::mouseClick(_Journal->Grid->viewport(), Qt::LeftButton, {}, _Journal->Grid->panel(row).center());
  warte();  // whatever the windows postpone runs here
}

void erwarteKonto(const char* knr, const std::string& wo) {
  EXPECT_EQ(suchwort(), knr) << wo;
  EXPECT_EQ(knrImKontoplan(), knr) << wo;
  EXPECT_EQ(kontoWahl(), knr) << wo;
  EXPECT_EQ(kontoImHauptbuch(), knr) << wo;
}

// The chart's postponed reset on leaving it ran after the click that left it and sent chart and
// ledger to the first account; restoring the minimised chart activated it, so the second click
// found the search word emptied and showed the SOLL account again instead of the HABEN account.
TEST(Nachbarfenster, JournalKlickUndSucheBehaltenIhrKontoWieDerKontoplanAuchSteht) {
  for (Lage l : kLagen) {
    Nachbarn u;
    const std::string wo = name(l);
    stelleKontoplan(u, l, _Journal);
    klickeJournalzeile(3);  // Bnr 4: 2000 an 4000
    erwarteKonto("2000", wo + ", erster Klick");
    EXPECT_EQ(aktivesFenster(*u.talpo), "Journal") << wo;
    EXPECT_FALSE(_Kontoplan->isMinimized()) << wo;
    klickeJournalzeile(3);
    erwarteKonto("4000", wo + ", zweiter Klick");
    klickeJournalzeile(3);
    erwarteKonto("2000", wo + ", dritter Klick");

    // The search buttons select the SOLL account of the line found.
    stelleKontoplan(u, l, _Journal);
    _Journal->SucheText->setText(QStringLiteral("PAPIER"));
    QTest::mouseClick(_Journal->sucheLast, Qt::LeftButton);
    warte();
    EXPECT_EQ(_Journal->journal().position(), 3) << wo;
    erwarteKonto("5000", wo + ", Suche");
  }
}

// An empty spot of the booking area, where a double click switches the ledger's account.
QPoint freieStelle(QWidget* flaeche) {
  for (int y = flaeche->height() - 3; y > 0; y -= 4)
    for (int x = flaeche->width() - 3; x > 0; x -= 4)
      if (!flaeche->childAt(x, y)) return {x, y};
  return {};
}

// The same path serves the booking window: its account search and the double click on its
// booking area select accounts in the chart, which must stay whatever state the chart is in.
TEST(Nachbarfenster, KontenwahlDesBuchungsfenstersBleibtWieDerKontoplanAuchSteht) {
  for (Lage l : kLagen) {
    Nachbarn u;
    const std::string wo = name(l);
    // The current line of the booking window is the prepared line: 5000 an 2700.
    ASSERT_EQ(_Buchen->modell().zeile().SollKnt, "5000");
    ASSERT_EQ(_Buchen->modell().zeile().HabenKnt, "2700");
    stelleKontoplan(u, l, _Buchen);
    u.r.eingaben = {std::string("KASSA")};
    QTest::mouseClick(_Buchen->B_suche, Qt::LeftButton);
    warte();
    EXPECT_EQ(u.r.texte(SkriptRueckfrage::Eintrag::Art::Eingabe).size(), 1u) << wo;
    EXPECT_EQ(knrImKontoplan(), "2700") << wo;
    EXPECT_EQ(kontoImHauptbuch(), "2700") << wo;

    // Double clicks on the booking area: the ledger (minimised here) shows SOLL, then HABEN.
    stelleKontoplan(u, l, _Buchen);
    _Konto->showMinimized();
    if (l != Lage::Aktiv) u.talpo->bringeNachVorn(_Buchen);
    warte();
    QWidget* flaeche = _Buchen->findChild<QWidget*>(QStringLiteral("PanelBuchen"));
    ASSERT_TRUE(flaeche);
    const QPoint p = freieStelle(flaeche);
    QTest::mouseDClick(flaeche, Qt::LeftButton, {}, p);
    warte();
    erwarteKonto("5000", wo + ", erster Doppelklick");
    EXPECT_FALSE(_Konto->isMinimized()) << wo;
    EXPECT_EQ(aktivesFenster(*u.talpo), "BUCHEN") << wo;
    QTest::mouseDClick(flaeche, Qt::LeftButton, {}, p);
    warte();
    erwarteKonto("2700", wo + ", zweiter Doppelklick");
  }
}

// A message box does not leave the chart window: its account stays.
TEST(Nachbarfenster, MeldungsfensterVerlaesstDenKontoplanNicht) {
  Nachbarn u;
  stelleKontoplan(u, Lage::Aktiv, _Journal);
  QTimer::singleShot(20, [] {
    if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) b->accept();
  });
  QMessageBox::information(u.talpo.get(), QStringLiteral("Kontoplan"), QStringLiteral("Hinweis"));
  warte();
  EXPECT_EQ(suchwort(), "5100");
  EXPECT_EQ(knrImKontoplan(), "5100");
  // Leaving it for another window still empties the search word.
  u.talpo->bringeNachVorn(_Journal);
  warte();
  EXPECT_EQ(suchwort(), "");
  EXPECT_EQ(knrImKontoplan(), "2000");
}

// Every balance of the chart window as the books hold it.
void erwarteSaldenWieInDenBuechern(T_Talpo& t, const std::string& wann) {
  const QAbstractItemModel* m = _Kontoplan->modell();
  ASSERT_EQ(m->rowCount(), t.buecher().kontenplan().anzahl()) << wann;
  for (int row = 0; row < m->rowCount(); ++row) {
    const std::string knr = m->data(m->index(row, 0)).toString().toStdString();
    const auto k = t.buecher().kontenplan().finde(knr);
    ASSERT_TRUE(k) << wann << ": " << knr;
    EXPECT_EQ(m->data(m->index(row, 5)).toString().toStdString(), formatiere(k->Saldo, BetragFormat::Tausender))
        << wann << ": " << knr;
  }
}

// The chart window showed the balances of before "&Dn" until "&Up" happened to re-read it.
TEST(Nachbarfenster, KontoplanZeigtDieSaldenGleichNachDemBuchen) {
  Nachbarn u;
  const BetragFeld vorher = u.talpo->buecher().kontenplan().finde("5000")->Saldo;
  u.talpo->bringeNachVorn(_Buchen);
  _Buchen->JournalPlus->click();
  warte();
  ASSERT_NE(u.talpo->buecher().kontenplan().finde("5000")->Saldo, vorher);
  erwarteSaldenWieInDenBuechern(*u.talpo, "nach &Dn");
  _Buchen->JournalMinus->click();
  warte();
  ASSERT_EQ(u.talpo->buecher().kontenplan().finde("5000")->Saldo, vorher);
  erwarteSaldenWieInDenBuechern(*u.talpo, "nach &Up");
}

// After the VAT closing the user posts its lines one by one with "&Dn": the chart window shows
// each step, and at the end the VAT accounts at zero.
TEST(Nachbarfenster, KontoplanZeigtDieSaldenBeimBuchenDesUstAbschlusses) {
  Nachbarn u([](const std::filesystem::path& dir) {
    IniDatei ini(dir);
    setzeUstKonten(ini, {"2500", "3500"});
    setzeZahllast(ini, "3520");
    setzeUeberschuss(ini, "2520");
    setzeFiamVerrechnung(ini, "3600");
    Buecher b(dir, tabellenpasswort(ini));
    for (const char* knr : {"3520", "2520", "3600"}) {
      Konto k;
      k.Knr = knr;
      k.Typ = "U";
      k.Name = std::string("Verrechnung ") + knr;
      b.kontenplan().einfuegen(k);
    }
  });
  u.talpo->bringeNachVorn(_Buchen);
  u.r.eingaben = {std::string("UVA Jänner"), std::string("U-1"), std::string("31.01.2026")};
  u.r.antworten = {Antwort::Ja};
  _Buchen->B_ust->click();
  warte();
  ASSERT_EQ(u.talpo->buecher().journal().lese(_Buchen->modell().position()).Bnr, -2);
  u.r.protokoll.clear();
  for (int i = 0; i < 3; ++i) {  // the result line and one line per VAT account
    _Buchen->JournalPlus->click();
    warte();
    erwarteSaldenWieInDenBuechern(*u.talpo, "nach Abschlusszeile " + std::to_string(i + 1));
  }
  EXPECT_TRUE(u.r.protokoll.empty()) << u.r.protokoll.front().text;
  for (const char* knr : {"2500", "3500"}) {
    EXPECT_EQ(wert(u.talpo->buecher().kontenplan().finde(knr)->Saldo), Betrag{}) << knr;
  }
}

// The ledger's balance check walks its own cursor to the end of the chart: the ledger shows the
// last account, not the first, and the chart window the balances the check set.
TEST(Nachbarfenster, HauptbuchNachDemSaldenabgleichAufDemLetztenKonto) {
  Nachbarn u;
  Konto bank = *u.talpo->buecher().kontenplan().finde("2000");
  bank.Saldo = Betrag::ausCent(1);
  u.talpo->buecher().kontenplan().aendern("2000", bank);
  _Kontoplan->setzeSuchwort(QStringLiteral("5000"));
  _Konto->B_pruefe->click();
  EXPECT_EQ(kontoWahl(), "");
  EXPECT_EQ(kontoImHauptbuch(), "9000");
  EXPECT_EQ(_Konto->EditName->text(), "Eröffnungsbilanzkonto");
  EXPECT_EQ(knrImKontoplan(), "5000");  // the chart's own cursor stays
  erwarteSaldenWieInDenBuechern(*u.talpo, "nach dem Saldenabgleich");
}

// "&Beleg" is a title without entries: a click shows the document of the journal window's line.
TEST(Nachbarfenster, BelegmenueZeigtDenBelegDerJournalzeile) {
  Nachbarn u;
  const std::filesystem::path belege = u.dir.pfad() / "belege";
  std::filesystem::create_directory(belege);
  const std::string b3 = u.talpo->buecher().journal().lese(3).Beleg, b4 = u.talpo->buecher().journal().lese(4).Beleg;
  for (const std::string& n : {b3 + ".pdf", b4 + ".jpg", b4 + ".pdf"}) std::ofstream(belege / n) << "x";
  QAction* beleg = u.talpo->aktion(QStringLiteral("Beleg1"));
  ASSERT_TRUE(beleg);
  EXPECT_EQ(beleg->menu(), nullptr);
  EXPECT_EQ(beleg->statusTip(), "Beleganzeige (./belege/... .jpg .xls .doc)");
  const struct {
    const char* bnr;
    std::string datei;  // opened; empty: the message for a missing document
  } faelle[] = {{"3", b3 + ".pdf"}, {"4", b4 + ".jpg"}, {"6", ""}};
  for (const auto& f : faelle) {
    _Journal->setzeSucheBnr(QString::fromLatin1(f.bnr));
    ASSERT_EQ(_Journal->journal().position(), QString::fromLatin1(f.bnr).toInt());
    u.schale.geoeffnet.clear();
    u.r.protokoll.clear();
    // The click on the title in the menu bar.
    QMenuBar* leiste = u.talpo->menuBar();
    QTest::mouseClick(leiste, Qt::LeftButton, {}, leiste->actionGeometry(beleg).center());
    warte();

    if (!f.datei.empty()) {
      ASSERT_EQ(u.schale.geoeffnet.size(), 1) << f.bnr;
      EXPECT_EQ(u.schale.geoeffnet[0].toLocalFile().toStdString(), (belege / f.datei).string());
      EXPECT_TRUE(u.r.protokoll.empty());
    } else {
      EXPECT_TRUE(u.schale.geoeffnet.empty()) << f.bnr;
      ASSERT_EQ(u.r.texte(SkriptRueckfrage::Eintrag::Art::Meldung).size(), 1u) << f.bnr;
    }
  }
}

}  // namespace
}  // namespace lx::test
