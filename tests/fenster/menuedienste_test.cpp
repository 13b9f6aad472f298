// The main menu's entries that use the booking and chart windows through their services: with
// the neighbour window open, minimised, or not made at all. The entries are chosen as a person
// does (the "Datei" menu opened by a click, arrows, Enter), the boxes answered by keys.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest/QTest>

#include "bankimport/lxbankimport.h"
#include "booking/buchen.h"
#include "data/dateien.h"
#include "data/text.h"
#include "fenster/tastenfenster.h"
#include "maintenance/budget.h"
#include "reports/datenpruefung.h"
#include "views/kontoplanansicht.h"
#include "views/journalansicht.h"
#include "views/lxansichten.h"
#include "views/lxjournal.h"
#include "views/lxplan.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kBearbeitungOffen = "Bitte zuerst die Bearbeitung im Kontoplan mit \"&OK\" oder \"ESC\" abschließen.";

// The program on a copy of the sample books (accounts with balances), its boxes real and
// answered by keys; mitKindern: with the child windows, the chart window minimised as at start.
struct Musterumgebung {
  TempVerzeichnis dir;
  KastenRueckfrage r;
  AufzeichnendeSchale schale;
  std::unique_ptr<T_Talpo> talpo;

  explicit Musterumgebung(bool mitKindern) {
    kopiereMuster(dir);
    talpo = std::make_unique<T_Talpo>(dir.pfad(), r, schale);
    r.setzeEltern(talpo.get());
    talpo->resize(1400, 1000);
    talpo->show();
    QApplication::setActiveWindow(talpo.get());
    if (mitKindern) talpo->erzeugeKindfenster();
    warte();
    r.texte.clear();
  }
};

// Every account's budget in the books (Knr -> budget).
std::map<std::string, std::optional<Betrag>> budgets(Buecher& b) {
  std::map<std::string, std::optional<Betrag>> aus;
  for (const Konto& k : b.kontenplan().alle()) aus[k.Knr] = k.Budget;
  return aus;
}

// What the overwrite makes of them: each budget its account's balance.
std::map<std::string, std::optional<Betrag>> salden(Buecher& b) {
  std::map<std::string, std::optional<Betrag>> aus;
  for (const Konto& k : b.kontenplan().alle()) aus[k.Knr] = k.Saldo;
  return aus;
}

// "Budget mit Saldo überschreiben" while the chart window edits an account: refused with the
// message, nothing written. After "ESC" in the chart window the budgets become the balances
// and the chart window, open or minimised, shows them, standing on the last account.
TEST(Menuedienste, BudgetWartetAufDasKontoplanfensterUndZeigtDannDenNeuenPlan) {
  for (const bool minimiert : {false, true}) {
    SCOPED_TRACE(minimiert ? "Kontoplan minimiert" : "Kontoplan offen");
    Musterumgebung u(true);
    Buecher& b = u.talpo->buecher();
    const auto vorher = budgets(b);
    ASSERT_NE(vorher, salden(b));  // the sample's plan differs from its balances

    _Kontoplan->showNormal();
    u.talpo->bringeNachVorn(_Kontoplan);
    _Kontoplan->DBGrid->setFocus();
    warte();
    druecke(Qt::Key_E, Qt::AltModifier);  // "&EDIT"
    QTest::qWait(300);                    // a button pressed by its letter clicks after a short animation
    ASSERT_TRUE(_Kontoplan->bearbeitet());
    u.r.texte.clear();  // the chart's warning that the account is in use
    waehleImDateimenue(*u.talpo, "Budgetplanung");
    EXPECT_EQ(u.r.texte, std::vector<std::string>{kBearbeitungOffen});
    EXPECT_EQ(budgets(b), vorher);

    QTest::mouseClick(_Kontoplan->Undo, Qt::LeftButton);  // "ESC"
    warte();
    ASSERT_FALSE(_Kontoplan->bearbeitet());
    if (minimiert) _Kontoplan->showMinimized();
    u.r.texte.clear();
    waehleImDateimenue(*u.talpo, "Budgetplanung");  // the question answered with Enter: Yes
    EXPECT_EQ(u.r.texte, std::vector<std::string>{kBudgetFrage});
    EXPECT_EQ(budgets(b), salden(b));

    _Kontoplan->showNormal();
    warte();
    lx::KontoplanAnsicht& plan = _Kontoplan->kontoplan();
    const int letzte = static_cast<int>(plan.zeilenAnzahl()) - 1;
    EXPECT_EQ(plan.aktuelleZeile(), letzte);
    EXPECT_EQ(_Kontoplan->DBGrid->currentIndex().row(), letzte);
    // The grid shows the new plan, not the one it read at the start.
    const int budgetSpalte = static_cast<int>(lx::KontoplanAnsicht::Feld::Budget);
    for (int z = 0; z <= letzte; ++z) {
      const Konto& k = plan.zeile(z);
      SCOPED_TRACE(k.Knr);
      EXPECT_EQ(k.Budget, k.Saldo);
      EXPECT_EQ(_Kontoplan->DBGrid->model()->index(z, budgetSpalte).data().toString(),
                _Kontoplan->DBGrid->model()->index(z, budgetSpalte - 1).data().toString());
    }
  }
}

