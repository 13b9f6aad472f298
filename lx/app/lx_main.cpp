/*
 * T_Talpo is the main window: an MDI area for the child windows, the menu bar, and the open books
 * in ap_. The constructor builds the menus, opens the books through starteBuecher and keeps the
 * outcome in start_, but makes no child windows. The start code reads startergebnis and, only when
 * the books are ready, shows the window and calls erzeugeKindfenster. Menu entries get their
 * context through menueumfeld, which is built anew on each call, and the global _Talpo points to
 * the live instance. closeEvent runs the end once: the closing question, each child's
 * programmende, cleanup and a backup. The destructor then deletes the MDI area while the members
 * still exist.
 */
#include "app/lx_main.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>

#include "app/dokumente.h"
#include "app/fensteranordnung.h"
#include "app/lxhilfefenster.h"
#include "app/lxhilfen.h"
#include "app/lxinfo.h"
#include "app/lxinit.h"
#include "app/lxkind.h"
#include "app/lxmenue.h"
#include "app/lxschale.h"
#include "app/lxsicherung.h"
#include "app/programmende.h"
#include "booking/lxbuchen.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "bankimport/lxbankimport.h"
#include "reports/lxberichte.h"
#include "reports/lxpruefen.h"
#include "maintenance/lxalt.h"
#include "data/sicherung.h"
#include "maintenance/lxeinhei.h"
#include "maintenance/lxwartung.h"
#include "uebersicht/lxuebersicht.h"
#include "views/lxansichten.h"
#include "views/lxjournal.h"
#include "views/lxkonto.h"
#include "views/lxplan.h"

using lxq::q;
namespace fs = std::filesystem;

// Set by the constructor and cleared by the destructor only while it still points at that
// instance; code outside the class reaches the main window through it.
T_Talpo* _Talpo = nullptr;

namespace {

// "&Druck": an entry that hands its mode to the window that prints (nothing while there is none).
template <class Fenster>
std::function<void()> druckt(Fenster* const& fenster, int modus) {
  // The pointer is captured by reference, so each click reads the global (e.g. _Konto) as it is
  // then, not as it was when the menu was built: windows made later are reached, and a gone window
  // makes the entry do nothing.
  return [&fenster, modus] {
    if (fenster) fenster->drucke(modus);
  };
}

}  // namespace

