// Pictures for review: the main window on a fresh copy of the sample books with every child
// window, the settings and info windows on their own, the menus, and a printed test page as PDF.
//   QT_QPA_PLATFORM=offscreen lx_bilder ZIELVERZEICHNIS
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>
#include <iostream>

#include "app/lx_main.h"
#include "app/lxhilfefenster.h"
#include "app/lxhilfen.h"
#include "app/lxinfo.h"
#include "app/lxinit.h"
#include "app/lxrueckfrage.h"
#include "app/programmende.h"
#include "views/lxjournal.h"
#include "views/lxkonto.h"
#include "views/lxplan.h"
#include "views/journalansicht.h"
#include "views/kontoplanansicht.h"
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include "app/lxschale.h"
#include "booking/lxbuchen.h"
#include "maintenance/lxeinhei.h"
#include "data/betrag.h"
#include "report/lxdruck.h"
#include "report/zeilenformat.h"
#include "hilfen/fremdsperre.h"
#include "views/musterbuecher.h"

namespace fs = std::filesystem;

namespace {

struct StilleSchale : lxq::Schale {
  bool oeffne(const QUrl&) override { return true; }
};

void warte() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Saves the picture of the next modal box and closes it.
void fotografiereBox(const fs::path& ziel, const char* name) {
  auto* uhr = new QTimer;
  QObject::connect(uhr, &QTimer::timeout, [uhr, ziel, name = std::string(name)] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    uhr->stop();
    uhr->deleteLater();
    box->grab().save(QString::fromStdString((ziel / name).string()));
    std::cout << (ziel / name).string() << "\n";
    box->close();
  });
  uhr->start(50);
}

