#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/lxinfo.h"
#include "app/lxinit.h"
#include "data/dateien.h"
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
namespace fs = std::filesystem;
using Art = SkriptRueckfrage::Eintrag::Art;

// The main window with its child windows on the small books with bookings: lines 1 and 2
// secured, 3 to 6 posted, 7 prepared (Bnr 1 to 6 on lines 1 to 6).
struct Gebucht {
  TempVerzeichnis dir;
  SkriptRueckfrage r;
  AufzeichnendeSchale schale;
  std::unique_ptr<T_Talpo> talpo;

  Gebucht() {
    legeMusterbuecherAn(dir);
    talpo = std::make_unique<T_Talpo>(dir.pfad(), r, schale);
    talpo->resize(1400, 1000);
    talpo->show();
    QApplication::setActiveWindow(talpo.get());
    talpo->erzeugeKindfenster();
    for (Kindfenster* k : std::initializer_list<Kindfenster*>{_Journal, _Konto, _Kontoplan}) {
      k->showNormal();
      k->resize(900, 430);
    }
    warte();
  }
};

std::string knrImKontoplan() { return _Kontoplan->kontoplan().aktuell()->Knr; }
std::string suchwort() { return _Kontoplan->Suchwort->text().toStdString(); }
std::string kontoWahl() { return _Konto->kontoWahl->text().toStdString(); }

void klickeJournalzeile(int row) {
  _Journal->Grid->zeige(row);
  QTest::mouseClick(_Journal->Grid->viewport(), Qt::LeftButton, {}, _Journal->Grid->panel(row).center());
}

std::string zelle(const QAbstractItemModel* m, int row, int spalte) {
  return m->data(m->index(row, spalte)).toString().toStdString();
}

TEST(Ansichtsfenster, ErzeugtAnIhrenPlaetzen) {
  Gebucht u;
  QStringList erzeugt;
  for (QMdiSubWindow* w : u.talpo->mdi()->subWindowList(QMdiArea::CreationOrder)) erzeugt << w->windowTitle();
  EXPECT_EQ(erzeugt, (QStringList{"Vorjahre", "Journal", "Hauptbuch", "Kontoplan", "Einstellungen", "BUCHEN", "Info"}));
  EXPECT_EQ(_Journal->hilfekontext(), 4);
  EXPECT_EQ(_Konto->hilfekontext(), 5);
  EXPECT_EQ(_Kontoplan->hilfekontext(), 3);
  // The journal's creation keeps the date of its first line.
  EXPECT_EQ(IniDatei(u.dir).liesText("Datum", "Buchung1"), "02.01.2026");
  // Initial texts.
  EXPECT_EQ(_Konto->fixeKontowahl->text(), "Kontoaswahl");
  EXPECT_EQ(_Journal->modell()->rowCount(), 7);
}

TEST(Ansichtsfenster, JournalSuchenMitEnterUndKnoepfen) {
  Gebucht u;
  // Enter right after opening searches from the newest line; lower case is held in upper case.
  QTest::keyClicks(_Journal->SucheText, "papier");
  EXPECT_EQ(_Journal->SucheText->text(), "PAPIER");
  QTest::keyClick(_Journal->SucheText, Qt::Key_Return);
  EXPECT_EQ(_Journal->journal().position(), 3);
  EXPECT_EQ(_Journal->sucheBnr->text(), "3");
  // The line's SOLL account is selected in the chart; the ledger follows.
  EXPECT_EQ(suchwort(), "5000");
  EXPECT_EQ(knrImKontoplan(), "5000");
  EXPECT_EQ(kontoWahl(), "5000");

  struct Fall {
    const char* text;
    int64_t position;  // where the search from the newest line ends
  } faelle[] = {
      {"200,00", 4},    // UstHaben of line 4
      {"1.000,00", 1},  // with a thousands point it is a text no line holds: the first line
      {"BRIEF", 6},
  };
  for (const Fall& f : faelle) {
    _Journal->SucheText->setText(QString::fromUtf8(f.text));
    _Journal->sucheLast->click();
    EXPECT_EQ(_Journal->journal().position(), f.position) << f.text;
    EXPECT_EQ(_Journal->sucheBnr->text().toLongLong(), f.position) << f.text;
  }
  // "Weiter" goes on backwards from the current line, which is not tested itself.
  _Journal->SucheText->setText(QStringLiteral("100"));
  _Journal->sucheLast->click();
  EXPECT_EQ(_Journal->journal().position(), 3);
  _Journal->sucheNext->click();
  EXPECT_EQ(_Journal->journal().position(), 1);  // nothing further back

  // The booking number field: typing moves the cursor, emptying it goes to the last line.
  _Journal->sucheBnr->clear();
  QTest::keyClicks(_Journal->sucheBnr, "5");
  EXPECT_EQ(_Journal->journal().position(), 5);
  QTest::keyClick(_Journal->sucheBnr, Qt::Key_Backspace);
  EXPECT_EQ(_Journal->journal().position(), 7);
  EXPECT_TRUE(u.r.protokoll.empty());
}

