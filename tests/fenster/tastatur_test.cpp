// The booking window's keyboard as a user works it: every key of its table does what the table
// says whatever has the focus inside the window (after a message box, a VAT closing, a delete,
// an insert; with the chart window beside, minimised or behind), and only there; typing a booking
// text while templates exist; picking a template from the list; typing a whole date; the focus
// after posting.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QTableView>
#include <QCompleter>
#include <QMdiArea>
#include <QMenu>
#include <QKeySequence>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "app/erststart.h"
#include "app/lxerststart.h"
#include "app/lxinfo.h"
#include "booking/buchen.h"
#include "booking/lxbuchenumfeld.h"
#include "data/buecher.h"
#include "data/journal.h"
#include "data/kontenplan.h"
#include "views/lxkonto.h"
#include "fenster/tastenfenster.h"
#include "views/kontoplanansicht.h"
#include "views/lxplan.h"

namespace lx::test {
namespace {

bool hatFokus(QWidget* w) {
  QWidget* f = QApplication::focusWidget();
  return f && (f == w || w->isAncestorOf(f));
}

std::string jahr() { return std::to_string(_Buchen->modell().zeile().Datum->jahr()); }

// A line that can be posted, typed field by field after a click into SOLL: 5000 / 2800, net
// 100,00 (gross 120,00), dated in the books' year.
void tippeGueltigeZeile(const QString& text = QStringLiteral("Mehl")) {
  Tastenumgebung::klicke(_Buchen->SollKnt);
  druecke(Qt::Key_A, Qt::ControlModifier);  // the field may have had the focus already: all of it selected
  Tastenumgebung::feld(QStringLiteral("5000"));
  Tastenumgebung::feld(QStringLiteral("2800"));
  Tastenumgebung::feld(QStringLiteral("100"));
  Tastenumgebung::feld(QStringLiteral("120"));
  Tastenumgebung::feld(QString::fromStdString("10.02." + jahr()));
  Tastenumgebung::feld(QStringLiteral("1"));
  Tastenumgebung::feld(QStringLiteral("7"));
  tippe(text);
}

// The same line with only its accounts and amount typed (the date stays the preset one).
void tippeKurzeZeile() {
  Tastenumgebung::klicke(_Buchen->SollKnt);
  druecke(Qt::Key_A, Qt::ControlModifier);
  Tastenumgebung::feld(QStringLiteral("5000"));
  Tastenumgebung::feld(QStringLiteral("2800"));
  Tastenumgebung::feld(QStringLiteral("100"));
}

// What the window shows before and after a key.
struct Stand {
  int64_t position = 0, anzahl = 0;
  std::string soll, haben, konto;
  size_t texte = 0;
};

class TastaturTest : public ::testing::Test {
 public:
  Stand stand() const {
    Buchen& m = _Buchen->modell();
    return {m.position(), u.talpo->buecher().journal().anzahl(), m.zeile().SollKnt, m.zeile().HabenKnt,
            lxq::umfeld::konto(u.talpo->ansichtenhalter(), lxq::umfeld::aktuelleKontozeile(u.talpo->ansichtenhalter())).Knr,
            u.r.texte.size()};
  }
  bool zeigteSeit(const Stand& s, const std::string& anfang) const {
    for (size_t i = s.texte; i < u.r.texte.size(); ++i)
      if (u.r.texte[i].rfind(anfang, 0) == 0) return true;
    return false;
  }
  // Back to one prepared line at the end of the journal: the lines before it posted (a line
  // that cannot be posted is deleted). Not through the keys: this only tidies up.
  void raeumeAuf() {
    Journal& j = u.talpo->buecher().journal();
    for (int runde = 0; runde < 20 && _Buchen->modell().position() < j.anzahl(); ++runde) {
      const int64_t p = _Buchen->modell().position();
      _Buchen->JournalPlusClick();
      if (_Buchen->modell().position() == p) _Buchen->JournalLoeschenClick();
      warte();
    }
    ASSERT_EQ(_Buchen->modell().position(), j.anzahl());
  }

