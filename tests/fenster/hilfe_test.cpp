#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include "app/dokumente.h"
#include "app/lxhilfefenster.h"
#include "app/lxinfo.h"
#include "app/lxinit.h"
#include "app/lxsicherung.h"
#include "booking/lxbuchen.h"
#include "fenstertest.h"
#include "maintenance/lxalt.h"
#include "maintenance/lxeinhei.h"
#include "views/lxjournal.h"
#include "views/lxkonto.h"
#include "views/lxplan.h"

namespace lx::test {
namespace {
using Art = SkriptRueckfrage::Eintrag::Art;

// The main window with the help file of the sources in place of the installed one.
struct Hilfeumgebung : Fensterumgebung {
  Hilfeumgebung() { talpo->hilfe().programmverzeichnis = HILFE_VERZEICHNIS; }
  T_Hilfe* fenster() const { return talpo->hilfe().fenster(); }
};

// Where the heading with this anchor stands in the visible part of the text, in pixels from
// its top edge; nullopt when the help file has no such heading.
std::optional<int> lageDerUeberschrift(QTextBrowser* b, const QString& anker) {
  for (QTextBlock blk = b->document()->begin(); blk.isValid(); blk = blk.next())
    for (auto it = blk.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().anchorNames().contains(anker))
        return static_cast<int>(b->document()->documentLayout()->blockBoundingRect(blk).top()) -
               b->verticalScrollBar()->value();
  return std::nullopt;
}

void erwarteAbschnittOben(T_Hilfe* h, int kontext) {
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->isVisible());
  const auto lage = lageDerUeberschrift(h->browser(), QString::fromStdString(hilfeanker(kontext)));
  ASSERT_TRUE(lage) << "kein Abschnitt für Hilfekontext " << kontext;
  EXPECT_GE(*lage, 0) << kontext;
  EXPECT_LT(*lage, h->browser()->viewport()->height() / 3) << kontext;
}

// F1 in a window (or in a control that has its own help context) opens the help at the
// section of that context; the same one help window every time.
TEST(Hilfe, F1ZeigtDenAbschnittDesFensters) {
  Hilfeumgebung u;
  T_Talpo& t = *u.talpo;
  struct Fall {
    Kindfenster* fenster;
    QWidget* feld;
    int kontext;
  };
  const Fall faelle[] = {
      {_Buchen, _Buchen->SollKnt, 6},        {_Journal, _Journal->SucheText, 4}, {_Konto, _Konto->kontoWahl, 5},
      {_Kontoplan, _Kontoplan->Suchwort, 3}, {_init, _init->mandant, 9},         {_init, _init->Zahllast, 705},
      {_Info, _Info->widget(), 1},           {_alt, _alt->kntNr, 10},
  };
  T_Hilfe* erstes = nullptr;
  for (const Fall& f : faelle) {
    t.bringeNachVorn(f.fenster);
    f.feld->setFocus();
    warte();
    QTest::keyClick(f.feld, Qt::Key_F1);
    warte();
    erwarteAbschnittOben(u.fenster(), f.kontext);
    if (!erstes) erstes = u.fenster();
    EXPECT_EQ(u.fenster(), erstes) << f.kontext;
  }
  // A dialog outside the child windows: the currency conversion.
  _einheit->show();
  warte();
  QTest::keyClick(_einheit, Qt::Key_F1);
  warte();
  erwarteAbschnittOben(u.fenster(), T_einheit::kHilfekontext);
  _einheit->hide();
  u.r.protokoll.clear();  // the window's own note when it is shown
  // Without an active child window: the main window's section.
  t.mdi()->setActiveSubWindow(nullptr);
  QTest::keyClick(t.menuBar(), Qt::Key_F1);
  warte();
  erwarteAbschnittOben(u.fenster(), T_Talpo::kHilfekontext);
  EXPECT_EQ(u.fenster()->findChildren<QTextBrowser*>().size(), 1);
  EXPECT_TRUE(u.r.protokoll.empty());
}

// "&Hilfethemen" opens the contents; the table of contents lists the sections of every window
// and a click on an entry moves there.
TEST(Hilfe, HilfethemenZeigtDenInhalt) {
  Hilfeumgebung u;
  T_Talpo& t = *u.talpo;
  t.bringeNachVorn(_Buchen);
  QTest::keyClick(_Buchen->SollKnt, Qt::Key_F1);
  warte();
  ASSERT_GT(u.fenster()->browser()->verticalScrollBar()->value(), 0);
  t.aktion("Hilfethemen1")->trigger();
  warte();
  EXPECT_EQ(u.fenster()->browser()->verticalScrollBar()->value(), 0);
  erwarteAbschnittOben(u.fenster(), 0);

  QStringList anker;
  for (QTreeWidgetItemIterator it(u.fenster()->inhalt()); *it; ++it) anker << (*it)->data(0, Qt::UserRole).toString();
  for (int kontext : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 705})
    EXPECT_TRUE(anker.contains(QString::fromStdString(hilfeanker(kontext)))) << kontext;
  for (QTreeWidgetItemIterator it(u.fenster()->inhalt()); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == "kontext-5") emit u.fenster()->inhalt()->itemClicked(*it, 0);
  warte();
  erwarteAbschnittOben(u.fenster(), 5);
}