// rahmen_ is built from mdi_ and verzeichnis_, both set before it in the list.
T_Talpo::T_Talpo(fs::path verzeichnis, lx::Rueckfrage& r, lxq::Schale& schale, const lx::Uebergabe& uebergabe)
    : verzeichnis_(std::move(verzeichnis)),
      r_(r),
      schale_(schale),
      mdi_(new QMdiArea(this)),
      rahmen_(std::make_unique<lxq::Fensterrahmen>(mdi_, verzeichnis_, r)) {
  _Talpo = this;
  setObjectName(QStringLiteral("_Talpo"));
  setWindowTitle(QString::fromLatin1(kTitel));
  setWindowIcon(QIcon(lxq::logo()));
  setCentralWidget(mdi_);
  mdi_->setBackground(QColor(0x80, 0x80, 0x80));
  // The status line shows the long part of the hint under the mouse pointer.
  lxq::setzeHinweis(mdi_, QStringLiteral("Das mit der Maus selektierte Feld wird in der letzten Zeile beschrieben. "
                                         "Zusätzliche Hilfe mit Taste F1."));
  // The pointer rests over the area's viewport, not the area itself, so the viewport needs the
  // same tip for the status line to show it.
  mdi_->viewport()->setStatusTip(mdi_->statusTip());
  statusBar()->setStatusTip(QStringLiteral("Dein Mauszeiger zeigt gerade auf die Meldezeile"));
  statusBar()->setSizeGripEnabled(true);
  // The menu must exist before UpdateMenuItems runs, because that looks up the arrange actions by
  // name and uses them without a check.
  baueMenue();
  // Kept as a member so that closeEvent can hand the check to the closing question.
  datenpruefung = [this] { lxq::pruefen(menueumfeld()); };

  lx::Start s = lx::starteBuecher(verzeichnis_, r_, uebergabe);
  start_ = s.ergebnis;
  // The workplace is made whatever the outcome, so ap_ is never null afterwards; offen() tells
  // whether books are open.
  ap_ = std::make_unique<lx::Arbeitsplatz>(verzeichnis_, r_, std::move(s.sitzung));
  connect(mdi_, &QMdiArea::subWindowActivated, this, &T_Talpo::UpdateMenuItems);
  // Example: the folder "/home/a/buecher" makes the title end in >> "/home/a/buecher".
  setWindowTitle(windowTitle() + QStringLiteral(" >> \"") + q(verzeichnis_.string()) + QStringLiteral("\""));
  UpdateMenuItems();

  // Centred on the screen.
  if (const QScreen* bildschirm = QApplication::primaryScreen()) {
    const QRect frei = bildschirm->availableGeometry();
    // Example: a free area of 1920×1080 gives 1728×972, then the window is moved so its centre
    // lies on the area's centre.
    resize(frei.width() * 9 / 10, frei.height() * 9 / 10);
    move(frei.center() - rect().center());
  }
  // F1 in any window (in a dialog too) opens the help at that window's or control's section.
  hilfe_ = std::make_unique<lxq::Hilfe>(lxq::s(QCoreApplication::applicationDirPath()), r_, this);
  lxq::installiereHilfetaste(this, [this](QWidget* ziel) {
    // Once the end has begun, F1 does nothing.
    if (!beendet_) hilfe_->zeige(lxq::hilfekontext(ziel, aktiverHilfekontext()));
  });
}

int T_Talpo::aktiverHilfekontext() const {
  // The active child's own context wins; with no child window, or an active one that is not a
  // Kindfenster, the main window's context is used.
  if (const auto* k = qobject_cast<Kindfenster*>(mdi_->activeSubWindow())) return k->hilfekontext();
  return kHilfekontext;
}

T_Talpo::~T_Talpo() {
  // The child windows go while the main window's members still exist.
  beendet_ = true;
  // The frame learns of the end before the child windows are destroyed with the area.
  rahmen_->setzeProgrammende();
  // Activation changes while the area's windows are deleted must not reach UpdateMenuItems on a
  // window being destroyed.
  disconnect(mdi_, nullptr, this, nullptr);
  delete mdi_;
  if (_Talpo == this) _Talpo = nullptr;
}

void T_Talpo::erzeugeKindfenster() {
  // Prior years come first; each window's unit adds its line here at its place. Journal,
  // ledger, chart and settings start minimised; the booking window and the info window in
  // normal size, the info window in front.
  const auto zeige = [](Kindfenster* k, bool minimiert) {
    k->show();
    if (minimiert) k->showMinimized();
  };
  lxq::Fensterrahmen& rahmen = *rahmen_;
  lx::Arbeitsplatz& ap = *ap_;
  lxq::Ansichtenhalter& halter = ansichtenhalter();
  zeige(new T_alt(rahmen, ap, halter), false);
  auto* journal = new T_Journal(rahmen, ap, halter);
  zeige(journal, true);
  auto* hauptbuch = new T_Konto(rahmen, ap, halter);
  zeige(hauptbuch, true);
  auto* kontoplan = new T_Kontoplan(rahmen, ap, halter);
  // Kept for menueumfeld, which hands the chart and booking windows to the menu functions.
  kontoplan_ = kontoplan;
  zeige(kontoplan, true);
  zeige(new T_init(rahmen, ap), true);
  // The booking window takes references to the journal, ledger and chart windows, so those must be
  // made first.
  auto* buchen = new T_Buchen(rahmen, ap, halter, {*journal, *hauptbuch, *kontoplan}, schale_);
  buchen_ = buchen;
  zeige(buchen, false);
  zeige(new T_Info(rahmen, schale_), false);  // loads layout 1 at its creation
  // Gets a function instead of the books, so it reaches them through buecher() whenever it needs
  // them; it is not shown.
  new T_einheit(verzeichnis_, [this]() -> lx::Buecher& { return buecher(); }, r_, this);  // hidden
  // Brought to the front last, so the info window ends on top of the others.
  bringeNachVorn(_Info);
  // A settings file that cannot be read is told to the user; the start goes on without the
  // overview.
  try {
    if (lx::uebersichtBeimStart(lx::IniDatei(verzeichnis_))) UebersichtClick();
  } catch (const lx::Fehler& f) {
    r_.meldung(f.what());
  }
  // The arrange entries become usable now that child windows exist.
  UpdateMenuItems();
}