  Tastenumgebung u;
};

// Where the chart window stands while the user works in the booking window.
enum class Kontoplan { Daneben, Minimiert, Dahinter };

void stelleKontoplan(T_Talpo& t, Kontoplan k) {
  _Kontoplan->showNormal();
  t.bringeNachVorn(_Kontoplan);
  _Kontoplan->setzeSuchwort(QStringLiteral("2800"));  // the ledger shows the bank's lines
  warte();
  _Buchen->move(0, 0);
  _Kontoplan->setGeometry(k == Kontoplan::Daneben ? QRect(_Buchen->width() + 10, 0, 500, 400) : QRect(20, 20, 500, 300));
  if (k == Kontoplan::Minimiert) _Kontoplan->showMinimized();
  t.bringeNachVorn(_Buchen);
  warte();
}

// What the user did just before the key.
enum class Vorher { TabAusBuchtext, Meldung, UstAbschluss, Loeschen, Einfuegen };

void bereite(Tastenumgebung& u, Vorher v) {
  switch (v) {
    case Vorher::TabAusBuchtext:
      Tastenumgebung::klicke(_Buchen->Buchtext);
      tippe(QStringLiteral(" Sack"));
      druecke(Qt::Key_Tab);
      break;
    case Vorher::Meldung:  // a statement number that is no number: the box closed with Enter
      Tastenumgebung::klicke(_Buchen->Anr);
      Tastenumgebung::feld(QStringLiteral("x"));
      break;
    case Vorher::UstAbschluss:
      u.r.eingaben = {QStringLiteral("UVA"), QStringLiteral("U1"), QString()};
      QTest::mouseClick(_Buchen->B_ust, Qt::LeftButton);
      warte();
      break;
    case Vorher::Loeschen:
      QTest::mouseClick(_Buchen->JournalEinfuegen, Qt::LeftButton);
      warte();
      QTest::mouseClick(_Buchen->JournalLoeschen, Qt::LeftButton);
      warte();
      break;
    case Vorher::Einfuegen:
      QTest::mouseClick(_Buchen->JournalEinfuegen, Qt::LeftButton);
      warte();
      break;
  }
}

// One key of the window's table and how its work shows.
struct Tastenwirkung {
  Qt::Key taste;
  const char* was;
  std::function<void(Tastenumgebung&)> vorbereiten;  // answers the boxes the key opens
  std::function<bool(const Stand& vorher, const Stand& nachher, const TastaturTest&)> getan;
};

using TastenTabelle = TastaturTest;

// Alt+D once posted nothing: the button "&Dn" and the main menu's "&Druck" share the letter,
// and Qt then only moves the focus to the button; after a delete Alt+D opened the "&Druck" menu.
// Every key of the table must do its work at the first press, wherever the focus is inside the
// booking window, with the chart window beside, minimised or behind.
TEST_F(TastenTabelle, JedeTasteWirktBeimErstenDruckWoImmerDerFokusIst) {
  const std::vector<Tastenwirkung> tabelle = {
      {Qt::Key_D, "buchen", {},
       [](const Stand& a, const Stand& b, const TastaturTest& t) {
         return b.position == a.position + 1 ||
                t.zeigteSeit(a, "Bitte zuerst ROTE Fehlermeldungen beseitigen!");
       }},
      {Qt::Key_U, "zurück", {}, [](const Stand& a, const Stand& b, const TastaturTest&) { return b.position == a.position - 1; }},
      {Qt::Key_T, "tauschen", {},
       [](const Stand& a, const Stand& b, const TastaturTest&) {
         return a.soll == a.haben || (b.soll == a.haben && b.haben == a.soll);  // equal accounts: nothing to see
       }},
      {Qt::Key_S, "Kontosuche", [](Tastenumgebung& u) { u.r.eingaben = {QStringLiteral("bank")}; },
       [](const Stand& a, const Stand&, const TastaturTest& t) {
         return t.zeigteSeit(a, "Sollkonto | Suchbegriff");
       }},
      {Qt::Key_W, "Suche fortsetzen", {},
       [](const Stand& a, const Stand& b, const TastaturTest&) { return b.konto != a.konto || b.texte > a.texte; }},
      {Qt::Key_Less, "Betrag aus dem Hauptbuch", {},
       [](const Stand&, const Stand&, const TastaturTest&) {
         return hatFokus(_Buchen->SollBetrag) || hatFokus(_Buchen->HabenBetrag);
       }},
      {Qt::Key_H, "HABEN-Konto", {}, [](const Stand&, const Stand&, const TastaturTest&) { return hatFokus(_Buchen->HabenKnt); }},
      {Qt::Key_E, "einfügen", {},
       [](const Stand& a, const Stand& b, const TastaturTest& t) {
         const auto& tt = t;
         return b.anzahl == a.anzahl + 1 || tt.zeigteSeit(a, "Bitte zuerst aktuelle Buchung") ||
                tt.zeigteSeit(a, "Letzte Buchungszeile");
       }},
      {Qt::Key_L, "löschen", {},
       [](const Stand& a, const Stand&, const TastaturTest& t) {
         const auto& tt = t;
         return tt.zeigteSeit(a, "Soll Buchungszeile wirklich GELÖSCHT ?") || tt.zeigteSeit(a, "Letzte Buchungszeile");
       }},
      {Qt::Key_M, "UST-Abschluss", [](Tastenumgebung& u) { u.r.tasten = {Qt::Key_Escape}; },
       [](const Stand& a, const Stand&, const TastaturTest& t) {
         const auto& tt = t;
         return tt.zeigteSeit(a, "UST Abschlußbuchungen einfügen ?") || tt.zeigteSeit(a, "UST-Abschluß nicht möglich");
       }},
      {Qt::Key_Z, "Buchungsschutz", [](Tastenumgebung& u) { u.r.tasten = {Qt::Key_Escape}; },
       [](const Stand& a, const Stand&, const TastaturTest& t) {
         const auto& tt = t;
         return tt.zeigteSeit(a, "Sind alle Buchungen") || tt.zeigteSeit(a, "Bitte zuerst Datum");
       }},
      {Qt::Key_P, "Vorlage speichern", {},
       [](const Stand&, const Stand&, const TastaturTest&) {
         const auto& v = _Buchen->modell().werte().vorlagen;
         const std::string text = _Buchen->modell().zeile().Buchtext;
         return hatFokus(_Buchen->Buchtext) && (text.empty() || std::find(v.begin(), v.end(), text) != v.end());
       }},
      {Qt::Key_R, "Vorlage löschen", {},
       [](const Stand&, const Stand&, const TastaturTest&) {
         const auto& v = _Buchen->modell().werte().vorlagen;
         return hatFokus(_Buchen->Buchtext) && std::find(v.begin(), v.end(), _Buchen->modell().zeile().Buchtext) == v.end();
       }},
  };
  const std::pair<Vorher, const char*> situationen[] = {
      {Vorher::TabAusBuchtext, "Tab aus Buchtext"}, {Vorher::Meldung, "Meldung mit Enter geschlossen"},
      {Vorher::UstAbschluss, "UST-Abschluss"}, {Vorher::Loeschen, "Zeile gelöscht"}, {Vorher::Einfuegen, "Zeile eingefügt"}};
  const std::pair<Kontoplan, const char*> kontoplaene[] = {
      {Kontoplan::Daneben, "Kontoplan daneben"}, {Kontoplan::Minimiert, "Kontoplan minimiert"},
      {Kontoplan::Dahinter, "Kontoplan dahinter"}};

  // A first posting: the ledger has a line for "&<", "&Up" a line to take back.
  tippeGueltigeZeile();
  druecke(Qt::Key_D, Qt::AltModifier);
  if (_Buchen->modell().position() != 2) _Buchen->JournalPlusClick();
  ASSERT_EQ(_Buchen->modell().position(), 2);

  for (const auto& [kontoplan, wieKontoplan] : kontoplaene) {
    for (const auto& [vorher, wasVorher] : situationen) {
      for (const Tastenwirkung& w : tabelle) {
        SCOPED_TRACE(std::string(wieKontoplan) + ", " + wasVorher + ", Alt+" + QKeySequence(w.taste).toString().toStdString() +
                     " (" + w.was + ")");
        stelleKontoplan(*u.talpo, kontoplan);
        tippeKurzeZeile();
        bereite(u, vorher);
        ASSERT_EQ(u.talpo->mdi()->activeSubWindow(), _Buchen);
        if (w.vorbereiten) w.vorbereiten(u);
        const Stand a = stand();
        const QString fokus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("-");
        druecke(w.taste, Qt::AltModifier);
        EXPECT_TRUE(w.getan(a, stand(), *this)) << "Fokus vorher: " << fokus.toStdString();
        EXPECT_FALSE(QApplication::activePopupWidget()) << "ein Menü ging auf";
        if (auto* p = QApplication::activePopupWidget()) p->close();
        u.r.eingaben.clear();
        u.r.tasten.clear();
        warte();
        raeumeAuf();
        if (_Buchen->modell().position() < 2) {  // "&Up" took the first posting back
          tippeKurzeZeile();
          _Buchen->JournalPlusClick();
        }
      }
    }
  }
}

// The booking window's keys belong to the booking window: in the chart window Alt+D opens the
// "&Druck" menu and Alt+U takes nothing back.
TEST_F(TastaturTest, TastenDesBuchungsfenstersWirkenNichtInAnderenFenstern) {
  tippeGueltigeZeile();
  druecke(Qt::Key_D, Qt::AltModifier);
  ASSERT_EQ(_Buchen->modell().position(), 2);
  _Kontoplan->showNormal();
  u.talpo->bringeNachVorn(_Kontoplan);
  _Kontoplan->Suchwort->setFocus();
  warte();
  ASSERT_TRUE(hatFokus(_Kontoplan));
  druecke(Qt::Key_U, Qt::AltModifier);
  QTest::qWait(300);  // a button pressed by its letter clicks after a short animation
  EXPECT_EQ(_Buchen->modell().position(), 2);
  druecke(Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(_Buchen->modell().position(), 2);
  auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(menue);
  EXPECT_EQ(menue->objectName(), QStringLiteral("Druck1"));
  menue->close();
  warte();
}

// The open list of the booking text, or nothing.
QAbstractItemView* offeneListe() { return qobject_cast<QAbstractItemView*>(QApplication::activePopupWidget()); }

// With a template saved, typing "Mehl" slowly over the selected text gave "hl": the templates
// dropping down at "M" took the focus, and its return at "e" ran the field's entry again, which
// put the line's old text back, selected, for "h" and "l" to replace.
TEST_F(TastaturTest, BuchtextTippenBeiVorlagenVerliertKeineTaste) {
  _init->autoinsert->setChecked(true);
  tippeGueltigeZeile(QStringLiteral("Miete Geschäftslokal"));
  QTest::mouseClick(_Buchen->B_StoVorlage, Qt::LeftButton);
  warte();
  ASSERT_EQ(_Buchen->modell().werte().vorlagen, std::vector<std::string>{"Miete Geschäftslokal"});
  _Buchen->Buchtext->setEditText(QString());
  druecke(Qt::Key_Tab);  // the text reaches the line: empty, so that the entry fills it in again

  struct Fall {
    QString tasten;
    std::vector<Qt::Key> dann;  // keys after the text, before Enter leaves the field
    std::string buchtext;
  } faelle[] = {
      {QStringLiteral("Mehl Großhandel"), {}, "Mehl Großhandel"},
      {QStringLiteral("März"), {}, "März"},
      {QStringLiteral("mi"), {}, "mi"},  // Enter with the list open, no template chosen: what was typed
      {QStringLiteral("mi"), {Qt::Key_Down, Qt::Key_Return}, "Miete Geschäftslokal"},  // Enter in the list: the template
      {QStringLiteral("Miete"), {Qt::Key_Down, Qt::Key_Return}, "Miete Geschäftslokal"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.tasten.toStdString());
    tippeGueltigeZeile(QString());
    Tastenumgebung::klicke(_Buchen->Beleg);
    druecke(Qt::Key_Return);  // on to Buchtext: entering it fills in the account's name
    ASSERT_TRUE(hatFokus(_Buchen->Buchtext)) << QApplication::focusWidget()->objectName().toStdString() << " "
                                             << _Buchen->meldung->text().toStdString() << " " << (u.r.texte.empty() ? "" : u.r.texte.back());
    ASSERT_EQ(_Buchen->Buchtext->currentText(), QStringLiteral(" Wareneinkauf 20 %"));
    ASSERT_TRUE(_Buchen->Buchtext->lineEdit()->hasSelectedText());
    tippe(f.tasten);
    EXPECT_EQ(_Buchen->Buchtext->currentText(), f.tasten);
    for (Qt::Key k : f.dann) druecke(k);
    druecke(Qt::Key_Return);
    EXPECT_FALSE(offeneListe());
    EXPECT_FALSE(hatFokus(_Buchen->Buchtext));
    EXPECT_EQ(_Buchen->modell().zeile().Buchtext, f.buchtext);
    druecke(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(u.talpo->buecher().journal().lese(_Buchen->modell().position() - 1).Buchtext, f.buchtext);
  }
}

// A template picked from the drop-down list of the booking text (Alt+Down and Enter, or the
// mouse) emptied the text: the field's entry ran again when the list closed and rebuilt the list
// under the item being picked.
TEST_F(TastaturTest, VorlageAusDerKlapplisteKommtInDenBuchtext) {
  for (const char* v : {"Miete Geschäftslokal", "Strom"}) {
    tippeGueltigeZeile(QString::fromUtf8(v));
    QTest::mouseClick(_Buchen->B_StoVorlage, Qt::LeftButton);
    warte();
  }
  for (const bool maus : {false, true}) {
    SCOPED_TRACE(maus ? "Maus" : "Tastatur");
    tippeGueltigeZeile(QStringLiteral("x"));
    druecke(Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* liste = _Buchen->Buchtext->view();
    ASSERT_TRUE(liste->isVisible());
    const QModelIndex strom = liste->model()->index(1, 0);
    ASSERT_EQ(strom.data().toString(), QStringLiteral("Strom"));
    if (maus) {
      liste->scrollTo(strom);
      const QPoint p = liste->visualRect(strom).center();
      QTest::mouseMove(liste->viewport(), p);
      QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, p);
    } else {
      druecke(Qt::Key_Down);
      druecke(Qt::Key_Down);
      druecke(Qt::Key_Return);
    }
    warte();
    EXPECT_FALSE(liste->isVisible());
    EXPECT_EQ(_Buchen->Buchtext->currentText(), QStringLiteral("Strom"));
    druecke(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(u.talpo->buecher().journal().lese(_Buchen->modell().position() - 1).Buchtext, "Strom");
  }
}

// Typing a whole date into the date field, whose day is selected on entering, gave
// "'01.01.2026.12.2026' ist kein gültiges Datum"; the day alone still replaces the day.
TEST_F(TastaturTest, GanzesDatumUeberDenTagGetippt) {
  const std::string j = jahr();
  const std::pair<QString, std::string> faelle[] = {
      {QString::fromStdString("03.01." + j), "03.01." + j},
      {QString::fromStdString("4.2." + j), "04.02." + j},
      {QStringLiteral("05"), "05.02." + j},  // the month and year stay
  };
  for (const auto& [tasten, datum] : faelle) {
    SCOPED_TRACE(tasten.toStdString());
    Tastenumgebung::klicke(_Buchen->Anr);
    druecke(Qt::Key_Tab, Qt::ShiftModifier);  // into the date: its day selected
    ASSERT_TRUE(hatFokus(_Buchen->Datum));
    ASSERT_EQ(_Buchen->Datum->selectedText(), _Buchen->Datum->text().section(QLatin1Char('.'), 0, 0));
    Tastenumgebung::feld(tasten);
    EXPECT_EQ(u.r.texte, std::vector<std::string>{});
    EXPECT_EQ(formatiere(_Buchen->modell().zeile().Datum), datum);
    EXPECT_TRUE(hatFokus(_Buchen->Anr));
  }
}

// After posting the focus stayed where it was (often the booking text): the next booking's SOLL
// account had to be reached with Alt+H and Shift+Tab.
TEST_F(TastaturTest, NachDemBuchenStehtDerFokusImSollKonto) {
  tippeGueltigeZeile();
  druecke(Qt::Key_D, Qt::AltModifier);
  ASSERT_EQ(_Buchen->modell().position(), 2);
  EXPECT_TRUE(hatFokus(_Buchen->SollKnt));
  // The account is selected: typing replaces it.
  tippe(QStringLiteral("7700"));
  druecke(Qt::Key_Return);
  EXPECT_EQ(_Buchen->modell().zeile().SollKnt, "7700");
  EXPECT_TRUE(hatFokus(_Buchen->HabenKnt));
}

// The letter after "&" in a caption, upper case; none for a caption without one.
QChar kuerzel(QString text) {
  text.replace(QStringLiteral("&&"), QString());
  const int i = text.indexOf(QLatin1Char('&'));
  return i >= 0 && i + 1 < text.size() ? text.at(i + 1).toUpper() : QChar();
}

// "&Fenster" numbered its window list "&1 Vorjahre", "&2 Journal" beside "Fensteranordnung &1" and
// "&2"; the first-start dialog had "&Markierte Bücher öffnen" and "&Musterjahr ansehen".
TEST_F(TastaturTest, KuerzelImFenstermenueUndImErststartSindEindeutig) {
  QMenu* fenster = u.talpo->findChild<QMenu*>(QStringLiteral("Fenster1"));
  ASSERT_TRUE(fenster);
  emit fenster->aboutToShow();
  QString gesehen;
  for (QAction* a : fenster->actions()) {
    if (a->isSeparator()) continue;
    SCOPED_TRACE(a->text().toStdString());
    const QChar k = kuerzel(a->text());
    ASSERT_FALSE(k.isNull());
    EXPECT_FALSE(gesehen.contains(k));
    gesehen += k;
  }
  EXPECT_EQ(gesehen.size(), 17);

  ZuletztBenutzt zuletzt(u.dir.pfad() / "zuletzt.txt");
  const auto leer = u.dir.pfad() / "leer";
  std::filesystem::create_directories(leer);
  T_Erststart dialog(leer, zuletzt, MUSTER_VERZEICHNIS, u.dir.pfad(), u.r, [](const QString&) { return QString(); });
  gesehen.clear();
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
    SCOPED_TRACE(b->text().toStdString());
    const QChar k = kuerzel(b->text());
    if (k.isNull()) continue;
    EXPECT_FALSE(gesehen.contains(k));
    gesehen += k;
  }
  EXPECT_EQ(gesehen.size(), 5);
}

// In the info window Enter did nothing on "Fensteranordnung 2": outside a dialog a button takes
// Enter only when it is told to.
TEST_F(TastaturTest, InfoFensterEnterDruecktDenKnopfMitDemFokus) {
  for (QPushButton* knopf : {_Info->B_fenster2, _Info->B_fenster1}) {
    SCOPED_TRACE(knopf->objectName().toStdString());
    u.talpo->bringeNachVorn(_Info);
    knopf->setFocus(Qt::TabFocusReason);
    warte();
    ASSERT_EQ(u.talpo->mdi()->activeSubWindow(), _Info);
    druecke(Qt::Key_Return);
    EXPECT_EQ(u.talpo->mdi()->activeSubWindow(), _Buchen);  // both end in the booking window
    EXPECT_TRUE(_Info->isMinimized());
  }
}

// The VAT account's name was cut to "Umsatzsteuer 10 9" and its VAT amount stood under the
// heading "BUDGET"; the date, statement number and booking text had no label.
TEST_F(TastaturTest, BuchungsfensterZeigtUstKontoGanzUndBeschriftetDieFelder) {
  QWidget* b = _Buchen->findChild<QWidget*>(QStringLiteral("PanelBuchen"));
  const auto beschriftung = [b](const QString& text) {
    for (QLabel* l : b->findChildren<QLabel*>())
      if (l->text() == text) return l;
    return static_cast<QLabel*>(nullptr);
  };
  // Every name of a VAT account of the chart fits its field.
  for (const Konto& k : u.talpo->buecher().kontenplan().alle()) {
    if (k.Typ != "U") continue;
    EXPECT_LE(_Buchen->ustName->fontMetrics().horizontalAdvance(QString::fromStdString(k.Name)),
              _Buchen->ustName->width() - 8)
        << k.Name;
  }
  QLabel* budget = beschriftung(QStringLiteral("BUDGET"));
  ASSERT_TRUE(budget);
  for (QWidget* w : std::initializer_list<QWidget*>{_Buchen->ustSoll, _Buchen->UstHaben, _Buchen->ustName, _Buchen->UstP}) {
    EXPECT_TRUE(w->geometry().right() < budget->geometry().left() || w->geometry().top() < 120) << w->objectName().toStdString();
  }
  // Each label stands over its field.
  const std::pair<QString, QWidget*> paare[] = {{QStringLiteral("Datum"), _Buchen->Datum},
                                                 {QStringLiteral("Anr"), _Buchen->Anr},
                                                 {QStringLiteral("Buchungstext"), _Buchen->Buchtext},
                                                 {QStringLiteral("<u>Beleg</u>"), _Buchen->Beleg}};
  for (const auto& [text, feld] : paare) {
    SCOPED_TRACE(text.toStdString());
    QLabel* l = beschriftung(text);
    ASSERT_TRUE(l);
    EXPECT_LE(l->geometry().bottom(), feld->geometry().top());
    EXPECT_GE(l->geometry().top(), feld->geometry().top() - 24);
    EXPECT_GE(l->geometry().left(), feld->geometry().left() - 2);
    EXPECT_LT(l->geometry().left(), feld->geometry().right());
  }
  // No two shown controls of the booking area overlap.
  QList<QWidget*> teile;
  for (QWidget* w : b->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisibleTo(b) && w->objectName() != QLatin1String("Fokusrahmen")) teile << w;
  for (int i = 0; i < teile.size(); ++i)
    for (int j = i + 1; j < teile.size(); ++j)
      EXPECT_FALSE(teile[i]->geometry().intersects(teile[j]->geometry()))
          << teile[i]->objectName().toStdString() << " " << teile[i]->property("text").toString().toStdString() << " / "
          << teile[j]->objectName().toStdString() << " " << teile[j]->property("text").toString().toStdString();
  // The whole area is seen in the window as it opens.
  EXPECT_GE(_Buchen->widget()->height(), b->parentWidget()->parentWidget()->height());
}

// The grids of ledger and chart kept their columns when the window grew: the text column takes
// the width now, and gives it back when the window gets narrow again.
TEST_F(TastaturTest, TextspalteVonHauptbuchUndKontoplanWaechstMitDemFenster) {
  const std::pair<Kindfenster*, std::pair<const char*, int>> raster[] = {{_Konto, {"DBGrid1", 3}}, {_Kontoplan, {"DBGrid", 2}}};
  for (const auto& [fenster, was] : raster) {
    SCOPED_TRACE(was.first);
    auto* t = fenster->findChild<QTableView*>(QString::fromLatin1(was.first));
    ASSERT_TRUE(t);
    fenster->showNormal();
    fenster->resize(700, 400);
    warte();
    const int schmal = t->columnWidth(was.second);
    fenster->resize(1300, 400);
    warte();
    EXPECT_GE(t->columnWidth(was.second), schmal + 300);
    int summe = 0;
    for (int i = 0; i < t->model()->columnCount(); ++i) summe += t->columnWidth(i);
    EXPECT_EQ(summe, t->viewport()->width());  // the columns fill the grid, no scroll bar
    fenster->resize(700, 400);
    warte();
    EXPECT_EQ(t->columnWidth(was.second), schmal);
  }
}

}  // namespace
}  // namespace lx::test