// The data check with the booking window minimised and the journal window on a line of another
// state: the open line is posted first all the same, and the window stays minimised.
TEST(Menuedienste, PruefungBuchtDieOffeneZeileAuchAusDemMinimiertenBuchungsfenster) {
  Tastenumgebung u;
  const std::string jahr = std::to_string(_Buchen->modell().zeile().Datum->jahr());
  const auto tippeZeile = [&](const char* beleg) {
    Tastenumgebung::klicke(_Buchen->SollKnt);
    druecke(Qt::Key_A, Qt::ControlModifier);
    for (const std::string t : {std::string("5000"), std::string("2800"), std::string("100"), std::string("120"),
                                "10.02." + jahr, std::string("1"), std::string(beleg)})
      Tastenumgebung::feld(QString::fromStdString(t));
    tippe(QStringLiteral("Mehl"));
  };
  tippeZeile("7");
  druecke(Qt::Key_D, Qt::AltModifier);
  tippeZeile("8");
  const int64_t p = _Buchen->modell().position();
  _Buchen->showMinimized();
  _Journal->setzeSucheBnr(QStringLiteral("1"));
  warte();
  const std::optional<JournalZeile> imJournal = u.talpo->ansichtenhalter().ansichten().journal().aktuelleZeile();
  ASSERT_TRUE(imJournal);
  ASSERT_NE(imJournal->Ok, _Buchen->modell().zeile().Ok);
  u.r.texte.clear();
  waehleImDateimenue(*u.talpo, "Pruefen");
  EXPECT_EQ(_Buchen->modell().position(), p + 1);  // posted first
  EXPECT_EQ(u.talpo->buecher().journal().lese(p).Beleg, "8");
  EXPECT_TRUE(_Buchen->isMinimized());
  EXPECT_TRUE(fs::exists(u.dir.pfad() / kPruefungDatei));
}

// Without the child windows (no booking window, no chart window): the entries that ask them
// work on the books alone. The budget is overwritten, the data check posts nothing and writes
// its report, the bank import puts its lines straight into the journal.
TEST(Menuedienste, OhneBuchungsUndKontoplanfensterArbeitenDieEintraegeAufDenBuechern) {
  Musterumgebung u(false);
  Buecher& b = u.talpo->buecher();
  ASSERT_EQ(_Buchen, nullptr);
  ASSERT_EQ(_Kontoplan, nullptr);

  waehleImDateimenue(*u.talpo, "Budgetplanung");
  EXPECT_EQ(u.r.texte, std::vector<std::string>{kBudgetFrage});
  EXPECT_EQ(budgets(b), salden(b));

  const int64_t zeilen = b.journal().anzahl();
  const JournalZeile letzte = b.journal().lese(zeilen);
  u.r.texte.clear();
  waehleImDateimenue(*u.talpo, "Pruefen");
  EXPECT_EQ(b.journal().anzahl(), zeilen);
  EXPECT_EQ(b.journal().lese(zeilen).Ok, letzte.Ok);
  const std::string bericht = ausCp1252(leseDatei(u.dir.pfad() / kPruefungDatei));
  EXPECT_NE(bericht.find("Saldengleichheit im JOURNAL"), std::string::npos) << bericht;

  u.talpo->bankdateiWahl = [] {
    return QStringLiteral(QUELL_VERZEICHNIS "/tests/bankimport/daten/auszug5.camt053.001.02.xml");
  };
  bool gesehen = false;
  auto* uhr = new QTimer(u.talpo.get());
  QObject::connect(uhr, &QTimer::timeout, uhr, [&, uhr] {
    auto* d = qobject_cast<T_Bankimport*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    uhr->stop();
    gesehen = true;
    QApplication::setActiveWindow(d);
    d->Bankkonto->setFocus();
    tippe(QStringLiteral("28"));
    d->Vorschau->setFocus();
    d->Vorschau->setCurrentCell(0, T_Bankimport::Haben);
    druecke(Qt::Key_F2);
    tippe(QStringLiteral("4000"));
    druecke(Qt::Key_Return);
    druecke(Qt::Key_Return);  // outside the edit: "Übernehmen"
    if (d->isVisible()) {
      ADD_FAILURE() << "Das Importfenster blieb offen.";
      d->reject();
    }
  });
  uhr->start(10);
  const int64_t vorher = b.journal().anzahl();
  u.r.texte.clear();
  waehleImDateimenue(*u.talpo, "Bankimport1");
  ASSERT_TRUE(gesehen);
  ASSERT_EQ(b.journal().anzahl(), vorher + 4);
  for (int64_t i = vorher; i < vorher + 4; ++i) EXPECT_EQ(b.journal().lese(i).Ok, "~") << i;
  ASSERT_FALSE(u.r.texte.empty());
  EXPECT_EQ(u.r.texte.back().rfind("4 vorbereitete Zeilen ab Journalzeile " + std::to_string(vorher), 0), 0u)
      << u.r.texte.back();
}

}  // namespace
}  // namespace lx::test