TEST(Ansichtsfenster, JournalKlickWechseltSollUndHabenUndWaehltDieHauptbuchzeile) {
  Gebucht u;
  _Konto->fixeKontowahl->setChecked(true);
  klickeJournalzeile(3);  // Bnr 4: 2000 an 4000
  EXPECT_FALSE(_Konto->fixeKontowahl->isChecked());  // the ledger follows again
  EXPECT_EQ(suchwort(), "2000");
  EXPECT_EQ(kontoWahl(), "2000");
  const auto bnrDerMarkierung = [] {
    return zelle(_Konto->modell(), _Konto->DBGrid1->currentIndex().row(), lxq::KontoModell::Bnr);
  };
  EXPECT_EQ(bnrDerMarkierung(), "4");
  klickeJournalzeile(3);
  EXPECT_EQ(suchwort(), "4000");
  EXPECT_EQ(knrImKontoplan(), "4000");
  EXPECT_EQ(kontoWahl(), "4000");
  EXPECT_EQ(bnrDerMarkierung(), "4");
  klickeJournalzeile(3);
  EXPECT_EQ(suchwort(), "2000");
  // The prepared last line: the cursor goes there, the accounts stay.
  klickeJournalzeile(6);
  EXPECT_EQ(_Journal->journal().position(), 7);
  EXPECT_EQ(suchwort(), "2000");
  EXPECT_EQ(kontoWahl(), "2000");
}

