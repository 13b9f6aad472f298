// Typing into the booking window: the window and "lxcli zeile" enter a line by the same rules,
// the document field's tools reach the line wherever the focus is, "+" and "-" in a reference
// of letters, the templates dropping down while typing, and the focused field's frame.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>
#include <fstream>

#include "app/lxinit.h"
#include "booking/buchen.h"
#include "booking/lxbuchen.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/journal.h"
#include "data/passwort.h"
#include "fenster/fenstertest.h"
#include "hilfen/lxcli.h"

namespace lx::test {
namespace {

using Art = SkriptRueckfrage::Eintrag::Art;

class EingabeFensterTest : public ::testing::Test {
 protected:
  EingabeFensterTest() : u(true, true) {}
  void SetUp() override {
    _init->autoinsert->setChecked(false);
    _Buchen->showNormal();
    u.talpo->bringeNachVorn(_Buchen);
    warte();
    u.r.protokoll.clear();
  }
  // The text put into the field as typed, then Enter: the field is left.
  void tippeIn(QWidget* feld, const QString& text) {
    feld->setFocus();
    warte();
    if (auto* c = qobject_cast<QComboBox*>(feld)) c->setEditText(text);
    else static_cast<QLineEdit*>(feld)->setText(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    warte();
  }
  // An expense line from the bank that can be posted; the focus ends in Buchtext.
  void ausgabe() {
    tippeIn(_Buchen->SollKnt, QStringLiteral("7700"));
    tippeIn(_Buchen->HabenKnt, QStringLiteral("2800"));
    tippeIn(_Buchen->HabenBetrag, QStringLiteral("120"));
    _Buchen->Buchtext->setFocus();
    warte();
  }
  QWidget* feld(const std::string& name) const { return _Buchen->findChild<QWidget*>(QString::fromStdString(name)); }
  JournalZeile zeile(int64_t pos) { return u.talpo->buecher().journal().lese(pos); }

  Fensterumgebung u;
};

// The window turned typed text into field values itself and lxcli did the same with other
// messages and without cutting the account number: a rule of entry lived in two places.
TEST_F(EingabeFensterTest, FensterUndLxcliGebenDieselbeZeileUndDieselbenMeldungen) {
  TempVerzeichnis cli;
  ASSERT_EQ(lxcli::test::lxcli(cli, {"anlegen", "--muster"}).status, 0);

  // Texts that a field cannot take: the same message on both ways, the line unchanged.
  const std::pair<std::string, std::string> falsch[] = {
      {"HabenBetrag", "12a"}, {"SollBetrag", "1,2,3"}, {"Datum", "31.02.2026"}, {"Anr", "40000"}, {"Anr", "x"},
  };
  for (const auto& [name, text] : falsch) {
    SCOPED_TRACE(name + " " + text);
    u.r.protokoll.clear();
    tippeIn(feld(name), QString::fromStdString(text));
    const auto e = lxcli::test::lxcli(cli, {"zeile", "--" + name, text});
    EXPECT_EQ(e.status, 1);
    ASSERT_EQ(u.r.texte(Art::Meldung).size(), 1u);
    EXPECT_EQ(e.fehler, u.r.texte(Art::Meldung)[0] + "\n");
  }
  // An account number longer than the field: cut to ten characters on both ways.
  tippeIn(_Buchen->SollKnt, QStringLiteral("77000000001"));
  const auto lang = lxcli::test::lxcli(cli, {"zeile", "--SollKnt", "77000000001"});
  EXPECT_EQ(_Buchen->meldung->text(), QStringLiteral("FEHLER: SOLL-Konto 7700000000 fehlt im Kontenplan"));
  EXPECT_EQ(lang.aus, _Buchen->meldung->text().toStdString() + "\n");

  // A whole line with blanks around, a long booking text and a reference with a blank at its end.
  const std::pair<std::string, std::string> gut[] = {
      {"SollKnt", " 7700 "}, {"HabenKnt", "2800"}, {"HabenBetrag", " 1.234,5 "}, {"Datum", "15.01.2026 "},
      {"Anr", " 3"}, {"Beleg", "B1  "}, {"Buchtext", " Papier für das Büro, Kuverts, Marken bei der      Post"},
  };
  std::vector<std::string> argumente = {"zeile"};
  for (const auto& [name, text] : gut) {
    tippeIn(feld(name), QString::fromStdString(text));
    argumente.push_back("--" + name);
    argumente.push_back(text);
  }
  const auto e = lxcli::test::lxcli(cli, argumente);
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus, _Buchen->meldung->text().toStdString() + "\n");
  _Buchen->JournalPlus->setFocus();  // leaves Buchtext
  warte();
  const IniDatei ini(cli.pfad());
  Buecher b(cli.pfad(), tabellenpasswort(ini));
  const JournalZeile perCli = b.journal().lese(1);
  EXPECT_EQ(alsText(perCli), alsText(zeile(1)));
  EXPECT_EQ(perCli.Buchtext, " Papier für das Büro, Kuverts, Marken bei der");
  EXPECT_EQ(perCli.Beleg, "B1");
  EXPECT_EQ(perCli.SollBetrag, *parseBetrag("1028,75"));
}

// A document picked with "…" or put back with "x" while the focus was in another field showed
// in the field, but the posted line kept the old reference.
TEST_F(EingabeFensterTest, BelegAusDateiwahlUndRueckgaengigErreichenDieZeile) {
  const auto ordner = u.dir.pfad() / "belege";
  std::filesystem::create_directories(ordner);
  std::ofstream(ordner / "4711.pdf") << "x";
  _Buchen->dateiWahl = [&](const QString&) { return QString::fromStdString((ordner / "4711.pdf").string()); };

  ausgabe();
  tippeIn(_Buchen->Beleg, QStringLiteral("55"));
  const auto imBuchtext = [] { return _Buchen->Buchtext->hasFocus() || _Buchen->Buchtext->lineEdit()->hasFocus(); };
  ASSERT_TRUE(imBuchtext());
  _Buchen->B_BelegALTClick();  // the reference the line had when it became current
  EXPECT_EQ(_Buchen->Beleg->text(), QString());
  EXPECT_EQ(_Buchen->modell().zeile().Beleg, "");
  _Buchen->SpeedButton1->click();
  warte();
  EXPECT_EQ(_Buchen->Beleg->text(), QStringLiteral("4711"));
  EXPECT_TRUE(imBuchtext());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
  warte();
  EXPECT_EQ(zeile(1).Ok, "=");
  EXPECT_EQ(zeile(1).Beleg, "4711");
}

// "-" and "+" in the document field always worked the buttons: "R-4711" became "3864711".
TEST_F(EingabeFensterTest, PlusUndMinusImBelegfeld) {
  const int nr = _Buchen->modell().werte().BelegNR;
  struct Fall {
    QString vorher;  // the field's text; entering it selects it
    bool auswahlWeg;  // cursor to the end first
    QString tasten;
    QString nachher;
  } faelle[] = {
      {QString(), true, QStringLiteral("R-4711"), QStringLiteral("R-4711")},
      {QString(), true, QStringLiteral("-"), QString::number(nr)},
      {QStringLiteral("12"), true, QStringLiteral("+"), QString::number(nr + 1)},
      {QStringLiteral("A"), true, QStringLiteral("+1"), QStringLiteral("A+1")},
      {QStringLiteral("R-1"), false, QStringLiteral("+"), QString::number(nr + 1)},  // all selected: replaced
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.tasten.toStdString());
    tippeIn(_Buchen->Beleg, f.vorher);
    _Buchen->Beleg->setFocus();
    warte();
    if (f.auswahlWeg) _Buchen->Beleg->end(false);
    QTest::keyClicks(_Buchen->Beleg, f.tasten);
    warte();
    EXPECT_EQ(_Buchen->Beleg->text(), f.nachher);
  }
  QTest::keyClick(_Buchen->Beleg, Qt::Key_Return);
  warte();
  EXPECT_EQ(_Buchen->modell().zeile().Beleg, QString::number(nr + 1).toStdString());
}

// The template list completed the text inline instead of dropping down while typing.
TEST_F(EingabeFensterTest, VorlagenKlappenBeimTippenAuf) {
  ausgabe();
  for (const char* v : {"Miete Büro", "Mitgliedsbeitrag", "Porto"}) {
    _Buchen->Buchtext->setEditText(QString::fromUtf8(v));
    _Buchen->B_StoVorlageClick();
  }
  _Buchen->Buchtext->setEditText(QString());
  _Buchen->Buchtext->setFocus();
  warte();
  QTest::keyClicks(_Buchen->Buchtext->lineEdit(), QStringLiteral("mi"));
  warte();
  EXPECT_EQ(_Buchen->Buchtext->lineEdit()->text(), QStringLiteral("mi"));  // nothing completed inline
  auto* liste = qobject_cast<QAbstractItemView*>(QApplication::activePopupWidget());
  ASSERT_TRUE(liste);
  EXPECT_EQ(liste->model()->rowCount(), 2);
  EXPECT_EQ(liste->model()->index(0, 0).data().toString(), QStringLiteral("Miete Büro"));
  // Enter in the list takes the template; the next Enter leaves the field with it.
  QTest::keyClick(liste, Qt::Key_Down);
  QTest::keyClick(liste, Qt::Key_Return);
  warte();
  EXPECT_FALSE(liste->isVisible());
  EXPECT_EQ(_Buchen->Buchtext->lineEdit()->text(), QStringLiteral("Miete Büro"));
  QTest::keyClick(_Buchen->Buchtext->lineEdit(), Qt::Key_Return);
  warte();
  EXPECT_EQ(_Buchen->modell().zeile().Buchtext, "Miete Büro");
}

// The longest texts of the message line were cut off at its end.
TEST_F(EingabeFensterTest, MeldungszeileZeigtDenGanzenText) {
  const std::pair<const char*, const char*> zeilen[] = {{"EBK", "2800"}, {"7700", "9999999999"}, {"2800", "2800"}};
  for (const auto& [soll, haben] : zeilen) {
    tippeIn(_Buchen->SollKnt, QString::fromLatin1(soll));
    tippeIn(_Buchen->HabenKnt, QString::fromLatin1(haben));
    tippeIn(_Buchen->HabenBetrag, QStringLiteral("10"));
    const QString text = _Buchen->meldung->text();
    SCOPED_TRACE(text.toStdString());
    EXPECT_GE(text.size(), 45);
    EXPECT_LE(_Buchen->meldung->fontMetrics().horizontalAdvance(text), _Buchen->meldung->width() - 10);
    EXPECT_GE(_Buchen->meldung->font().pointSize(), 7);
  }
}

// The focus could hardly be seen in the coloured fields.
TEST_F(EingabeFensterTest, FokusiertesFeldHatEinenDeutlichenRahmen) {
  for (QWidget* w : {static_cast<QWidget*>(_Buchen->SollBetrag), static_cast<QWidget*>(_Buchen->Datum),
                     static_cast<QWidget*>(_Buchen->Beleg)}) {
    SCOPED_TRACE(w->objectName().toStdString());
    _Buchen->JournalPlus->setFocus();
    warte();
    // The field as the window shows it, with whatever is drawn over it.
    const auto bild = [w] { return _Buchen->grab(QRect(w->mapTo(_Buchen, QPoint(0, 0)), w->size())).toImage(); };
    const QImage ohne = bild();
    w->setFocus();
    warte();
    const QImage mit = bild();
    // The frame: the outer two pixel rings change to a dark colour that stands out from aqua.
    int anders = 0, rand = 0;
    for (int x = 0; x < mit.width(); ++x)
      for (int y : {0, 1, mit.height() - 2, mit.height() - 1}) {
        ++rand;
        const QColor c = mit.pixelColor(x, y);
        if (c != ohne.pixelColor(x, y) && c.lightness() < 110) ++anders;
      }
    EXPECT_GT(anders, rand * 8 / 10);
  }
}

}  // namespace
}  // namespace lx::test