lxq::Ansichtenhalter& T_Talpo::ansichtenhalter() {
  // When no holder is found among the direct children, a new one is made with this window as its
  // parent.
  auto* h = findChild<lxq::Ansichtenhalter*>(QStringLiteral("ansichtenhalter"), Qt::FindDirectChildrenOnly);
  return h ? *h : *new lxq::Ansichtenhalter(*ap_, this);
}

lx::Ansichten& lxq::ansichten(T_Talpo& talpo) { return talpo.ansichtenhalter().ansichten(); }

lxq::Menueumfeld T_Talpo::menueumfeld() {
  // Built at each call, so the booking and chart pointers are the ones current when a menu entry
  // runs.
  return {this,      *ap_,      r_, verzeichnis_, schale_, buchen_.data(), kontoplan_.data(),
          [this]() -> lxq::Ansichtenhalter& { return ansichtenhalter(); }, [this] { beendeOhneFrage(); }};
}

void T_Talpo::SicherungenClick() {
  // Without open books there is nothing to back up or restore.
  if (!ap_->offen()) return;
  T_Sicherung fenster(
      verzeichnis_, r_, [this] { lx::legeSicherungAn(ap_->buecher()); },
      [this](const std::string& name) { stelleSicherungWiederHer(name); }, this);
  fenster.exec();
}

// At the end a backup of the books; a failure is told and the program ends anyway.
void T_Talpo::sichereBeimEnde() {
  if (!ap_->offen()) return;
  try {
    // A failing backup is shown, not thrown, so the end of the program goes on.
    lx::legeSicherungAn(ap_->buecher());
  } catch (const lx::Fehler& e) {
    r_.meldung(e.what());
  }
}

// --- menus -------------------------------------------------------------------------------------

QAction* T_Talpo::eintrag(QMenu* m, const QString& name, const QString& text, const QString& hinweis,
                          void (T_Talpo::*handler)()) {
  // The member function is bound to this window and called when the entry is chosen.
  return lxq::fuegeMenueEintragHinzu(m, name, text, hinweis, [this, handler] { (this->*handler)(); });
}

QAction* T_Talpo::eintrag(QMenu* m, const QString& name, const QString& text, const QString& hinweis,
                          lxq::Menuefunktion f) {
  // menueumfeld is built when the entry is chosen, not when the menu is built.
  return lxq::fuegeMenueEintragHinzu(m, name, text, hinweis, [this, f] { f(menueumfeld()); });
}

QAction* T_Talpo::eintrag(QMenu* m, const QString& name, const QString& text, const QString& hinweis,
                          std::function<void()> f) {
  return lxq::fuegeMenueEintragHinzu(m, name, text, hinweis, std::move(f));
}

template <class Fenster>
void T_Talpo::zeigeEinmal(const QString& komponente) {
  // kind() looks up an existing child by its component name, so at most one such window exists; a
  // second call only brings it forward.
  Kindfenster* k = kind(komponente);
  if (!k) {
    k = new Fenster(*rahmen_, *ap_, ansichtenhalter());
    k->show();
  }
  bringeNachVorn(k);
}

