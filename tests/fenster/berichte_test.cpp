// The data check and the ledger export from the main window's "Datei" menu, the posting before
// the check, and the closing question: every answer but No checks before the program ends.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/lxrueckfrage.h"
#include "app/programmende.h"
#include "booking/buchen.h"
#include "booking/lxbuchen.h"
#include "data/dateien.h"
#include "data/text.h"
#include "fenstertest.h"
#include "reports/hauptbuchexport.h"
#include "views/journalansicht.h"
#include "views/lxjournal.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;
using Art = SkriptRueckfrage::Eintrag::Art;

TEST(Berichtsmenue, DateiEintraegeExportUndPruefung) {
  Fensterumgebung u;
  T_Talpo& t = *u.talpo;
  QStringList texte;
  for (QAction* a : t.findChild<QMenu*>(QStringLiteral("Datei1"))->actions()) texte << a->text();
  // The whole menu is checked with the main window; here: both entries, the export first.
  const auto exportZeile = texte.indexOf(QStringLiteral("Hauptbuch&Export"));
  const auto pruefZeile = texte.indexOf(QStringLiteral("Prüfen (Ergebnis siehe prüfung.txt)"));
  EXPECT_GE(exportZeile, 0);
  EXPECT_GT(pruefZeile, exportZeile);

  t.aktion("HauptbuchExport1")->trigger();
  EXPECT_EQ(u.r.texte(Art::Meldung), std::vector<std::string>{kHauptbuchExportMeldung});
  EXPECT_EQ(leseDatei(u.dir.pfad() / "konten.csv").rfind("\t\t\t\tKONTOPLAN (Nr, UstP, Saldo, Typ, Text)\r\n", 0), 0u);

  u.r.protokoll.clear();
  t.aktion("Pruefen")->trigger();
  EXPECT_TRUE(u.r.texte(Art::Meldung).empty());  // the sample books are in order
  const std::string bericht = ausCp1252(leseDatei(u.dir.pfad() / "prüfung.txt"));
  EXPECT_NE(bericht.find("\r\n  Saldengleichheit im JOURNAL\r\n"), std::string::npos) << bericht;
}

// The journal window on a posted line, the booking window on a filled prepared one: the check
// posts it first. On a line of the same state nothing is posted.
TEST(Berichtsmenue, PruefungBuchtDieZeileDesBuchungsfensters) {
  for (const bool gleicheZeile : {false, true}) {
    Fensterumgebung u;
    Buchen& m = _Buchen->modell();
    const int64_t position = m.position();
    m.zeile().SollKnt = "7200";
    m.zeile().HabenKnt = "2800";
    m.SollKntExit();
    m.zeile().HabenBetrag = Betrag::ausGanzen(120);
    m.HabenBetragExit();
    _Journal->GridClick(gleicheZeile ? static_cast<int>(position) - 1 : 0);
    ASSERT_EQ(_Journal->journal().aktuelleZeile()->Ok, gleicheZeile ? "~" : "=");
    u.talpo->aktion("Pruefen")->trigger();
    EXPECT_EQ(u.talpo->buecher().journal().lese(position).Ok, gleicheZeile ? "~" : "=");
    EXPECT_EQ(m.position(), gleicheZeile ? position : position + 1);
    EXPECT_TRUE(fs::exists(u.dir.pfad() / "prüfung.txt"));
  }
}

TEST(Berichtsmenue, SchlussfragePrueftAusserBeiNein) {
  for (const Antwort a : {Antwort::Ja, Antwort::Abbrechen, Antwort::Nein}) {
    Fensterumgebung u;
    u.r.antworten = {a};
    u.talpo->aktion("HauptbuchExport1")->trigger();
    u.talpo->aktion("Beenden1")->trigger();
    warte();
    EXPECT_FALSE(u.talpo->isVisible());
    EXPECT_EQ(fs::exists(u.dir.pfad() / "prüfung.txt"), a != Antwort::Nein);
    EXPECT_EQ(leseDatei(u.dir.pfad() / "konten.csv"), "");  // the export is visible only while lx runs
  }
}

// The closing question's box: Yes and No only; Esc and the close box are neither.
TEST(Berichtsmenue, SchlussfrageboxEscIstNichtNein) {
  struct Fall {
    const char* name;
    std::function<void(QMessageBox*)> antworte;
    Antwort erwartet;
  };
  const Fall faelle[] = {
      {"Ja", [](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); }, Antwort::Ja},
      {"Nein", [](QMessageBox* b) { b->button(QMessageBox::No)->click(); }, Antwort::Nein},
      {"Esc",
       [](QMessageBox* b) {
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(b, &esc);
       },
       Antwort::Abbrechen},
      {"Schliessen", [](QMessageBox* b) { b->close(); }, Antwort::Abbrechen},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    QStringList knoepfe;
    QTimer uhr;
    QObject::connect(&uhr, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      uhr.stop();
      for (QAbstractButton* k : box->buttons())
        if (k->isVisible()) knoepfe << k->text();
      f.antworte(box);
    });
    uhr.start(20);
    lxq::QtRueckfrage r;
    EXPECT_EQ(r.frageJaNein(Frage::DatenpruefungAmEnde, kSchlussfrage), f.erwartet);
    EXPECT_EQ(knoepfe.size(), 2) << knoepfe.join(',').toStdString();
  }
}

}  // namespace
}  // namespace lx::test
