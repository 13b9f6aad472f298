// "Datei" -> "Bankauszug importieren …": the account asked once, a counter account typed into
// the preview, the lines taken into the journal and the booking window on the first of them;
// the same file again shows every entry greyed and takes nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

#include "bankimport/lxbankimport.h"
#include "booking/buchen.h"
#include "booking/lxbuchen.h"
#include "data/buecher.h"
#include "data/inidatei.h"
#include "fenstertest.h"

namespace lx::test {
namespace {
using Art = SkriptRueckfrage::Eintrag::Art;

const QString kDatei = QStringLiteral(QUELL_VERZEICHNIS "/tests/bankimport/daten/auszug5.camt053.001.02.xml");

// Runs f on a modal window of type D once it is open (a deadline keeps a test that misses it
// from hanging).
template <typename D>
void imFenster(const std::function<void(D&)>& f) {
  auto* t = new QTimer;
  auto start = std::make_shared<int>(0);
  QObject::connect(t, &QTimer::timeout, [t, f, start] {
    auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!d && ++*start < 200) return;
    t->stop();
    t->deleteLater();
    if (!d) return;
    QApplication::setActiveWindow(d);
    f(*d);
    QTest::qWait(300);  // a mnemonic clicks its button after a short animation
    // A key that did not close the window fails the test instead of hanging it.
    if (d->isVisible()) {
      ADD_FAILURE() << "Das Fenster " << d->objectName().toStdString() << " blieb offen.";
      d->reject();
    }
  });
  t->start(10);
}
void imFenster(const std::function<void(T_Bankimport&)>& f) { imFenster<T_Bankimport>(f); }

TEST(Bankimportfenster, KontoWaehlenGegenkontoTippenUebernehmen) {
  Fensterumgebung u;
  u.talpo->bankdateiWahl = [] { return kDatei; };
  const int64_t vorher = u.talpo->buecher().journal().anzahl();
  bool gesehen = false;
  imFenster([&](T_Bankimport& d) {
    gesehen = true;
    // The statement's IBAN belongs to no account yet: nothing shown, nothing to take.
    EXPECT_TRUE(d.Hinweis->text().contains("gehört zu keinem Bankkonto")) << d.Hinweis->text().toStdString();
    EXPECT_FALSE(d.Uebernehmen->isEnabled());
    EXPECT_EQ(d.Vorschau->rowCount(), 0);
    d.Bankkonto->setFocus();
    QTest::keyClicks(d.Bankkonto, "28");
    warte();
    ASSERT_EQ(d.Vorschau->rowCount(), 4);
    // The credit from Huber has no rule: its HABEN cell waits in yellow.
    EXPECT_EQ(d.Vorschau->item(0, T_Bankimport::Haben)->background().color(), QColor(255, 255, 0));
    d.Vorschau->setFocus();
    d.Vorschau->setCurrentCell(0, T_Bankimport::Haben);
    QTest::keyClick(d.Vorschau, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClicks(editor, "4000");
    QTest::keyClick(editor, Qt::Key_Return);
    warte();
    EXPECT_EQ(d.plan()->vorschlaege[0].zeile.HabenKnt, "4000");
    EXPECT_EQ(d.plan()->vorschlaege[0].zeile.UstKnt, "3500");
    EXPECT_EQ(d.Vorschau->item(0, T_Bankimport::Herkunft)->text(), "von Hand");
    if (const char* bild = std::getenv("LX_BANKIMPORT_BILD")) d.grab().save(bild);
    // Outside an edit, Return presses the default button "Übernehmen".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  u.talpo->BankimportClick();
  ASSERT_TRUE(gesehen);
  EXPECT_EQ(u.talpo->buecher().journal().anzahl(), vorher + 4);
  const auto meldungen = u.r.texte(Art::Meldung);
  ASSERT_FALSE(meldungen.empty());
  EXPECT_EQ(meldungen.back(), "4 vorbereitete Zeilen ab Journalzeile " + std::to_string(vorher) +
                                  " übernommen. Sie werden im Buchungsfenster geprüft und mit \"Dn\" gebucht.");
  // The booking window stands on the first new line and shows it.
  EXPECT_EQ(_Buchen->modell().position(), vorher);
  EXPECT_EQ(_Buchen->HabenKnt->currentText().left(4), "4000");
  // Every check of the booking window applies: the sample books are posted up to December and
  // check the month strictly.
  EXPECT_EQ(_Buchen->modell().werte().meldung, "FEHLER: Datum liegt nicht in Buchungsperiode");
  EXPECT_EQ(IniDatei(u.dir.pfad()).liesText("Bankkonten", "AT611904300234573201"), "2800");

  // The same file again: the account is remembered, every entry greyed, nothing to take.
  gesehen = false;
  imFenster([&](T_Bankimport& d) {
    gesehen = true;
    EXPECT_EQ(d.Bankkonto->currentData().toString(), "2800");
    ASSERT_EQ(d.Vorschau->rowCount(), 4);
    for (int z = 0; z < 4; ++z) {
      EXPECT_FALSE(d.Vorschau->item(z, T_Bankimport::Buchtext)->flags() & Qt::ItemIsEnabled);
      EXPECT_EQ(d.Vorschau->item(z, T_Bankimport::Herkunft)->text(), "schon eingelesen");
    }
    EXPECT_FALSE(d.Uebernehmen->isEnabled());
    EXPECT_EQ(d.Summe->text(), "0 neu, 4 schon eingelesen, 0 ohne Regel");
    if (const char* bild = std::getenv("LX_BANKIMPORT_BILD2")) d.grab().save(bild);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  u.talpo->BankimportClick();
  ASSERT_TRUE(gesehen);
  EXPECT_EQ(u.talpo->buecher().journal().anzahl(), vorher + 4);
}

// Alt+B pressed "Übernehmen" only with Return's help: the label of the account list had the same
// letter ("&Bankkonto"), and an ambiguous mnemonic only moves the focus between its owners.
TEST(Bankimportfenster, AltBUebernimmtAuchNebenDerKontoauswahl) {
  Fensterumgebung u;
  u.talpo->bankdateiWahl = [] { return kDatei; };
  const int64_t vorher = u.talpo->buecher().journal().anzahl();
  bool gesehen = false;
  imFenster([&](T_Bankimport& d) {
    gesehen = true;
    // The account list by its own letter, an account typed, on into the preview.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), d.Bankkonto);
    QTest::keyClicks(d.Bankkonto, "28");
    warte();
    ASSERT_EQ(d.Vorschau->rowCount(), 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d.Vorschau);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
  });
  u.talpo->BankimportClick();
  ASSERT_TRUE(gesehen);
  EXPECT_EQ(u.talpo->buecher().journal().anzahl(), vorher + 4);
}

TEST(Bankimportfenster, UnlesbareDateiWirdGemeldet) {
  Fensterumgebung u;
  const std::filesystem::path f = u.dir.pfad() / "brief.txt";
  { std::FILE* d = std::fopen(f.c_str(), "w"); std::fputs("Sehr geehrte Damen und Herren\n", d); std::fclose(d); }
  u.talpo->bankdateiWahl = [&] { return QString::fromStdString(f.string()); };
  u.talpo->BankimportClick();
  const auto meldungen = u.r.texte(Art::Meldung);
  ASSERT_FALSE(meldungen.empty());
  EXPECT_NE(meldungen.back().find("Die Datei \"brief.txt\" kann nicht als Kontoauszug gelesen werden: Das Format wurde nicht erkannt"),
            std::string::npos);
}

}  // namespace
}  // namespace lx::test

namespace lx::test {
namespace {

// "Regeln …": a rule typed into the table and saved gives the proposals its account at once.
TEST(Bankimportfenster, RegelInDerTabelleEintragen) {
  Fensterumgebung u;
  IniDatei(u.dir.pfad()).schreibeText("Bankkonten", "AT611904300234573201", "2800");
  u.talpo->bankdateiWahl = [] { return kDatei; };
  bool gesehen = false;
  imFenster([&](T_Bankimport& d) {
    EXPECT_EQ(d.Vorschau->item(3, T_Bankimport::Herkunft)->text(), "ohne Regel");
    imFenster<T_Bankregeln>([&](T_Bankregeln& r) {
      gesehen = true;
      QTest::keyClick(r.NeueZeile, Qt::Key_Space);
      ASSERT_EQ(r.Tabelle->rowCount(), 1);
      // The editor of the current cell, where the typing goes.
      const auto editor = [&] {
        QWidget* f = QApplication::focusWidget();
        return f && f != r.Tabelle ? f : r.Tabelle->viewport()->findChild<QLineEdit*>();
      };
      QTest::keyClick(r.Tabelle, Qt::Key_F2);
      ASSERT_TRUE(editor());
      QTest::keyClicks(editor(), "Quartal");
      QTest::keyClick(editor(), Qt::Key_Tab);  // next cell: the account
      warte();
      ASSERT_EQ(r.Tabelle->currentColumn(), 1);
      if (!r.Tabelle->viewport()->findChild<QLineEdit*>() || !r.Tabelle->viewport()->findChild<QLineEdit*>()->isVisible())
        QTest::keyClick(r.Tabelle, Qt::Key_F2);
      QTest::keyClicks(editor(), "7780");
      QTest::keyClick(editor(), Qt::Key_Return);
      warte();
      if (const char* bild = std::getenv("LX_BANKREGELN_BILD")) r.grab().save(bild);
      QTest::keyClick(r.Tabelle, Qt::Key_Return);  // outside an edit: the default button, OK
    });
    QTest::keyClick(d.Regeln, Qt::Key_Space);
    warte();
    EXPECT_EQ(d.Vorschau->item(3, T_Bankimport::Soll)->text(), "7780");
    EXPECT_EQ(d.Vorschau->item(3, T_Bankimport::Herkunft)->text(), "Regel Stichwort");
    QTest::keyClick(d.Vorschau, Qt::Key_Escape);
  });
  u.talpo->BankimportClick();
  EXPECT_TRUE(gesehen);
  EXPECT_EQ(IniDatei(u.dir.pfad()).liesText("Bankregeln", "Quartal"), "7780");
}

}  // namespace
}  // namespace lx::test