QAction* T_Talpo::aktion(const QString& name) const { return findChild<QAction*>(name); }

void T_Talpo::baueMenue() {
  // The object names given here are what aktion() and UpdateMenuItems look up; renaming one breaks
  // those lookups.
  QMenu* datei = menuBar()->addMenu(QStringLiteral("Datei"));
  datei->setObjectName(QStringLiteral("Datei1"));
  eintrag(datei, QStringLiteral("NeuerMandant1"), QStringLiteral("Neues Jahr"),
          QStringLiteral("Aktuelle Datenstruktur und Kontoplan in ein neues Verzeichnis kopieren."),
          lxq::neuesJahr);
  eintrag(datei, QStringLiteral("Bankimport1"), QStringLiteral("Bank&auszug importieren …"),
          QStringLiteral("Bankauszug importieren|Kontoauszug (camt.053, MT940, CSV von George oder ELBA) als "
                         "vorbereitete Buchungszeilen übernehmen"),
          &T_Talpo::BankimportClick);
  eintrag(datei, QStringLiteral("HauptbuchExport1"), QStringLiteral("Hauptbuch&Export"), {},
          lxq::exportiereHauptbuch);
  eintrag(datei, QStringLiteral("SLKupdate1"), QStringLiteral("Knt9plan und Journal9 (db(f)) mit Daten aller Jahre erzeugen"),
          {}, &T_Talpo::SLKupdate1Click);
  eintrag(datei, QStringLiteral("Pruefen"), QStringLiteral("Prüfen (Ergebnis siehe prüfung.txt)"), {},
          lxq::pruefen);
  eintrag(datei, QStringLiteral("Protokoll"), QStringLiteral("Änderungsprotokoll"),
          QStringLiteral("Änderungsprotokoll|Jede Änderung der Bücher ansehen, prüfen und drucken"),
          lxq::zeigeProtokoll);
  eintrag(datei, QStringLiteral("Pruefexport"), QStringLiteral("Export für Außenprüfung"),
          QStringLiteral("Export für Außenprüfung|Journal, Kontenplan, Kontenblätter, USt-Abschlüsse und "
                         "Änderungsprotokoll als CSV in den Ordner \"Außenprüfung\""),
          lxq::exportiereFuerAussenpruefung);
  eintrag(datei, QStringLiteral("Budgetplanung"), QStringLiteral("Budget mit Saldo überschreiben"), {},
          lxq::ueberschreibeBudget);
  eintrag(datei, QStringLiteral("NeueWhrung1"), QStringLiteral("Währungsumrechnung"),
          QStringLiteral("Kopie der Buchhaltung in einer anderen Währung in einem Unterverzeichnis anlegen."),
          lxq::waehrungsumrechnung);
  eintrag(datei, QStringLiteral("Sicherungen"), QStringLiteral("&Sicherungen …"),
          QStringLiteral("Sicherungen der Bücher|Sicherungen der Bücher anzeigen, jetzt sichern oder eine Sicherung "
                         "zurückholen"),
          &T_Talpo::SicherungenClick);
  eintrag(datei, QStringLiteral("Beenden1"), QStringLiteral("&Beenden"), QStringLiteral("Programmende"),
          &T_Talpo::Beenden1Click);

  // Kept so that fensterlisteZeigen can add and remove the window list at the menu's end.
  QMenu* f = fenstermenue_ = menuBar()->addMenu(QStringLiteral("&Fenster"));
  f->setObjectName(QStringLiteral("Fenster1"));
  lxq::setzeHinweis(f->menuAction(), QStringLiteral("Befehle zum Anordnen von Fenstern"));
  eintrag(f, QStringLiteral("Laden"), QStringLiteral("Fensteranordnung &1 (Vorbesetzung) laden"),
          QStringLiteral("Fenstergröße und Position laden"), &T_Talpo::LadenClick);
  eintrag(f, QStringLiteral("Laden2"), QStringLiteral("Fensteranordnung &2 laden"), {}, &T_Talpo::Laden2Click);
  eintrag(f, QStringLiteral("WindowCascadeItem"), QStringLiteral("Ü&berlappend"), {},
          &T_Talpo::WindowCascadeItemClick);
  eintrag(f, QStringLiteral("WindowTileItem"), QStringLiteral("&Nebeneinander"), {}, &T_Talpo::WindowTileItemClick);
  f->addSeparator();
  eintrag(f, QStringLiteral("WindowMinimizeItem"), QStringLiteral("&Verkleinern"),
          QStringLiteral("Alle Fenster verkleinern"), &T_Talpo::WindowMinimizeItemClick);
  eintrag(f, QStringLiteral("WindowArrangeItem"), QStringLiteral("Symbole &Anordnen"),
          QStringLiteral("Fenstersymbole am unteren Rand des Hauptfensters anordnen"),
          &T_Talpo::WindowArrangeItemClick);
  eintrag(f, QStringLiteral("groesser"), QStringLiteral("&Öffnen"), QStringLiteral("Alle Fenster öffnen"),
          &T_Talpo::groesserClick);
  eintrag(f, QStringLiteral("Uebersicht1"), QStringLiteral("&Übersicht"),
          QStringLiteral("Das Jahr auf einen Blick|Einnahmen, Ausgaben, Umsatzsteuer, Bank und Kassa in Diagrammen"),
          &T_Talpo::UebersichtClick);
  f->addSeparator();
  eintrag(f, QStringLiteral("Speichern"), QStringLiteral("Fensteranordnung 1 &speichern"),
          QStringLiteral("Fenstergrößen und Lagen speichern"), &T_Talpo::SpeichernClick);
  eintrag(f, QStringLiteral("Speichern2"), QStringLiteral("Fensteranordnung 2 s&peichern"), {},
          &T_Talpo::Speichern2Click);
  // The window list is rebuilt each time the menu opens, so it always shows the current windows.
  connect(f, &QMenu::aboutToShow, this, &T_Talpo::fensterlisteZeigen);

  QMenu* d = menuBar()->addMenu(QStringLiteral("&Druck"));
  d->setObjectName(QStringLiteral("Druck1"));
  eintrag(d, QStringLiteral("DruKonten"), QStringLiteral("Alle Konten"), {}, druckt(_Konto, 2));
  eintrag(d, QStringLiteral("DrukAlleKontenAusserB"), QStringLiteral("Alle Konten außer B und K"), {},
          druckt(_Konto, 1));
  eintrag(d, QStringLiteral("DruckeEinzelkonto"), QStringLiteral("Einzelkonto"), {}, lxq::druckeEinzelkonto);
  d->addSeparator();
  eintrag(d, QStringLiteral("JournalAbBNR"), QStringLiteral("Journal gesamt oder ab BNR"), {},
          lxq::druckeJournalAbBnr);
  eintrag(d, QStringLiteral("Journal1"), QStringLiteral("Journal nur ungesicherte (=)"), QStringLiteral("Journal drucken"),
          druckt(_Journal, 1));
  eintrag(d, QStringLiteral("Journalvorbereitet1"), QStringLiteral("Journal vorbereitet (~)"), {},
          druckt(_Journal, 2));
  d->addSeparator();
  eintrag(d, QStringLiteral("Kontoplan1"), QStringLiteral("Kontoplan gesamt"),
          QStringLiteral("Kontoplan mit Saldo und Voranschlag "), druckt(_Kontoplan, 0));
  eintrag(d, QStringLiteral("KontoplannurGruppeneintrge1"), QStringLiteral("Kontoplan (nur Gruppeneinträge)"), {},
          druckt(_Kontoplan, 1));
  d->addSeparator();
  // Checked at click time, the same way as in druckt().
  eintrag(d, QStringLiteral("Gruppensummen1"), QStringLiteral("Gruppensummen"), {}, [] {
    if (_Kontoplan) _Kontoplan->up_GruppensummenClick();
  });
  eintrag(d, QStringLiteral("EARechnung1"), QStringLiteral("EA Rechnung"), {}, lxq::eaRechnung);
  eintrag(d, QStringLiteral("IGErwerb1"), QStringLiteral("IG-Erwerb (für UST Voranmeldung)"), {},
          lxq::igErwerb);

  // "&Beleg" has no entries: clicking the title itself shows the document.
  QAction* beleg = menuBar()->addAction(QStringLiteral("&Beleg"));
  beleg->setObjectName(QStringLiteral("Beleg1"));
  lxq::setzeHinweis(beleg, QStringLiteral("Beleganzeige (./belege/... .jpg .xls .doc)"));
  // The title itself carries the action; triggering it runs Beleg1Click directly.
  connect(beleg, &QAction::triggered, this, &T_Talpo::Beleg1Click);

  QMenu* h = menuBar()->addMenu(QStringLiteral("&Hilfe"));
  h->setObjectName(QStringLiteral("Hilfe1"));
  lxq::setzeHinweis(h->menuAction(), QStringLiteral("Hilfethemen"));
  eintrag(h, QStringLiteral("Hilfethemen1"), QStringLiteral("&Hilfethemen"), QStringLiteral("Hilfedatei anzeigen"),
          &T_Talpo::Hilfethemen1Click);
  eintrag(h, QStringLiteral("LxDoku1"), QStringLiteral("LxDoku.pdf Dokumentation anzeigen"), {},
          &T_Talpo::DokuClick);
  h->addSeparator();
  eintrag(h, QStringLiteral("TalpoHomepage1"), QStringLiteral("Talpo Homepage"), {}, &T_Talpo::HomepageClick);
  eintrag(h, QStringLiteral("TalpoFragen1"), QStringLiteral("Talpo Fragen und Antworten"), {},
          &T_Talpo::FragenClick);
  h->addSeparator();
  eintrag(h, QStringLiteral("HelpAboutItem"), QStringLiteral("&Info zu Talpo"), QStringLiteral("Programminformation"),
          &T_Talpo::HelpAboutItemClick);
  eintrag(h, QStringLiteral("LxInfo1"), QStringLiteral("\"LxInfo.doc\" bearbeiten"),
          QStringLiteral("Datei \"LxInfo.doc\" mit beliebigen (selbst erstellten) Informationen anzeigen und "
                         "bearbeiten."),
          &T_Talpo::LxInfoClick);
}