// "Talpo Fragen und Antworten" opens the help at its questions, not a web page that does not exist.
TEST(Hilfe, FragenUndAntwortenStehenInDerHilfe) {
  Hilfeumgebung u;
  u.talpo->aktion("TalpoFragen1")->trigger();
  warte();
  ASSERT_NE(u.fenster(), nullptr);
  EXPECT_TRUE(u.fenster()->isVisible());
  erwarteAbschnittOben(u.fenster(), kHilfekontextFragen);
  EXPECT_TRUE(u.r.protokoll.empty());
  EXPECT_TRUE(u.schale.geoeffnet.isEmpty());
}

// The search field highlights every place of a word and steps through them; a word that is
// nowhere says so.
TEST(Hilfe, SucheFindetEinWort) {
  Hilfeumgebung u;
  u.talpo->aktion("Hilfethemen1")->trigger();
  warte();
  T_Hilfe* h = u.fenster();
  QTest::keyClicks(h->suchfeld(), "vorsteuer");
  const int stellen = h->browser()->extraSelections().size();
  ASSERT_GT(stellen, 1);
  const QTextCursor erste = h->browser()->textCursor();
  EXPECT_EQ(erste.selectedText().toLower(), "vorsteuer");
  EXPECT_EQ(h->suchergebnis()->text(), QStringLiteral("Stelle 1 von %1").arg(stellen));
  QTest::keyClick(h->suchfeld(), Qt::Key_Return);
  EXPECT_GT(h->browser()->textCursor().selectionStart(), erste.selectionStart());
  EXPECT_EQ(h->suchergebnis()->text(), QStringLiteral("Stelle 2 von %1").arg(stellen));

  EXPECT_EQ(h->suche("Quetschkommode"), 0);
  EXPECT_EQ(h->suchergebnis()->text(), "„Quetschkommode“ nicht gefunden");
  EXPECT_TRUE(h->browser()->extraSelections().isEmpty());
}

// Where neither place holds the help file, F1 tells where it was looked for and opens nothing.
TEST(Hilfe, FehlendeHilfedateiWirdGemeldet) {
  Hilfeumgebung u;
  TempVerzeichnis leer;
  u.talpo->hilfe().programmverzeichnis = leer.pfad() / "bin";
  QTest::keyClick(_Buchen->SollKnt, Qt::Key_F1);
  u.talpo->aktion("Hilfethemen1")->trigger();
  const std::string erwartet = "Die Hilfedatei \"Talpo-Hilfe.html\" wurde nicht gefunden. Gesucht in:\n" +
                               (leer.pfad() / "bin" / "Talpo-Hilfe.html").string() + "\n" +
                               (leer.pfad() / "share" / "lx" / "Talpo-Hilfe.html").string() +
                               "\nDie Hilfe wird mit dem Programm installiert: bitte lx neu installieren.";
  EXPECT_EQ(u.r.texte(Art::Meldung), (std::vector<std::string>{erwartet, erwartet}));
  EXPECT_EQ(u.fenster(), nullptr);
  EXPECT_TRUE(u.schale.geoeffnet.isEmpty());
}

// F1 in a modal dialog: the help window can be used beside it (it belongs to the dialog while
// that is open) and survives the dialog, back with the main window.
TEST(Hilfe, F1ImDialogUeberlebtDenDialog) {
  Hilfeumgebung u;
  T_Talpo& t = *u.talpo;
  QWidget* eltern = nullptr;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_F1);
    warte();
    eltern = u.fenster() ? u.fenster()->parentWidget() : nullptr;
    EXPECT_EQ(eltern, dialog);
    erwarteAbschnittOben(u.fenster(), T_Sicherung::kHilfekontext);
    dialog->close();
  });
  t.SicherungenClick();
  warte();
  ASSERT_NE(eltern, nullptr);
  ASSERT_NE(u.fenster(), nullptr);
  EXPECT_EQ(u.fenster()->parentWidget(), &t);
  EXPECT_TRUE(u.fenster()->isVisible());
}

}  // namespace
}  // namespace lx::test
