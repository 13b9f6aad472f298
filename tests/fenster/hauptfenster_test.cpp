/*
 * Tests for the main window T_Talpo on fresh copies of the sample books, built by Fensterumgebung.
 * They cover the start result and title, the seven child windows' order and default layout, and
 * refusals of missing, wrongly keyed or foreign-locked books. They also cover the menus and status
 * line, the print menu's EA output, the window commands, saving and loading layouts, the closing
 * question and documents handed to the desktop. Conversations are scripted: SkriptRueckfrage
 * supplies answers and records every question and message, which the tests compare through
 * texte(Art).
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>

#include "app/dokumente.h"
#include "app/fensteranordnung.h"
#include "app/lxinfo.h"
#include "app/lxinit.h"
#include "app/lxkind.h"
#include "app/programmende.h"
#include "booking/lxbuchen.h"
#include "data/dateien.h"
#include "data/passwort.h"
#include "data/sicherung.h"
#include "fenstertest.h"
#include "hilfen/fremdsperre.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;
using Art = SkriptRueckfrage::Eintrag::Art;

// Component names in the order kindfenster() returns them; StartAufDenMusterbuechern expects
// "_Info" first.
std::vector<std::string> komponenten(const T_Talpo& t) {
  std::vector<std::string> aus;
  for (Kindfenster* k : t.kindfenster()) aus.push_back(k->komponente().toStdString());
  return aus;
}

TEST(Hauptfenster, StartAufDenMusterbuechern) {
  Fensterumgebung u;
  T_Talpo& t = *u.talpo;
  EXPECT_EQ(t.startergebnis(), Startergebnis::Bereit);
  EXPECT_TRUE(u.r.protokoll.empty());
  EXPECT_EQ(t.windowTitle().toStdString(), "Talpo v103 >> \"" + u.dir.pfad().string() + "\"");
  // Created in their order, the info window in front and last active.
  QStringList erzeugt;
  // CreationOrder lists sub-windows in the order they were created, independent of which one was
  // activated last.
  for (QMdiSubWindow* w : t.mdi()->subWindowList(QMdiArea::CreationOrder)) erzeugt << w->windowTitle();
  EXPECT_EQ(erzeugt, (QStringList{"Vorjahre", "Journal", "Hauptbuch", "Kontoplan", "Einstellungen", "BUCHEN", "Info"}));
  EXPECT_EQ(t.mdi()->activeSubWindow(), _Info);
  EXPECT_EQ(komponenten(t).front(), "_Info");
  // Layout 1 without keys: every window in normal size at its default place, the info window
  // at the first. The places follow the order of activation while the layout was loaded; the
  // minimised windows became active again when they were restored, the booking window did not.
  const auto fenster = t.kindfenster();
  ASSERT_EQ(fenster.size(), 7u);
  std::vector<QRect> orte, vorgaben;
  for (size_t i = 0; i < fenster.size(); ++i) {
    // vorgabeLage(i) is the default place for position i of layout 1.
    const Fensterlage v = vorgabeLage(static_cast<int>(i));
    EXPECT_FALSE(fenster[i]->isMinimized()) << i;
    orte.push_back(fenster[i]->geometry());
    vorgaben.emplace_back(v.links, v.oben, v.breite, v.hoehe);
  }
  // Only the first window, the info window, must be exactly at default 0. The others are compared
  // as a set after sorting by left edge, which matches only while the defaults themselves rise in
  // left edge by index.
  EXPECT_EQ(orte.front(), vorgaben.front());
  const auto links = [](const QRect& a, const QRect& b) { return a.left() < b.left(); };
  std::sort(orte.begin(), orte.end(), links);
  EXPECT_EQ(orte, vorgaben);
  // The books are held: a second program is refused.
  SkriptRueckfrage zweite;
  AufzeichnendeSchale s;
  // A second main window on the same books in this process is not refused, because both share the
  // process's lock.
  T_Talpo zweitesLx(u.dir.pfad(), zweite, s);
  EXPECT_EQ(zweitesLx.startergebnis(), Startergebnis::Bereit);  // same process shares the lock
}

TEST(Hauptfenster, Abweisungen) {
  TempVerzeichnis leer, falsch, gesperrt;
  // "falsch" gets sample tables re-keyed to "anders" while Talpo.Ini is set back to "tomek", so
  // the start tries the wrong table key.
  kopiereMuster(falsch);
  // The tables get another key; Talpo.Ini gets the default password back.
  Buecher::aenderePasswort(falsch, "tomek", "anders");
  {
    IniDatei ini(falsch);
    setzeTabellenpasswort(ini, "tomek");
  }
  kopiereMuster(gesperrt);
  // FremdeSperre holds the books as another process; its pid appears in the expected reason.
  FremdeSperre fremd(gesperrt);
  struct Fall {
    const fs::path& dir;
    std::string grund;
  } faelle[] = {
      {leer, "Die Tabelle \"journal.DB\" fehlt im Verzeichnis \"" + leer.pfad().string() + "\"."},
      {falsch, "Die Tabelle \"journal.DB\" lässt sich nicht öffnen: falsches Tabellenpasswort oder keine Tabelle "
               "dieses Programms."},
      {gesperrt, "Die Bücher im Verzeichnis \"" + fs::canonical(gesperrt.pfad()).string() +
                     "\" werden gerade von einem anderen Programm benutzt (lxfenster_tests (Prozess " +
                     std::to_string(fremd.pid()) + "))."},
  };
  for (const Fall& f : faelle) {
    SkriptRueckfrage r;
    AufzeichnendeSchale s;
    T_Talpo t(f.dir, r, s);
    // Every case is refused and the window never shows. The message is kZugriffsmeldung, a line
    // break, the reason and sicherungsHinweis for that folder.
    EXPECT_EQ(t.startergebnis(), Startergebnis::Abgelehnt);
    // The password change left a backup: the message also says how to restore it.
    EXPECT_EQ(r.texte(Art::Meldung),
              std::vector<std::string>{std::string(kZugriffsmeldung) + "\n" + f.grund + sicherungsHinweis(f.dir)});
    EXPECT_FALSE(t.isVisible());
  }
  // No to the engine question: the end before any window shows.
  SkriptRueckfrage nein;
  nein.antworten = {Antwort::Nein};
  AufzeichnendeSchale s;
  // The fourth argument makes the engine lookup throw, which leads to the network question.
  // Answering Nein ends the start with Beendet and no message.
  T_Talpo t(gesperrt, nein, s, [](const fs::path&) -> std::string { throw Fehler("keine Maschine"); });
  EXPECT_EQ(t.startergebnis(), Startergebnis::Beendet);
  EXPECT_EQ(nein.texte(Art::Frage), std::vector<std::string>{"Netzwerk nicht verfügbar. Lokal verwenden ?"});
  EXPECT_TRUE(nein.texte(Art::Meldung).empty());
}

// Every menu as text: titles and entries with the long part of their hint, separators as "---".
std::vector<std::string> menueText(const T_Talpo& t) {
  // Each title or entry becomes text plus " | " and the status tip when it has one; entries are
  // indented by two spaces.
  std::vector<std::string> aus;
  for (QAction* m : t.menuBar()->actions()) {
    aus.push_back(m->text().toStdString() + (m->statusTip().isEmpty() ? "" : " | " + m->statusTip().toStdString()));
    if (!m->menu()) continue;  // a title without entries acts itself
    for (QAction* a : m->menu()->actions())
      aus.push_back(a->isSeparator() ? "  ---"
                                     : "  " + a->text().toStdString() +
                                           (a->statusTip().isEmpty() ? "" : " | " + a->statusTip().toStdString()));
  }
  return aus;
}

TEST(Hauptfenster, MenuesUndMeldezeile) {
  Fensterumgebung u;
  EXPECT_EQ(menueText(*u.talpo),
            (std::vector<std::string>{
                "Datei",
                "  Neues Jahr | Aktuelle Datenstruktur und Kontoplan in ein neues Verzeichnis kopieren.",
                "  Bank&auszug importieren … | Kontoauszug (camt.053, MT940, CSV von George oder ELBA) als "
                "vorbereitete Buchungszeilen übernehmen",
                "  Hauptbuch&Export",
                "  Knt9plan und Journal9 (db(f)) mit Daten aller Jahre erzeugen",
                "  Prüfen (Ergebnis siehe prüfung.txt)",
                "  Änderungsprotokoll | Jede Änderung der Bücher ansehen, prüfen und drucken",
                "  Export für Außenprüfung | Journal, Kontenplan, Kontenblätter, USt-Abschlüsse und "
                "Änderungsprotokoll als CSV in den Ordner \"Außenprüfung\"",
                "  Budget mit Saldo überschreiben",
                "  Währungsumrechnung | Kopie der Buchhaltung in einer anderen Währung in einem Unterverzeichnis "
                "anlegen.",
                "  &Sicherungen … | Sicherungen der Bücher anzeigen, jetzt sichern oder eine Sicherung zurückholen",
                "  &Beenden | Programmende",
                "&Fenster | Befehle zum Anordnen von Fenstern",
                "  Fensteranordnung &1 (Vorbesetzung) laden | Fenstergröße und Position laden",
                "  Fensteranordnung &2 laden",
                "  Ü&berlappend",
                "  &Nebeneinander",
                "  ---",
                "  &Verkleinern | Alle Fenster verkleinern",
                "  Symbole &Anordnen | Fenstersymbole am unteren Rand des Hauptfensters anordnen",
                "  &Öffnen | Alle Fenster öffnen",
                "  &Übersicht | Einnahmen, Ausgaben, Umsatzsteuer, Bank und Kassa in Diagrammen",
                "  ---",
                "  Fensteranordnung 1 &speichern | Fenstergrößen und Lagen speichern",
                "  Fensteranordnung 2 s&peichern",
                "&Druck",
                "  Alle Konten",
                "  Alle Konten außer B und K",
                "  Einzelkonto",
                "  ---",
                "  Journal gesamt oder ab BNR",
                "  Journal nur ungesicherte (=) | Journal drucken",
                "  Journal vorbereitet (~)",
                "  ---",
                "  Kontoplan gesamt | Kontoplan mit Saldo und Voranschlag ",
                "  Kontoplan (nur Gruppeneinträge)",
                "  ---",
                "  Gruppensummen",
                "  EA Rechnung",
                "  IG-Erwerb (für UST Voranmeldung)",
                "&Beleg | Beleganzeige (./belege/... .jpg .xls .doc)",
                "&Hilfe | Hilfethemen",
                "  &Hilfethemen | Hilfedatei anzeigen",
                "  LxDoku.pdf Dokumentation anzeigen",
                "  ---",
                "  Talpo Homepage",
                "  Talpo Fragen und Antworten",
                "  ---",
                "  &Info zu Talpo | Programminformation",
                "  \"LxInfo.doc\" bearbeiten | Datei \"LxInfo.doc\" mit beliebigen (selbst erstellten) Informationen "
                "anzeigen und bearbeiten.",
            }));
  // The status line shows the long part of a hint; tool tips the short part.
  QStatusTipEvent tip(_init->ListBoxUst->statusTip());
  // Sending a QStatusTipEvent is how a hovered control reports its hint. The status bar must show
  // that control's long text, while its own status tip stays a fixed text.
  QApplication::sendEvent(_init->ListBoxUst, &tip);
  EXPECT_EQ(u.talpo->statusBar()->currentMessage(), "Tabelle mit Umsatzsteuerkonten für UST-Voranmeldung");
  EXPECT_EQ(u.talpo->statusBar()->statusTip(), "Dein Mauszeiger zeigt gerade auf die Meldezeile");

  // The window list at the end of "&Fenster", the active window checked.
  QMenu* fenster = u.talpo->menuBar()->actions()[1]->menu();
  // The window list is filled when the menu is about to show, so the signal is emitted by hand
  // here.
  emit fenster->aboutToShow();
  QStringList liste;
  // Skips the first 13 actions so only the window list remains; any fixed entry added to this menu
  // shifts this number.
  for (QAction* a : fenster->actions().mid(13)) liste << (a->isChecked() ? "* " : "") + a->text();
  EXPECT_EQ(liste, (QStringList{"V&orjahre", "&Journal", "&Hauptbuch", "&Kontoplan", "&Einstellungen", "B&UCHEN",
                                 "* &Info"}));
}

TEST(Hauptfenster, EaRechnungAusDemDruckmenue) {
  Fensterumgebung u;
  const fs::path dir = u.dir.pfad();
  // Menu actions are found by object name; one trigger writes three files.
  u.talpo->aktion("EARechnung1")->trigger();
  EXPECT_EQ(u.r.texte(Art::Meldung),
            std::vector<std::string>{"EA Rechnungen \"EAR2026x.txt\" wurden im Pfad \"" + dir.string() + "/\" gespeichert."});
  for (const char* n : {"EAR2026H.txt", "EAR2026P.txt", "EAR-FIAMsummen.txt"}) EXPECT_TRUE(fs::is_regular_file(dir / n)) << n;
  // A file that cannot take its place: the reason is shown and the program goes on.
  fs::remove(dir / "EAR2026P.txt");
  // A directory in the file's place makes writing it fail; exactly one message must report the
  // path.
  fs::create_directory(dir / "EAR2026P.txt");
  u.r.protokoll.clear();
  u.talpo->aktion("EARechnung1")->trigger();
  const auto meldungen = u.r.texte(Art::Meldung);
  ASSERT_EQ(meldungen.size(), 1u);
  EXPECT_TRUE(meldungen[0].starts_with("Die Datei \"" + (dir / "EAR2026P.txt").string() + "\" kann nicht geschrieben"))
      << meldungen[0];
}

TEST(Hauptfenster, MenueabgleichMitDenKindfenstern) {
  // Built without child windows: the four arrangement commands stay disabled until
  // erzeugeKindfenster creates them.
  Fensterumgebung u(false);
  const QStringList namen{"WindowCascadeItem", "WindowTileItem", "WindowArrangeItem", "WindowMinimizeItem"};
  for (const QString& n : namen) EXPECT_FALSE(u.talpo->aktion(n)->isEnabled()) << n.toStdString();
  u.talpo->erzeugeKindfenster();
  for (const QString& n : namen) EXPECT_TRUE(u.talpo->aktion(n)->isEnabled()) << n.toStdString();
}

TEST(Hauptfenster, FensterbefehleUndSchliessenVerkleinert) {
  Fensterumgebung u;
  T_Talpo& t = *u.talpo;
  // Closing the settings window only minimises it; all seven sub-windows remain.
  _init->close();
  EXPECT_TRUE(_init->isMinimized());
  EXPECT_EQ(t.mdi()->subWindowList().size(), 7);  // still there
  t.aktion("WindowMinimizeItem")->trigger();
  EXPECT_TRUE(_Info->isMinimized());
  // After arranging, each icon's bottom() + 1 equals the viewport height, since QRect::bottom is
  // top + height - 1. The x positions run from 0, each adding the previous width, in creation
  // order without gaps.
  t.aktion("WindowArrangeItem")->trigger();
  // The icons in a row along the bottom edge, in creation order.
  const int unten = t.mdi()->viewport()->height();
  int x = 0;
  for (QMdiSubWindow* w : t.mdi()->subWindowList(QMdiArea::CreationOrder)) {
    EXPECT_EQ(w->geometry().bottom() + 1, unten) << w->windowTitle().toStdString();
    EXPECT_EQ(w->x(), x) << w->windowTitle().toStdString();
    x += w->width();
  }
  // "Info zu Talpo" restores the minimised info window and makes it active.
  t.aktion("HelpAboutItem")->trigger();
  EXPECT_FALSE(_Info->isMinimized());
  EXPECT_EQ(t.mdi()->activeSubWindow(), _Info);
  // Esc is the info window's "OK (Fenster 1)".
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(_Info, &esc);
  EXPECT_TRUE(_Info->isMinimized());
  EXPECT_TRUE(t.isMaximized());
  // After Esc the main window is maximised and the booking window is the front child window.
  EXPECT_EQ(t.mdi()->activeSubWindow(), _Buchen);  // the working state: booking window in front
  EXPECT_FALSE(_Buchen->isMinimized());
}

TEST(Hauptfenster, FensteranordnungSpeichernUndLaden) {
  Fensterumgebung u;
  T_Talpo& t = *u.talpo;
  // The second argument is saved as the VISIBLE key: false gives "0", true gives "1".
  _init->setzeLage(QRect(15, 25, 650, 300), false);
  _Info->setzeLage(QRect(300, 200, 520, 360), true);
  t.aktion("Speichern2")->trigger();
  // Keys are saved per window under section "Fenster2": "1_" holds the top, L the left edge, H the
  // height and B the width. For QRect(15, 25, 650, 300) that gives L_init 15, 1_init 25, B_init
  // 650 and H_init 300.
  const std::map<std::string, std::string> erwartet{
      {"1_init", "25"}, {"L_init", "15"}, {"H_init", "300"}, {"B_init", "650"}, {"VISIBLE_init", "0"},
      {"1_Info", "200"}, {"L_Info", "300"}, {"H_Info", "360"}, {"B_Info", "520"}, {"VISIBLE_Info", "1"}};
  IniDatei ini(u.dir);
  for (const auto& [k, w] : erwartet) EXPECT_EQ(ini.lies("Fenster2", k), w) << k;

  // Layout 1 has no saved keys, so loading it restores the defaults and un-minimises the settings
  // window.
  t.aktion("Laden")->trigger();  // layout 1 has no keys: the defaults
  EXPECT_FALSE(_init->isMinimized());
  _Info->setzeLage(QRect(1, 2, 400, 300), true);
  // "Fensteranordnung 2" of the info window: layout 2, then the working state.
  t.bringeNachVorn(_Info);
  // The info window's button loads layout 2 and then the working state. The settings window, saved
  // with VISIBLE 0, is minimised but keeps its saved normal place; the info window is minimised
  // because its own button closes it.
  _Info->B_fenster2->click();
  EXPECT_TRUE(_init->isMinimized());
  EXPECT_EQ(_init->normalLage(), QRect(15, 25, 650, 300));
  EXPECT_EQ(_Info->normalLage(), QRect(300, 200, 520, 360));
  EXPECT_TRUE(_Info->isMinimized());  // closed by its button
  EXPECT_TRUE(t.isMaximized());
  _init->showNormal();
  // Restoring the settings window brings back the place stored in layout 2.
  EXPECT_EQ(_init->geometry(), QRect(15, 25, 650, 300));
}

TEST(Hauptfenster, Schlussfrage) {
  // Each answer runs in a fresh fixture; only the data check depends on the answer.
  for (const Antwort a : {Antwort::Ja, Antwort::Nein}) {
    Fensterumgebung u;
    // After the end, reading konten.csv gives an empty text whichever answer was given.
    schreibeDateiAtomar(u.dir.pfad() / "konten.csv", "Knr;Saldo\r\n");
    int pruefungen = 0;
    // The data check is replaced by a counter: it must run once on Ja and never on Nein.
    u.talpo->datenpruefung = [&] { ++pruefungen; };
    u.r.antworten = {a};
    // Settings typed into the active settings window are kept at the end.
    u.talpo->bringeNachVorn(_init);
    _init->mandant->setText(QStringLiteral("Neuer Name"));
    u.talpo->aktion("Beenden1")->trigger();
    warte();
    EXPECT_FALSE(u.talpo->isVisible());
    EXPECT_EQ(u.r.texte(Art::Frage), std::vector<std::string>{kSchlussfrage});
    EXPECT_EQ(pruefungen, a == Antwort::Ja ? 1 : 0);
    EXPECT_EQ(leseDatei(u.dir.pfad() / "konten.csv"), "");
    EXPECT_EQ(IniDatei(u.dir).lies("Mandant", "Name"), "Neuer Name");
  }
}

TEST(Hauptfenster, DokumenteUeberDenDesktop) {
  Fensterumgebung u;
  T_Talpo& t = *u.talpo;
  t.aktion("LxInfo1")->trigger();
  t.aktion("LxDoku1")->trigger();
  // Both documents are missing: two messages and nothing handed to the desktop.
  EXPECT_EQ(u.r.texte(Art::Meldung),
            (std::vector<std::string>{"\"LxInfo.doc\" fehlt.",
                                      "Vermutlich \"" +
                                          programmdatei(QCoreApplication::applicationDirPath().toStdString(), "LxDoku.pdf").string() +
                                          "\" nicht vorhanden."}));
  EXPECT_TRUE(u.schale.geoeffnet.isEmpty());

  // Once LxInfo.doc exists, it is passed to the desktop as a local-file URL.
  schreibeDateiAtomar(u.dir.pfad() / "LxInfo.doc", "eigene Notizen");
  t.aktion("LxInfo1")->trigger();
  ASSERT_EQ(u.schale.geoeffnet.size(), 1);
  EXPECT_EQ(u.schale.geoeffnet[0], QUrl::fromLocalFile(QString::fromStdString((u.dir.pfad() / "LxInfo.doc").string())));

  // There is no web page of the program: "Talpo Homepage" is the package's documentation folder,
  // which a build tree does not have.
  u.r.protokoll.clear();
  t.aktion("TalpoHomepage1")->trigger();
  // The expected folder is ../share/doc/lx next to the program's folder, normalised.
  const std::string doku =
      (fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "share" / "doc" / "lx").lexically_normal().string();
  EXPECT_EQ(u.r.texte(Art::Meldung), std::vector<std::string>{"Vermutlich \"" + doku + "\" nicht vorhanden."});
  // Still one opened URL: a missing folder opens nothing.
  EXPECT_EQ(u.schale.geoeffnet.size(), 1);
  TempVerzeichnis programm;
  fs::create_directories(programm.pfad() / "share" / "doc" / "lx");
  // With share/doc/lx present, homepage(bin) targets that folder.
  EXPECT_EQ(homepage(programm.pfad() / "bin").ziel, (programm.pfad() / "share" / "doc" / "lx").string());
}

// Passes only because the test program's main loads Qt's translation before running the tests.
TEST(Hauptfenster, QtSprichtDeutsch) {
  QMessageBox box(QMessageBox::Question, "t", "f", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Ja");
  EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Nein");
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Abbrechen");
}

}  // namespace
}  // namespace lx::test