// The open child windows at the end of "&Fenster", the active one checked.
void T_Talpo::fensterlisteZeigen() {
  // The entries of the last opening are removed first, so they do not pile up.
  for (QAction* a : fensterliste_) {
    fenstermenue_->removeAction(a);
    a->deleteLater();
  }
  fensterliste_.clear();
  const QList<QMdiSubWindow*> liste = mdi_->subWindowList(QMdiArea::CreationOrder);
  // Without windows, neither a separator nor a list is added.
  if (liste.isEmpty()) return;
  fensterliste_.append(fenstermenue_->addSeparator());
  // Each window's entry gets a letter of its title that no other entry of the menu has (the
  // numbers 1 and 2 belong to the two window layouts).
  QString vergeben;
  // Collects the letters already marked with "&"; for example "Fensteranordnung &1" reserves "1"
  // and "Ü&berlappend" reserves "B".
  for (QAction* a : fenstermenue_->actions()) {
    const int i = a->text().indexOf(QLatin1Char('&'));
    if (i >= 0 && i + 1 < a->text().size()) vergeben += a->text().at(i + 1).toUpper();
  }
  for (QMdiSubWindow* w : liste) {
    QString titel = w->windowTitle();
    // A "&" in a title is doubled so it shows as text and is never taken for the marker.
    titel.replace(QLatin1Char('&'), QStringLiteral("&&"));
    for (int i = 0; i < titel.size(); ++i) {
      const QChar c = titel.at(i).toUpper();
      // Example: "Journal" with J free becomes "&Journal"; a later title whose letters are all
      // taken gets no marker.
      if (c.isLetterOrNumber() && !vergeben.contains(c) && titel.at(i) != QLatin1Char('&')) {
        vergeben += c;
        titel.insert(i, QLatin1Char('&'));
        break;
      }
    }
    QAction* a = fenstermenue_->addAction(titel);
    a->setCheckable(true);
    a->setChecked(w == mdi_->activeSubWindow());
    // The window is captured, so the entry still refers to it; a sub window that is not a
    // Kindfenster is ignored.
    connect(a, &QAction::triggered, this, [this, w] {
      if (auto* k = qobject_cast<Kindfenster*>(w)) bringeNachVorn(k);
    });
    fensterliste_.append(a);
  }
}

