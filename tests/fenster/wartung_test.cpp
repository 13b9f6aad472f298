// The currency conversion window and the maintenance entries of the main window's "Datei" menu.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include "app/programmende.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "fenstertest.h"
#include "maintenance/lxeinhei.h"
#include "maintenance/lxwartung.h"
#include "maintenance/neuesjahr.h"
#include "maintenance/waehrung.h"

namespace lx::test {
namespace {
using Art = SkriptRueckfrage::Eintrag::Art;
namespace fs = std::filesystem;

// Builds the currency window on its own. Its books come through a lambda that asks the main window
// on each call, so it sees the books the main window holds at that moment.
struct Einheitumgebung : Fensterumgebung {
  Einheitumgebung() : Fensterumgebung(false) {
    fenster = std::make_unique<T_einheit>(dir.pfad(), [this]() -> Buecher& { return talpo->buecher(); }, r);
  }
  // Members are destroyed before the base, so the currency window goes before the main window
  // whose books its lambda reads.
  std::unique_ptr<T_einheit> fenster;
};

TEST(Waehrungsfenster, ZeigtEinstellungenUndWarntEinmal) {
  Einheitumgebung u;
  T_einheit& e = *u.fenster;
  // The window starts hidden; nothing has shown it yet.
  EXPECT_FALSE(e.isVisible());  // made hidden
  // The menu entry warns before the window opens: the sample books hold posted lines.
  QTimer zu;
  // Polls every 10 ms and rejects the window once it is visible, so the trigger below can return;
  // the timer stops itself after the first close.
  QObject::connect(&zu, &QTimer::timeout, [&] {
    if (!e.isVisible()) return;
    zu.stop();
    e.reject();
  });
  zu.start(10);
  u.talpo->aktion("NeueWhrung1")->trigger();
  // Exactly one message, kNurGeschuetzte, is raised by the menu entry because the sample books
  // hold posted lines.
  EXPECT_EQ(u.r.texte(Art::Meldung), std::vector<std::string>{kNurGeschuetzte});
  e.show();
  warte();
  EXPECT_EQ(e.windowTitle(), "Währungsumrechnung");
  EXPECT_EQ(e.size(), QSize(503, 245));
  // Showing the window directly adds no second message to the one from the menu entry.
  EXPECT_EQ(u.r.texte(Art::Meldung).size(), 1u);  // the window itself says nothing
  EXPECT_EQ(e.einheit->text(), "EURO");
  EXPECT_EQ(e.kurs->text(), "13,7603");
  EXPECT_TRUE(e.division->isChecked());
  EXPECT_FALSE(e.mal->isChecked());
  EXPECT_EQ(e.pfadneu->text().toStdString(), u.dir.pfad().string() + "/EURO/");
  EXPECT_FALSE(e.pfadneu->isEnabled());
  EXPECT_FALSE(e.ok1->isEnabled());
  // Coming back to the window brings no new warning.
  e.activateWindow();
  // Switching activation away and back must not repeat the warning.
  QApplication::setActiveWindow(u.talpo.get());
  QApplication::setActiveWindow(&e);
  warte();
  EXPECT_EQ(u.r.texte(Art::Meldung).size(), 1u);

  // An empty name becomes EURO when the field is left.
  e.einheit->setFocus();
  // With the name emptied, the target path shows an empty segment ("//") until the field is left.
  e.einheit->clear();
  EXPECT_EQ(e.pfadneu->text().toStdString(), u.dir.pfad().string() + "//");
  // Emits editingFinished as leaving the field would; the empty name becomes EURO and the path
  // follows.
  QMetaObject::invokeMethod(e.einheit, "editingFinished");
  EXPECT_EQ(e.einheit->text(), "EURO");
  EXPECT_EQ(e.pfadneu->text().toStdString(), u.dir.pfad().string() + "/EURO/");

  // Hiding the window keeps its values in the settings.
  e.einheit->setText("USD");
  e.mal->setChecked(true);
  e.kurs->setText("1,08");
  e.hide();
  // A fresh IniDatei reads the values back from disk, which proves hide wrote them.
  const IniDatei ini(u.dir.pfad());
  EXPECT_EQ(waehrungstext(ini), "USD");
  EXPECT_EQ(kurs(ini), "1,08");
  EXPECT_TRUE(multiplikation(ini));
}

TEST(Waehrungsfenster, UmrechnungSetztHakenUndSchliesst) {
  Einheitumgebung u;
  T_einheit& e = *u.fenster;
  e.show();
  warte();
  e.einheit->setText("DOPPELT");
  e.mal->setChecked(true);
  e.kurs->setText("2");
  // Multiply by 2 into DOPPELT. On failure the assertion prints the last message as the reason.
  QTest::mouseClick(e.Button1, Qt::LeftButton);
  warte();
  const fs::path n = u.dir.pfad() / "DOPPELT";
  ASSERT_EQ(e.neuesVerzeichnis(), n) << u.r.texte(Art::Meldung).back();
  EXPECT_TRUE(e.ok1->isChecked());
  EXPECT_TRUE(e.ok2->isChecked());
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(u.r.texte(Art::Meldung).back(), "Buchhaltung mit neuer Währung wird nun gestartet und aktuelle LX beendet.");
  const Konto alt = *u.talpo->buecher().kontenplan().finde("2800");
  Buecher neu(n, tabellenpasswort(IniDatei(u.dir.pfad())));
  // With the factor 2 and multiplication, each balance in the new books is twice the old one.
  EXPECT_EQ(wert(neu.kontenplan().finde("2800")->Saldo), wert(alt.Saldo) + wert(alt.Saldo));
}

TEST(Waehrungsfenster, FalscherKursLaesstFensterOffen) {
  Einheitumgebung u;
  T_einheit& e = *u.fenster;
  e.show();
  warte();
  // "1,2,3" is refused. The window stays open, ok1 stays unchecked, no new directory is recorded,
  // and no EURO folder is created.
  e.kurs->setText("1,2,3");
  e.Button1->click();
  EXPECT_EQ(u.r.texte(Art::Meldung).back(), "\"1,2,3\" ist kein gültiger Kurs.");
  EXPECT_TRUE(e.isVisible());
  EXPECT_FALSE(e.ok1->isChecked());
  EXPECT_FALSE(e.neuesVerzeichnis());
  EXPECT_FALSE(fs::exists(u.dir.pfad() / "EURO"));
}

// Collects the entry texts of the menu bar's first menu, which the next test treats as the "Datei"
// menu.
QStringList dateimenue(T_Talpo& t) {
  QStringList aus;
  for (QAction* a : t.menuBar()->actions().front()->menu()->actions()) aus << a->text();
  return aus;
}

// "Neues Jahr" from the menu: the sibling directory, the offer to start there, then the end.
TEST(Wartungsmenue, NeuesJahrStartetLxImNeuenVerzeichnisUndEndet) {
  TempVerzeichnis eltern;
  // The parent path is resolved with weakly_canonical, so paths built from w compare equal to
  // those the program reports.
  const fs::path w = fs::weakly_canonical(eltern.pfad()) / "LX2026";
  fs::create_directory(w);
  kopiereMuster(w);
  SkriptRueckfrage r;
  AufzeichnendeSchale schale;
  T_Talpo talpo(w, r, schale);
  talpo.show();
  warte();
  const QStringList menue = dateimenue(talpo);
  // "Neues Jahr" is the first entry, and the budget entry comes before the currency entry, which
  // comes before "&Beenden".
  EXPECT_TRUE(menue.indexOf("Neues Jahr") == 0);
  EXPECT_LT(menue.indexOf("Budget mit Saldo überschreiben"), menue.indexOf("Währungsumrechnung"));
  EXPECT_LT(menue.indexOf("Währungsumrechnung"), menue.indexOf("&Beenden"));

  std::vector<fs::path> gestartet;
  // starteLxIn is swapped for a recorder so that no second program starts. It is put back right
  // after the action runs, before the checks.
  const auto vorher = lxq::starteLxIn;
  lxq::starteLxIn = [&](const fs::path& dir) {
    gestartet.push_back(dir);
    return true;
  };
  {
    // EBK is added as a type X account only when the chart lacks it, so it is never inserted
    // twice.
    Buecher& b = talpo.buecher();
    if (!b.kontenplan().finde("EBK")) {
      Konto ebk;
      ebk.Knr = "EBK";
      ebk.Typ = "X";
      b.kontenplan().einfuegen(ebk);
    }
  }
  // Scripted answers in the order the dialog asks: first the start date, then the year that names
  // LX2027.
  r.eingaben = {std::string("01.01.2027"), std::string("2027")};
  talpo.aktion("NeuerMandant1")->trigger();
  warte();
  lxq::starteLxIn = vorher;
  const fs::path n = w.parent_path() / "LX2027";
  EXPECT_EQ(gestartet, std::vector<fs::path>{n});
  EXPECT_EQ(r.texte(Art::Frage).back(), "Buchhaltung im Verzeichnis \"" + n.string() + "/\" jetzt starten ?");
  EXPECT_EQ(r.texte(Art::Meldung).back(), eingerichtetMeldung(n));
  // The main window ended on its own; the closing question kSchlussfrage never appears among the
  // questions.
  EXPECT_FALSE(talpo.isVisible());  // ended, without the closing question
  const auto fragen = r.texte(Art::Frage);
  EXPECT_EQ(std::count(fragen.begin(), fragen.end(), std::string(kSchlussfrage)), 0);
  // The new directory holds the copied books.
  EXPECT_TRUE(fs::is_regular_file(n / "journal.DB"));
}

}  // namespace
}  // namespace lx::test