TEST(Ansichtsfenster, JournalRasterZeilenAusDerHoehe) {
  Gebucht u;
  for (const auto& [hoehe, zeilen] : {std::pair{300, 5}, {179, 2}, {40, 1}}) {
    _Journal->Grid->setFixedHeight(hoehe + 2 * _Journal->Grid->frameWidth());
    warte();
    EXPECT_EQ(_Journal->Grid->zeilen(), zeilen) << hoehe;
  }
  // The mouse wheel moves the cursor through the lines.
  _Journal->Grid->setFixedHeight(300);
  _Journal->journal().geheZu(4);
  QWheelEvent rad(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, -240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(_Journal->Grid->viewport(), &rad);
  EXPECT_EQ(_Journal->journal().position(), 6);
}

TEST(Ansichtsfenster, HauptbuchFolgtDemKontoplanOderBleibt) {
  Gebucht u;
  _Kontoplan->setzeSuchwort(QStringLiteral("5100"));
  EXPECT_EQ(kontoWahl(), "5100");
  EXPECT_EQ(_Konto->EditName->text(), "Porto (geschützt)");
  EXPECT_EQ(_Konto->EditTyp->text(), "a");

  QTest::mouseClick(_Konto->fixeKontowahl, Qt::LeftButton);
  ASSERT_TRUE(_Konto->konto().fixeKontowahl());
  _Kontoplan->setzeSuchwort(QStringLiteral("2700"));
  EXPECT_EQ(knrImKontoplan(), "2700");
  EXPECT_EQ(kontoWahl(), "5100");  // frozen
  // The pick list still chooses by hand.
  const int zeile2010 = _Konto->Kontoauswahl->findText(QStringLiteral("2010"));
  ASSERT_GE(zeile2010, 0);
  emit _Konto->Kontoauswahl->activated(zeile2010);
  EXPECT_EQ(kontoWahl(), "2010");

  QTest::mouseClick(_Konto->fixeKontowahl, Qt::LeftButton);
  _Kontoplan->setzeSuchwort(QStringLiteral("2700"));
  EXPECT_EQ(kontoWahl(), "2700");
  EXPECT_EQ(_Konto->EditSaldo->text(), "40,00");
  // Newest first: Bnr 6 (Briefmarken) above Bnr 2 (Eröffnung Kassa).
  ASSERT_EQ(_Konto->modell()->rowCount(), 2);
  EXPECT_EQ(zelle(_Konto->modell(), 0, lxq::KontoModell::Bnr), "6");
  EXPECT_EQ(zelle(_Konto->modell(), 1, lxq::KontoModell::Bnr), "2");
  EXPECT_EQ(zelle(_Konto->modell(), 1, lxq::KontoModell::SollBetrag), "50,00");

  // A dragged row carries its amount (SOLL, else HABEN) and moves the journal to its booking.
  std::unique_ptr<QMimeData> m(_Konto->modell()->mimeData({_Konto->modell()->index(0, 0)}));
  EXPECT_EQ(m->text(), "10,00");  // HABEN: the SOLL side is 0,00
  _Konto->DBGrid1StartDrag(1);
  EXPECT_EQ(_Journal->sucheBnr->text(), "2");
  EXPECT_EQ(_Journal->journal().position(), 2);
}

TEST(Ansichtsfenster, DoppelklickAufDieKopfleisteRuftDenSaldenabgleich) {
  Gebucht u;
  int aufrufe = 0;
  T_Konto::saldenabgleich = [&](Buecher&, Rueckfrage& r) {
    ++aufrufe;
    r.meldung("SALDOPRÜFUNG ABGESCHLOSSEN");
  };
  QTest::mouseDClick(_Konto->Panel, Qt::LeftButton, {}, QPoint(2, 2));
  T_Konto::saldenabgleich = lx::saldenpruefung;
  EXPECT_EQ(aufrufe, 1);
  EXPECT_EQ(u.r.texte(Art::Meldung), std::vector<std::string>{"SALDOPRÜFUNG ABGESCHLOSSEN"});
  EXPECT_EQ(kontoWahl(), "");  // kontoWahl emptied; the walk over the chart ended on the last account
  EXPECT_EQ(_Konto->EditName->text(), "Eröffnungsbilanzkonto");
}

// The real check: a chart balance that drifted from the ledger is set back, and the window shows it.
TEST(Ansichtsfenster, SaldenabgleichStelltDenKontoplanRichtig) {
  Gebucht u;
  Konto bank = *u.talpo->buecher().kontenplan().finde("2000");
  const BetragFeld richtig = bank.Saldo;
  bank.Saldo = Betrag::ausCent(1);
  u.talpo->buecher().kontenplan().aendern("2000", bank);
  QTest::mouseDClick(_Konto->Panel, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(u.talpo->buecher().kontenplan().finde("2000")->Saldo, richtig);
  EXPECT_EQ(u.r.texte(Art::Meldung), std::vector<std::string>{"SALDOPRÜFUNG ABGESCHLOSSEN"});
  EXPECT_EQ(zelle(_Kontoplan->modell(), 0, 5), "1.580,00");  // the chart window shows it at once
}

TEST(Ansichtsfenster, KontoplanLoeschenWirdAbgewiesenOderGefragt) {
  Gebucht u;
  const int vorher = _Kontoplan->modell()->rowCount();
  // The booking window made the prepared line its current line and gave it the VAT account of
  // its SOLL account: 2500 stands in line 3 and in the prepared line, 2510 nowhere any more.
  ASSERT_EQ(u.talpo->buecher().journal().lese(7).UstKnt, "2500");
  _Kontoplan->setzeSuchwort(QStringLiteral("2500"));
  _Kontoplan->Loeschen->click();
  EXPECT_EQ(u.r.texte(Art::Meldung), std::vector<std::string>{"Konto wird verwendet"});
  EXPECT_EQ(_Kontoplan->modell()->rowCount(), vorher);
  EXPECT_EQ(_Journal->journal().position(), 3);  // the journal shows the first line that uses it

  _Kontoplan->setzeSuchwort(QStringLiteral("7000"));
  u.r.antworten = {Antwort::Nein, Antwort::Ja};
  _Kontoplan->Loeschen->click();
  EXPECT_EQ(_Kontoplan->modell()->rowCount(), vorher);
  _Kontoplan->Loeschen->click();
  EXPECT_EQ(u.r.texte(Art::Frage), (std::vector<std::string>{"Konto löschen ? ", "Konto löschen ? "}));
  EXPECT_EQ(_Kontoplan->modell()->rowCount(), vorher - 1);
  EXPECT_EQ(_Konto->Kontoauswahl->findText(QStringLiteral("7000")), -1);
}

TEST(Ansichtsfenster, KontoplanLoeschenWaehrendEinfuegenLoeschtKeinAnderesKonto) {
  Gebucht u;
  const int vorher = _Kontoplan->modell()->rowCount();
  // 7000 is used nowhere: a delete that reached it would ask and remove it.
  _Kontoplan->setzeSuchwort(QStringLiteral("7000"));
  u.r.antworten = {Antwort::Ja};
  _Kontoplan->einfuegen->click();
  ASSERT_EQ(_Kontoplan->kontoplan().zustand(), KontoplanAnsicht::Zustand::Einfuegen);
  _Kontoplan->Loeschen->click();
  EXPECT_EQ(_Kontoplan->kontoplan().zustand(), KontoplanAnsicht::Zustand::Blaettern);
  EXPECT_TRUE(u.r.texte(Art::Frage).empty());
  EXPECT_EQ(_Kontoplan->modell()->rowCount(), vorher);
  EXPECT_TRUE(u.talpo->buecher().kontenplan().finde("7000"));
  EXPECT_FALSE(_Kontoplan->Undo->isEnabled());
}

TEST(Ansichtsfenster, KontoplanSchutzUndBearbeiten) {
  Gebucht u;
  lxq::KontoplanModell* m = _Kontoplan->modell();
  const auto typ = [&] { return zelle(m, static_cast<int>(_Kontoplan->kontoplan().aktuelleZeile()), 1); };
  _Kontoplan->setzeSuchwort(QStringLiteral("5000"));
  EXPECT_EQ(typ(), "A");
  _Kontoplan->B_schutzwechsel->click();
  EXPECT_EQ(typ(), "a");
  EXPECT_EQ(_Konto->EditTyp->text(), "a");
  _Kontoplan->B_schutzwechsel->click();
  EXPECT_EQ(typ(), "A");
  EXPECT_FALSE(_Kontoplan->OK->isEnabled());

  // "&EDIT" on an account with a balance: the warning, Knr, Typ and the VAT cells locked.
  _Kontoplan->B_edit->click();
  EXPECT_EQ(u.r.texte(Art::Meldung),
            std::vector<std::string>{" !! VORSICHT Konto ist in Verwendung ! Typ und UST Änderungen nur bei SALDO=0"});
  EXPECT_TRUE(_Kontoplan->OK->isEnabled());
  EXPECT_TRUE(_Kontoplan->Undo->isEnabled());
  const int row = static_cast<int>(_Kontoplan->kontoplan().aktuelleZeile());
  for (int spalte : {0, 1, 3, 4, 5, 8}) EXPECT_FALSE(m->flags(m->index(row, spalte)) & Qt::ItemIsEditable) << spalte;
  for (int spalte : {2, 6, 7, 9}) EXPECT_TRUE(m->flags(m->index(row, spalte)) & Qt::ItemIsEditable) << spalte;
  // Other rows stay read-only.
  EXPECT_FALSE(m->flags(m->index(row + 1, 2)) & Qt::ItemIsEditable);

  // A name typed into the grid's cell editor is posted with "&OK".
  _Kontoplan->DBGrid->setCurrentIndex(m->index(row, 2));
  _Kontoplan->DBGrid->edit(m->index(row, 2));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Büromaterial und Papier"));
  _Kontoplan->OK->click();
  EXPECT_FALSE(_Kontoplan->OK->isEnabled());
  EXPECT_EQ(zelle(m, row, 2), "Büromaterial und Papier");
  EXPECT_EQ(u.talpo->buecher().kontenplan().finde("5000")->Name, "Büromaterial und Papier");

  // "E&infügen": a new row at the cursor; the type is picked from the drop-down of 13 types.
  const int vorher = m->rowCount();
  _Kontoplan->einfuegen->click();
  EXPECT_EQ(m->rowCount(), vorher + 1);
  const int neu = static_cast<int>(_Kontoplan->kontoplan().aktuelleZeile());
  EXPECT_TRUE(m->setData(m->index(neu, 0), QStringLiteral("2720")));
  EXPECT_FALSE(m->setData(m->index(neu, 4), QStringLiteral("zwanzig")));  // refused with a message
  EXPECT_EQ(u.r.texte(Art::Meldung).back(), "\"zwanzig\" ist kein gültiger UST-Satz: erlaubt sind 0 bis 100 mit "
                                            "höchstens zwei Nachkommastellen (etwa 4,9).");
  _Kontoplan->DBGrid->edit(m->index(neu, 1));
  auto* typen = qobject_cast<QComboBox*>(QApplication::focusWidget());
  ASSERT_NE(typen, nullptr);
  EXPECT_EQ(typen->count(), 13);
  EXPECT_EQ(typen->maxVisibleItems(), 9);
  typen->setCurrentText(QStringLiteral("k"));
  _Kontoplan->OK->click();
  const auto k = u.talpo->buecher().kontenplan().finde("2720");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->Typ, "k");
  EXPECT_EQ(u.r.texte(Art::Meldung).back(), "VORSICHT: Gruppe ist leer!");
  // ESC leaves the insert state without a record.
  _Kontoplan->einfuegen->click();
  _Kontoplan->Undo->click();
  EXPECT_EQ(m->rowCount(), vorher + 1);
  EXPECT_FALSE(_Kontoplan->Undo->isEnabled());
}

TEST(Ansichtsfenster, KontoplanVerlassenLeertDasSuchwort) {
  Gebucht u;
  u.talpo->bringeNachVorn(_Kontoplan);
  _Kontoplan->setzeSuchwort(QStringLiteral("5100"));
  EXPECT_EQ(knrImKontoplan(), "5100");
  u.talpo->bringeNachVorn(_Journal);
  warte();
  EXPECT_EQ(suchwort(), "");
  EXPECT_EQ(knrImKontoplan(), "2000");
  EXPECT_EQ(kontoWahl(), "2000");
}

TEST(Ansichtsfenster, DruckmenueUndDruckknoepfe) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "auf dieser Maschine ist ein Drucker eingerichtet";
  Gebucht u;
  const auto datei = [&](const char* name) { return fs::exists(u.dir.pfad() / name); };
  u.r.eingaben = {std::string("0")};
  u.talpo->aktion("JournalAbBNR")->trigger();
  EXPECT_FALSE(datei("Talpo-Journal.pdf"));  // 0 prints nothing
  EXPECT_EQ(u.r.texte(Art::Eingabe), std::vector<std::string>{"Journaldruck ab Buchungsnummer | bnr ?"});
  u.talpo->aktion("Journalvorbereitet1")->trigger();
  EXPECT_TRUE(datei("Talpo-Journal.pdf"));

  u.talpo->aktion("DruckeEinzelkonto")->trigger();
  EXPECT_EQ(u.r.texte(Art::Meldung).back(), "Verwende \"Druck-Symbol\" im Hauptbuch!");
  u.talpo->aktion("DrukAlleKontenAusserB")->trigger();
  EXPECT_TRUE(datei("Talpo-Konto-Druck.pdf"));
  EXPECT_EQ(_Konto->EditName->text(), "Eröffnungsbilanzkonto");  // the last account after the print
  u.talpo->aktion("KontoplannurGruppeneintrge1")->trigger();
  EXPECT_TRUE(datei("Talpo-Kontoplan.pdf"));
  EXPECT_EQ(leseDatei(u.dir.pfad() / "kontoplan.csv").substr(0, 5), "2000;");
  EXPECT_EQ(knrImKontoplan(), "9000");
  u.talpo->aktion("Gruppensummen1")->trigger();
  EXPECT_TRUE(datei("Talpo-Gruppensummen.pdf"));
  EXPECT_EQ(u.r.texte(Art::Meldung).back(),
            "Kein Drucker eingerichtet: \"Talpo-Gruppensummen\" steht in der Datei \"Talpo-Gruppensummen.pdf\" im "
            "Arbeitsverzeichnis.");
}

TEST(Ansichtsfenster, NachNeuemTabellenpasswortAufDenNeuenBuechern) {
  Gebucht u;
  _Kontoplan->setzeSuchwort(QStringLiteral("5000"));
  u.talpo->aendereTabellenpasswort("tomek", "geheim");
  EXPECT_EQ(_Journal->modell()->rowCount(), 7);
  _Journal->SucheText->setText(QStringLiteral("HONORAR"));
  _Journal->sucheLast->click();
  EXPECT_EQ(_Journal->journal().position(), 4);
  EXPECT_EQ(kontoWahl(), "2000");
  EXPECT_EQ(zelle(_Kontoplan->modell(), 0, 0), "2000");
}

}  // namespace
}  // namespace lx::test