void T_Talpo::UpdateMenuItems() {
  // The arrange entries are enabled only while at least one child window exists.
  const bool kinder = !mdi_->subWindowList().isEmpty();
  for (const char* name : {"WindowCascadeItem", "WindowTileItem", "WindowArrangeItem", "WindowMinimizeItem"})
    aktion(QString::fromLatin1(name))->setEnabled(kinder);
}

// --- handlers ----------------------------------------------------------------------------------

void T_Talpo::Beenden1Click() { close(); }

void T_Talpo::SLKupdate1Click() {
  lxq::erzeugeMehrjahrestabellen(*ap_, [this](const std::string& text) {
    // repaint draws the message at once instead of at the next return to the event loop.
    statusBar()->showMessage(q(text));
    statusBar()->repaint();
  });
}
void T_Talpo::beendeOhneFrage() {
  // ohneFrage_ makes closeEvent skip the closing question.
  ohneFrage_ = true;
  close();
}

void T_Talpo::WindowCascadeItemClick() { mdi_->cascadeSubWindows(); }

// Side by side where every window's content fits its tile; on a small screen overlapping
// instead, each window large enough for its content, so that no field lies outside its window.
void T_Talpo::WindowTileItemClick() {
  std::vector<Kindfenster*> fenster;
  std::vector<lx::Flaeche> mindestens;
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    auto* k = qobject_cast<Kindfenster*>(w);
    // Minimised and hidden windows keep their place and take no tile.
    if (!k || k->isMinimized() || k->isHidden()) continue;
    const QSize m = k->mindestgroesse();
    fenster.push_back(k);
    mindestens.push_back({m.width(), m.height()});
  }
  const QSize bereich = mdi_->viewport()->size();
  const auto kacheln = lx::kacheln({bereich.width(), bereich.height()}, mindestens);
  const std::vector<lx::Fensterlage> lagen =
      kacheln ? *kacheln : lx::staffeln({bereich.width(), bereich.height()}, mindestens, 24);
  for (size_t i = 0; i < fenster.size(); ++i) {
    const lx::Fensterlage& l = lagen[i];
    // A maximised window is first returned to normal size, so the new rectangle becomes its normal
    // geometry.
    if (fenster[i]->isMaximized()) fenster[i]->showNormal();
    fenster[i]->setGeometry(l.links, l.oben, l.breite, l.hoehe);
  }
  // Overlapping: the last one, drawn on top, is the active window again.
  if (!kacheln)
    if (QMdiSubWindow* aktiv = mdi_->activeSubWindow()) aktiv->raise();
}