void speichere(QWidget* w, const fs::path& ziel, const char* name) {
  warte();
  const fs::path datei = ziel / name;
  if (!w->grab().save(QString::fromStdString(datei.string()))) std::cerr << "nicht gespeichert: " << datei << "\n";
  std::cout << datei.string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Varnel Buchhaltung 2007"));
  lxq::ladeQtUebersetzung(app);
  if (argc != 2) {
    std::cerr << "Aufruf: lx_bilder ZIELVERZEICHNIS\n";
    return 2;
  }
  const fs::path ziel = fs::absolute(argv[1]);
  fs::create_directories(ziel);
  const fs::path buecher = ziel / "buecher";
  fs::remove_all(buecher);
  fs::create_directories(buecher);
  for (const auto& e : fs::directory_iterator(MUSTER_VERZEICHNIS))
    if (e.path().filename() != "lx.sperre") fs::copy_file(e.path(), buecher / e.path().filename());

  lx::SkriptRueckfrage r;
  StilleSchale schale;
  T_Talpo talpo(buecher, r, schale);
  talpo.resize(1280, 860);
  talpo.show();
  QApplication::setActiveWindow(&talpo);
  talpo.erzeugeKindfenster();
  QStatusTipEvent tip(_init->ListBoxUst->statusTip());
  QApplication::sendEvent(_init->ListBoxUst, &tip);
  speichere(&talpo, ziel, "1-start.png");
  speichere(_init, ziel, "2-einstellungen.png");
  speichere(_Info, ziel, "3-info.png");
  {
    // The booking window: a fresh line, a valid expense typed in, and a line with an error.
    _Buchen->showNormal();
    talpo.bringeNachVorn(_Buchen);
    warte();
    speichere(_Buchen, ziel, "3h-buchen-neu.png");
    const auto tippe = [](QWidget* w, const QString& text) {
      w->setFocus();
      warte();
      if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
      else static_cast<QLineEdit*>(w)->setText(text);
    };
    tippe(_Buchen->SollKnt, QStringLiteral("7700"));
    tippe(_Buchen->HabenKnt, QStringLiteral("2800"));
    tippe(_Buchen->HabenBetrag, QStringLiteral("120"));
    tippe(_Buchen->Anr, QStringLiteral("1"));
    tippe(_Buchen->Beleg, QStringLiteral("4711"));
    _Buchen->Buchtext->setFocus();
    warte();
    _Buchen->JournalPlus->setFocus();
    speichere(_Buchen, ziel, "3i-buchen-ausgabe.png");
    _Buchen->SollKnt->showPopup();
    speichere(_Buchen->SollKnt->view()->window(), ziel, "3j-buchen-kontoliste.png");
    _Buchen->SollKnt->hidePopup();
    tippe(_Buchen->HabenKnt, QStringLiteral("7700"));
    _Buchen->JournalPlus->setFocus();
    speichere(_Buchen, ziel, "3k-buchen-fehler.png");
    // The VAT closing through its button: the first closing line is current.
    _Buchen->B_ust->click();
    warte();
    speichere(_Buchen, ziel, "3l-buchen-ust.png");
  }

  for (QAction* m : talpo.menuBar()->actions()) {
    QMenu* menue = m->menu();
    if (!menue) continue;  // "&Beleg" has no entries
    emit menue->aboutToShow();
    menue->adjustSize();
    menue->show();
    speichere(menue, ziel, ("4-menue-" + m->text().remove('&').toStdString() + ".png").c_str());
    menue->hide();
  }

  // The currency conversion window as the menu entry shows it (its warning is answered).
  _einheit->show();
  speichere(_einheit, ziel, "4w-waehrungsumrechnung.png");
  _einheit->hide();

  // The help window at the booking window's section, at two screen sizes, and a search.
  talpo.hilfe().programmverzeichnis = HILFE_VERZEICHNIS;
  talpo.hilfe().zeige(T_Buchen::kHilfekontext);
  for (const QSize g : {QSize(1024, 768), QSize(1600, 1000)}) {
    talpo.hilfe().fenster()->resize(g);
    talpo.hilfe().zeige(T_Buchen::kHilfekontext);
    speichere(talpo.hilfe().fenster(), ziel, ("4x-hilfe-" + std::to_string(g.width()) + ".png").c_str());
  }
  talpo.hilfe().fenster()->suche(QStringLiteral("Zahllast"));
  speichere(talpo.hilfe().fenster(), ziel, "4y-hilfe-suche.png");
  talpo.hilfe().fenster()->browser()->scrollToAnchor(QStringLiteral("beispiel-ust"));
  speichere(talpo.hilfe().fenster(), ziel, "4z-hilfe-beispiel-ust.png");
  talpo.hilfe().fenster()->hide();

  talpo.aktion("WindowTileItem")->trigger();
  speichere(&talpo, ziel, "5-nebeneinander.png");
  talpo.aktion("WindowMinimizeItem")->trigger();
  talpo.aktion("WindowArrangeItem")->trigger();
  speichere(&talpo, ziel, "6-symbole.png");

  // A test report as the printing layer puts it on paper.
  lx::Berichtsseite s("Courier New", 9);
  s.einrichten(lx::Ausrichtung::Querformat);
  s.setzeJobTitel("Talpo-Konto-Druck");
  s.titelzeile("Muster Handel e.U.", "   -   KONTEN");
  s.setzeGroesse(10);
  s.setzeFett(true);
  s.zeile("2800 Bank Austria Girokonto");
  s.setzeFett(false);
  s.setzeGroesse(9);
  s.setzeFarbe(lx::kGrau);
  s.zeile(lx::formatZeile("%-10.10s %-6s %-30.30s %14s %14s", {"Datum", "Bnr", "Text", "Soll", "Saldo"}));
  s.setzeFarbe(lx::kSchwarz);
  const lx::Betrag b[] = {lx::Betrag::ausCent(123456), lx::Betrag::ausCent(-9000), lx::Betrag::ausCent(1234567890)};
  const char* texte[] = {"Büromaterial, Papier und Tinte für den Drucker", "Miete Jänner", "Übertrag Ä Ö Ü ß €"};
  for (int i = 0; i < 3; ++i)
    s.zeile(lx::formatZeile("%-10.10s %6d %-30.30s %14.2n %14.2n", {"0" + std::to_string(i + 2) + ".01.2026", i + 1,
                                                                    texte[i], b[i], b[i]}));
  s.zeile("");
  s.zeile("Konten gedruckt am 14.12.2026 um 08:15:00");
  QPrinter p(QPrinter::HighResolution);
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(QString::fromStdString((ziel / "7-druck.pdf").string()));
  if (!lxq::druckeAuf(p, s)) std::cerr << "Druck gescheitert\n";
  std::cout << (ziel / "7-druck.pdf").string() << "\n";

  // A second program on books that another process holds, and the closing question, as the
  // user sees them.
  {
    const fs::path andere = ziel / "buecher-gesperrt";
    fs::remove_all(andere);
    fs::create_directories(andere);
    for (const auto& e : fs::directory_iterator(buecher))
      if (e.path().filename() != "lx.sperre") fs::copy_file(e.path(), andere / e.path().filename());
    lx::test::FremdeSperre fremd(andere);
    lxq::QtRueckfrage boxen;
    fotografiereBox(ziel, "8-zweites-lx.png");
    T_Talpo zweites(andere, boxen, schale);
  }
  lxq::QtRueckfrage boxen(&talpo);
  fotografiereBox(ziel, "9-schlussfrage.png");
  boxen.frageJaNein(lx::Frage::DatenpruefungAmEnde, lx::kSchlussfrage);
  {
    // The journal, ledger and chart windows in normal size on books with bookings: the journal
    // after a click on its fourth line (the chart and the ledger follow its SOLL account), a
    // search, the chart while an account is being edited, the ledger's pick list.
    const fs::path gebucht = ziel / "buecher-gebucht";
    fs::remove_all(gebucht);
    fs::create_directories(gebucht);
    lx::test::legeMusterbuecherAn(gebucht);
    T_Talpo zweites(gebucht, r, schale);
    zweites.resize(1280, 860);
    zweites.show();
    QApplication::setActiveWindow(&zweites);
    zweites.erzeugeKindfenster();
    for (Kindfenster* k : std::initializer_list<Kindfenster*>{_Journal, _Konto, _Kontoplan}) {
      k->showNormal();
      k->setGeometry(10, 10, 900, 430);
    }
    warte();
    _Journal->GridClick(3);
    speichere(_Journal, ziel, "3a-journal.png");
    speichere(_Konto, ziel, "3b-hauptbuch.png");
    speichere(_Kontoplan, ziel, "3c-kontoplan.png");
    _Journal->setGeometry(10, 10, 700, 330);
    _Journal->SucheText->setText(QStringLiteral("papier"));
    _Journal->sucheLastClick();
    speichere(_Journal, ziel, "3d-journal-700x330-suche.png");
    _Kontoplan->B_editClick();
    speichere(_Kontoplan, ziel, "3e-kontoplan-edit.png");
    _Kontoplan->UndoClick();
    _Konto->Kontoauswahl->showPopup();
    speichere(_Konto->Kontoauswahl->view()->window(), ziel, "3f-kontoauswahl.png");
    _Konto->Kontoauswahl->hidePopup();
    zweites.aktion("WindowTileItem")->trigger();
    speichere(&zweites, ziel, "3g-gebucht-nebeneinander.png");
    // The journal, ledger and chart windows side by side on the usual screens, after a click on
    // a journal line (chart and ledger on its SOLL account).
    for (const QSize groesse : {QSize(1024, 768), QSize(1600, 1000)}) {
      zweites.resize(groesse);
      zweites.aktion("WindowMinimizeItem")->trigger();
      for (Kindfenster* k : std::initializer_list<Kindfenster*>{_Journal, _Konto, _Kontoplan}) k->showNormal();
      const QRect flaeche = zweites.mdi()->viewport()->rect();
      const int halb = flaeche.width() / 2, oben = flaeche.height() * 11 / 20;
      _Journal->setGeometry(0, 0, halb, oben);
      _Kontoplan->setGeometry(halb, 0, flaeche.width() - halb, oben);
      _Konto->setGeometry(0, oben, flaeche.width(), flaeche.height() - oben - 30);
      zweites.bringeNachVorn(_Journal);
      _Journal->GridClick(2);
      const std::string name = "3m-ansichten-" + std::to_string(groesse.width()) + "x" + std::to_string(groesse.height()) + ".png";
      speichere(&zweites, ziel, name.c_str());
    }
  }
  return 0;
}