void T_Talpo::WindowMinimizeItemClick() {
  const std::vector<Kindfenster*> fenster = kindfenster();
  for (auto it = fenster.rbegin(); it != fenster.rend(); ++it) (*it)->showMinimized();
}

// The minimised windows in a row along the bottom edge, from the left, a new row above when full.
void T_Talpo::WindowArrangeItemClick() {
  const QRect flaeche = mdi_->viewport()->rect();
  // y is the lower edge of the current row; each window is placed with its bottom on it. Example:
  // in an 800-wide area with 160-wide symbols, five fit in a row and the sixth starts a row above.
  int x = 0, y = flaeche.bottom() + 1, zeilenhoehe = 0;
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    if (!w->isMinimized()) continue;
    const QSize g = w->size();
    if (x > 0 && x + g.width() > flaeche.width()) {
      x = 0;
      y -= zeilenhoehe;
      zeilenhoehe = 0;
    }
    // A row is as high as its first window.
    if (zeilenhoehe == 0) zeilenhoehe = g.height();
    w->move(x, y - g.height());
    x += g.width();
  }
}

// Ledger, chart, journal and booking window, in this order, to normal size.
void T_Talpo::groesserClick() {
  // Windows that do not exist are skipped.
  for (const char* name : {"_Konto", "_Kontoplan", "_Journal", "_Buchen"})
    if (Kindfenster* k = kind(QString::fromLatin1(name))) k->showNormal();
}

// Context 0 opens the contents.
void T_Talpo::Hilfethemen1Click() { hilfe_->zeige(0); }

void T_Talpo::DokuClick() {
  // The program path comes from the settings; an empty one makes handbuch look beside the program.
  const std::string pfad = ap_->einstellungen().programmpfad();
  lxq::oeffneDokument(schale_, r_, lx::handbuch(pfad, lxq::s(QCoreApplication::applicationDirPath())));
}

void T_Talpo::HomepageClick() {
  lxq::oeffneDokument(schale_, r_, lx::homepage(lxq::s(QCoreApplication::applicationDirPath())));
}

void T_Talpo::FragenClick() { hilfe_->zeige(lx::kHilfekontextFragen); }

// The document of the journal window's current line, shown by the booking window's display.
void T_Talpo::Beleg1Click() {
  const std::optional<lx::JournalZeile> z = ansichtenhalter().ansichten().journal().aktuelleZeile();
  // Without a current journal line, the display gets an empty document name.
  if (_Buchen) _Buchen->beleganzeige(z ? lxq::q(z->Beleg) : QString());
}

void T_Talpo::BankimportClick() { lxq::importiereBankauszug(menueumfeld(), bankdateiWahl); }

// "Fenster" -> "Übersicht": made at the first call, then brought to the front.
void T_Talpo::UebersichtClick() { zeigeEinmal<T_Uebersicht>(QStringLiteral("_Uebersicht")); }

void T_Talpo::HelpAboutItemClick() { bringeNachVorn(_Info); }

void T_Talpo::LxInfoClick() { lxq::oeffneDokument(schale_, r_, lx::lxInfo(verzeichnis_)); }

// FormClose: the closing question, then the end of the program whatever the answer.
void T_Talpo::closeEvent(QCloseEvent* e) {
  // beendet_ lets the end run only once; the event is always accepted, so closing is never
  // refused.
  if (!beendet_) {
    beendet_ = true;
    // The frame learns of the end before the closing question and before the children are told.
    rahmen_->setzeProgrammende();
    if (!ohneFrage_) lx::schlussfrage(r_, datenpruefung);
    // Activations while the children shut down no longer reach UpdateMenuItems.
    disconnect(mdi_, &QMdiArea::subWindowActivated, this, &T_Talpo::UpdateMenuItems);
    for (Kindfenster* k : kindfenster()) k->programmende();
    // The folder is tidied before the backup is made, the last step of the end.
    lx::raeumeAufBeimEnde(verzeichnis_);
    sichereBeimEnde();
  }
  e->accept();
}
