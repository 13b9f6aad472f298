// The booking window: its controls, their places, hints and tab order, and the window's creation.
// The model bridge is in lxbuchenanzeige.cpp, keyboard and mouse in lxbuchentasten.cpp, the
// buttons in lxbuchenknoepfe.cpp.
#include "booking/lxbuchen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeySequence>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/lxhilfen.h"
#include "app/lxschale.h"
#include "booking/belege.h"
#include "booking/vorlagen.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/text.h"
#include "booking/buchen.h"
#include "booking/lxbuchenumfeld.h"
#include "views/lxziehfeld.h"
#include "booking/werkzeuge.h"
#include "booking/eingabe.h"
#include "booking/lxbuchenteile.h"

using lx::Steuerelement;
using lxq::q;
using lxq::s;
using lxq::buchen::betragText;
using lxq::buchen::setzeFarben;

// Points to the open booking window; the constructor sets it, and the destructor clears it only
// while it still points to that window.
T_Buchen* _Buchen = nullptr;

namespace {
// Height of the window's content: the top bar and the booking area with its rows (the accounts,
// the two VAT rows, the labelled line data, the small buttons, booking number and state).
constexpr int kInhaltHoehe = 300;
}  // namespace

namespace {

// Creates a widget as a child of eltern, so Qt deletes it with its parent; it sets name and place,
// and sets a hint only when one is given.
template <class T>
T* neu(QWidget* eltern, const char* name, QRect lage, const QString& hinweis = QString()) {
  auto* w = new T(eltern);
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(lage);
  if (!hinweis.isEmpty()) lxq::setzeHinweis(w, hinweis);
  return w;
}

// Read-only and never focused, so neither Tab nor a click puts the cursor into these display
// fields.
QLineEdit* anzeige(QWidget* eltern, const char* name, QRect lage, const QString& hinweis = QString()) {
  auto* e = neu<QLineEdit>(eltern, name, lage, hinweis);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// Like anzeige but right-aligned, for numbers; a caller that wants text on the left sets the
// alignment again (ustName).
ZiehFeld* ziehAnzeige(QWidget* eltern, const char* name, QRect lage, const QString& hinweis = QString()) {
  auto* e = neu<ZiehFeld>(eltern, name, lage, hinweis);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignRight);
  return e;
}

QToolButton* knopf(QWidget* eltern, const char* name, const QString& text, QRect lage, const QString& hinweis = QString()) {
  auto* b = neu<QToolButton>(eltern, name, lage, hinweis);
  b->setText(text);
  b->setFocusPolicy(Qt::NoFocus);  // small buttons leave the focus in the field
  return b;
}

QLabel* beschriftung(QWidget* eltern, const QString& text, QRect lage) {
  auto* l = new QLabel(text, eltern);
  l->setGeometry(lage);
  return l;
}

}  // namespace

// --- account field and drop target ---------------------------------------------------------

Kontofeld::Kontofeld(QWidget* eltern) : QComboBox(eltern), modell_(new QStandardItemModel(0, 5, this)) {
  // Typed account numbers are not added to the list and there is no completer; the list is filled
  // only when it opens.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  // Five columns: account number, type, VAT rate, balance, name.
  modell_->setHorizontalHeaderLabels({QStringLiteral("Knr"), QStringLiteral("Typ"), QStringLiteral("Ustp"),
                                      QStringLiteral("Saldo"), QStringLiteral("Name")});
  // A table as the popup so every account shows on one row with all five columns.
  auto* liste = new QTableView(this);
  liste->verticalHeader()->hide();
  liste->setSelectionBehavior(QAbstractItemView::SelectRows);
  liste->setShowGrid(false);
  liste->verticalHeader()->setDefaultSectionSize(liste->fontMetrics().height() + 4);
  setModel(modell_);
  setView(liste);
  // Column 0 is what the edit line shows when a row is chosen, so choosing puts the account number
  // into the field.
  setModelColumn(0);
  setMaxVisibleItems(24);
  // Widths in multiples of one digit: the number column holds 11 digits, the balance 14; the name
  // takes what remains.
  const int z = liste->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  liste->setColumnWidth(0, 11 * z);
  liste->setColumnWidth(1, 4 * z);
  liste->setColumnWidth(2, 5 * z);
  liste->setColumnWidth(3, 14 * z);
  liste->horizontalHeader()->setStretchLastSection(true);
  liste->setMinimumWidth(580);
  liste->setPalette(QApplication::palette());  // the list keeps the normal colours of a list
  // Upper case and at most 10 characters while typing, as setzeEingabe stores an account number.
  lxq::grossEingabe(lineEdit(), 10);
}

void Kontofeld::showPopup() {
  const QString text = currentText();
  // Refills the list on each opening so balances are current; signals are blocked so that
  // refilling and selecting send no activated or text change.
  if (fuelle) {
    const QSignalBlocker sperre(this);
    fuelle(*modell_);
    const auto treffer = modell_->findItems(text, Qt::MatchExactly, 0);
    // Marks the row whose account number equals the typed text exactly: "1200" marks that
    // account's row, "12" marks none (-1).
    setCurrentIndex(treffer.isEmpty() ? -1 : treffer.first()->row());
    // setCurrentIndex replaces the edit text with the row's number or clears it, so the typed text
    // is put back.
    setEditText(text);
  }
  // offen_ is set before the popup opens and cleared in hidePopup, so it tells whether the list is
  // showing.
  offen_ = true;
  QComboBox::showPopup();
}

void Kontofeld::hidePopup() {
  offen_ = false;
  QComboBox::hidePopup();
}

// Every drag is accepted; the receiver decides what to do with it.
void Ablagefeld::dragEnterEvent(QDragEnterEvent* e) { e->acceptProposedAction(); }
void Ablagefeld::dragMoveEvent(QDragMoveEvent* e) { e->acceptProposedAction(); }
void Ablagefeld::dropEvent(QDropEvent* e) {
  e->acceptProposedAction();
  // Hands on the dropped text and whether the drop carried text at all, so the receiver can tell
  // an empty text from no text.
  if (abgelegt) abgelegt(e->mimeData()->text(), e->mimeData()->hasText());
}

// --- window --------------------------------------------------------------------------------

T_Buchen::T_Buchen(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap, lxq::Ansichtenhalter& halter,
                   const lxq::Buchennachbarn& nachbarn, lxq::Schale& schale)
    : Kindfenster(rahmen, QStringLiteral("_Buchen"), QStringLiteral("BUCHEN"), kHilfekontext),
      ap_(ap),
      halter_(halter),
      fenster_(nachbarn),
      schale_(schale) {
  _Buchen = this;
  // A subwindow with title, system menu and minimise button; no maximise button is asked for.
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
  // The widgets must exist before the keys are installed and before erzeugeModell, which puts the
  // focus on JournalPlus.
  baue();
  installiereTasten();
  lxq::umfeld::habenKontoHatFokus(halter_, [this] { return HabenKnt->hasFocus(); });
  suche_ = std::make_unique<lx::Kontosuche>();
  erzeugeModell();
  // When the books are opened anew, settings file, neighbours and model are built again for them.
  abo_ = ap.ereignisse().abonniere([this](lx::Ereignis e) {
    if (e == lx::Ereignis::BuecherNeuGeoeffnet) erzeugeModell();
  });
}

T_Buchen::~T_Buchen() {
  disconnect(qApp, nullptr, this, nullptr);  // no focus change reaches the frame while the fields go
  if (_Buchen == this) _Buchen = nullptr;
}

// Builds settings, neighbours and booking model for the books of the workplace; the model takes
// the settings and neighbours as references, so they are made first.
void T_Buchen::erzeugeModell() {
  ini_ = std::make_unique<lx::IniDatei>(ap_.verzeichnis());
  // The model asks for a focus through this callback; the wish is only stored in fokusWunsch_.
  nachbarn_ = lxq::umfeld::nachbarn(ap_, halter_, fenster_, [this](Steuerelement s) { fokusWunsch_ = s; });
  modell_ = std::make_unique<lx::Buchen>(ap_.buecher(), *ini_, ap_.rueckfrage(), *nachbarn_);
  modell_->setzeMandant([this] { return ap_.einstellungen().mandant(); });
  // A wish left over from the previous model is dropped before FormCreate can make a new one.
  fokusWunsch_.reset();
  arbeite([this] { modell_->FormCreate(); });
  JournalPlus->setFocus();
}

void T_Buchen::baue() {
  auto* inhalt = new QWidget;
  // The content is fixed at 578 by 300; the window size at the end derives from these numbers.
  inhalt->setFixedSize(578, kInhaltHoehe);
  // A screen font whose capital umlauts show two dots apart from the letter ("PRÜFEN" must not
  // read "PRUFEN"): Liberation Sans at 10 points, which the package depends on. DejaVu Sans
  // merges the dots into one bar at 9 points and needs wider fields at 10.
  QFont schrift(QStringLiteral("Liberation Sans"));
  schrift.setPointSize(10);
  schrift.setStyleHint(QFont::SansSerif);
  inhalt->setFont(schrift);

  // Top bar.
  Panel1 = neu<QWidget>(inhalt, "Panel1", {0, 0, 578, 30});
  JournalPlus = neu<QPushButton>(Panel1, "JournalPlus", {4, 3, 64, 24}, QStringLiteral("ok|Buchungen in das Hauptbuch übertragen."));
  // The letter after & is only underlined: all button shortcuts are cleared at the end of baue.
  JournalPlus->setText(QStringLiteral("▼ &Dn"));
  // The only button reached by Tab; it is first in the tab order.
  JournalPlus->setFocusPolicy(Qt::StrongFocus);
  // Keeps the button from acting as the default button that Enter would press.
  JournalPlus->setAutoDefault(false);
  JournalLoeschen = neu<QToolButton>(Panel1, "JournalLoeschen", {70, 3, 26, 24}, QStringLiteral("löschen (Alt+L)|Aktuelle Buchungszeile löschen. (Alt+L)"));
  JournalLoeschen->setText(QStringLiteral("✖"));
  JournalLoeschen->setAutoRaise(true);
  JournalLoeschen->setFocusPolicy(Qt::NoFocus);
  JournalEinfuegen = neu<QPushButton>(Panel1, "JournalEinfuegen", {98, 3, 28, 24},
                                          QStringLiteral("einfügen (Alt+E)|Neue Buchungszeile einfügen. Aktuelle Buchungszeile bleibt vorbereitet. (Alt+E)"));
  JournalEinfuegen->setText(QStringLiteral("⊕"));
  // ClickFocus: a click may take the focus, but Tab passes over the button.
  JournalEinfuegen->setFocusPolicy(Qt::ClickFocus);
  JournalMinus = neu<QPushButton>(Panel1, "JournalMinus", {128, 3, 64, 24},
                                      QStringLiteral("rückgängig|Im Journal zurückblättern und zugehörige Buchungen im Hauptbuch entfernen. Buchung bleibt im Journal vorbereitet. "));
  JournalMinus->setText(QStringLiteral("▲ &Up"));
  JournalMinus->setFocusPolicy(Qt::ClickFocus);
  BuchenVerboten = neu<QToolButton>(Panel1, "BuchenVerboten", {194, 3, 26, 24},
                                        QStringLiteral("Zusperren (Alt+Z)|Buchungsdaten bis Datum gemäß vorletzter Buchung schützen ! (Alt+Z)"));
  BuchenVerboten->setText(QStringLiteral("#"));
  BuchenVerboten->setAutoRaise(true);
  BuchenVerboten->setFocusPolicy(Qt::NoFocus);
  B_ust = neu<QPushButton>(Panel1, "B_ust", {222, 3, 40, 24},
                               QStringLiteral("Abschlußbuchungen der Umsatzsteuer auf Konto Zahllast bzw. Vorsteuerüberschuß (Alt+M)"));
  B_ust->setText(QStringLiteral("UST"));
  B_ust->setFocusPolicy(Qt::ClickFocus);
  {
    QFont f = B_ust->font();
    f.setBold(true);
    B_ust->setFont(f);
    B_ust->setStyleSheet(QStringLiteral("color: #ffff00; background-color: #404040;"));
  }
  // Read-only but clickable; it gets the window's event filter below.
  meldung = neu<QLineEdit>(Panel1, "meldung", {266, 4, 308, 22}, QStringLiteral("Meldungszeile"));
  meldung->setReadOnly(true);
  meldung->setFocusPolicy(Qt::ClickFocus);
  {
    QFont f = meldung->font();
    f.setBold(true);
    meldung->setFont(f);
  }

  // Booking area.
  ScrollBox = neu<QScrollArea>(inhalt, "ScrollBox", {0, 30, 578, kInhaltHoehe - 30}, QStringLiteral("2xClick wechselt Hauptbuchanzeige (Soll/Habe-Konto)"));
  ScrollBox->setFrameShape(QFrame::StyledPanel);
  auto* b = new QWidget;
  b->setObjectName(QStringLiteral("PanelBuchen"));
  // Four pixels narrower and lower than the scroll area, room for its frame, so no scroll bar
  // appears.
  b->setFixedSize(574, kInhaltHoehe - 34);
  ScrollBox->setWidget(b);
  // Double clicks on the panel reach the window's event filter.
  b->installEventFilter(this);

  // Column positions shared by all rows, so labels, fields and balances line up; statement number
  // sits in the type column (88).
  const int x0 = 4, xTyp = 88, xName = 106, xAlt = 330, xNeu = 410, xBudget = 490;
  const int xAnr = 88, xBeleg = 136, xText = 248;
  beschriftung(b, QStringLiteral("SOLL"), {x0, 2, 60, 14});
  beschriftung(b, QStringLiteral("SALDO alt"), {xAlt, 2, 78, 14});
  beschriftung(b, QStringLiteral("SALDO neu"), {xNeu, 2, 78, 14});
  beschriftung(b, QStringLiteral("BUDGET"), {xBudget, 2, 80, 14});

  // SOLL account and amount.
  SollKnt = new Kontofeld(b);
  SollKnt->setObjectName(QStringLiteral("SollKnt"));
  SollKnt->setGeometry(x0, 16, 82, 22);
  lxq::setzeHinweis(SollKnt, QStringLiteral("|SOLL Konto empfängt Geld oder Güter (BLANK=Namenssuche)"));
  sollTyp = anzeige(b, "sollTyp", {xTyp, 16, 16, 22});
  sollName = anzeige(b, "sollName", {xName, 16, 380, 22}, QStringLiteral("|SOLL Konto Bezeichnung.  2xClick für Buchungstext Eintrag"));
  sollBudget = ziehAnzeige(b, "sollBudget", {xBudget, 16, 80, 22});
  KontoWechsel = knopf(b, "KontoWechsel", QStringLiteral("&T"), {x0, 40, 26, 22}, QStringLiteral("SOLL  und  HABEN wird vertauscht. (Alt+T) "));
  B_suche = knopf(b, "B_suche", QStringLiteral("&s"), {x0 + 27, 40, 26, 22},
                  QStringLiteral("Teilbegriffe in Kontonummer und Kontobezeichnung suchen (Alt+S oder BLANK)"));
  SucheKonto = knopf(b, "SucheKonto", QStringLiteral("&w"), {x0 + 54, 40, 26, 22}, QStringLiteral("Kontosuche fortsetzen (Alt+W)"));
  // Amount fields accept dropped text, which goes to abgelegt (connected below).
  SollBetrag = neu<Ablagefeld>(b, "SollBetrag", {xName, 40, 110, 22},
                                   QStringLiteral("|SOLL Betrag (bei EA-Konto = Nettobetrag) wird dem SOLL-Konto gutgeschrieben (+)"));
  // Sits right after the amount field: 106 + 112 = 218.
  BetragPlus = knopf(b, "BetragPlus", QStringLiteral("&<"), {xName + 112, 40, 26, 22},
                     QStringLiteral("|Zuletzt gebuchten Betrag aus Hauptbuch einfügen (Alt+<)"));
  sollSaldo = ziehAnzeige(b, "sollSaldo", {xAlt, 40, 78, 22}, QStringLiteral("SOLL Saldo vor Buchung"));
  SollSaldo2 = ziehAnzeige(b, "SollSaldo2", {xNeu, 40, 78, 22}, QStringLiteral("SOLL Saldo nach Buchung"));
  sollbudgetP = anzeige(b, "sollbudgetP", {xBudget, 40, 62, 22}, QStringLiteral("Budgetabweichung in %"));
  sollbudgetP->setAlignment(Qt::AlignRight);
  beschriftung(b, QStringLiteral("%"), {xBudget + 66, 44, 12, 14});

  // HABEN account and amount.
  beschriftung(b, QStringLiteral("<u>H</u>ABEN"), {x0, 66, 60, 14});  // Alt+H: the keyboard table
  HabenKnt = new Kontofeld(b);
  HabenKnt->setObjectName(QStringLiteral("HabenKnt"));
  HabenKnt->setGeometry(x0, 80, 82, 22);
  lxq::setzeHinweis(HabenKnt, QStringLiteral("|HABEN Konto gibt Geld oder Güter (BLANK=Namenssuche)"));
  habenTyp = anzeige(b, "habenTyp", {xTyp, 80, 16, 22});
  habenName = anzeige(b, "habenName", {xName, 80, 380, 22}, QStringLiteral("|HABEN Konto Bezeichnung. 2xClick für Buchungstext Eintrag"));
  habenBudget = ziehAnzeige(b, "habenBudget", {xBudget, 80, 80, 22});
  HabenBetrag = neu<Ablagefeld>(b, "HabenBetrag", {xName, 104, 110, 22},
                                    QStringLiteral("|HABEN Betrag (bei EA-Konto = NETTO Betrag) wird dem HABEN Konto abgezogen (-)"));
  B_2ATS = knopf(b, "B_2ATS", QStringLiteral("*"), {xName + 112, 104, 22, 22}, QStringLiteral("EURO Umrechnung (MAL  EUROKURS)"));
  B_2EURO = knopf(b, "B_2EURO", QStringLiteral("/"), {xName + 136, 104, 22, 22}, QStringLiteral("EURO Umrechnung (DURCH  EUROKURS)"));
  Button1 = knopf(b, "Button1", QStringLiteral("="), {xName + 160, 104, 22, 22}, QStringLiteral("Alten Betrag einfügen."));
  habenSaldo = ziehAnzeige(b, "habenSaldo", {xAlt, 104, 78, 22}, QStringLiteral("HABEN Saldo vor Buchung"));
  HabenSaldo2 = ziehAnzeige(b, "HabenSaldo2", {xNeu, 104, 78, 22}, QStringLiteral("HABEN Saldo nach Buchung"));
  HabenBudgetP = anzeige(b, "HabenBudgetP", {xBudget, 104, 62, 22}, QStringLiteral("Budgetabweichung in %"));
  HabenBudgetP->setAlignment(Qt::AlignRight);
  beschriftung(b, QStringLiteral("%"), {xBudget + 66, 108, 12, 14});

  // VAT.
  // The VAT account in a row like the accounts above it, its name as wide as theirs; its rate,
  // amounts and balances in a second row, each under the column of its kind (amounts under the
  // amounts, balances under SALDO), nothing under BUDGET.
  beschriftung(b, QStringLiteral("UST:"), {x0, 131, 28, 16});
  // Starts after the label and ends at 4 + 30 + 52 = 86, where the account fields end (4 + 82).
  UstKnt = anzeige(b, "UstKnt", {x0 + 30, 128, 52, 22});
  ustTyp = anzeige(b, "ustTyp", {xTyp, 128, 16, 22});
  ustName = ziehAnzeige(b, "ustName", {xName, 128, 380, 22});
  // ziehAnzeige aligns right; the name reads from the left.
  ustName->setAlignment(Qt::AlignLeft);
  UstP = anzeige(b, "UstP", {x0 + 30, 152, 52, 22}, QStringLiteral("UST Satz in %"));
  UstP->setAlignment(Qt::AlignRight);
  beschriftung(b, QStringLiteral("%"), {xTyp, 156, 12, 14});
  // Under the amounts: Soll at 106, Haben at 106 + 112 = 218.
  ustSoll = ziehAnzeige(b, "ustSoll", {xName, 152, 110, 22}, QStringLiteral("UST Soll"));
  ustSaldo = ziehAnzeige(b, "ustSaldo", {xAlt, 152, 78, 22}, QStringLiteral("UST Saldo vor Buchung"));
  UstSaldo2 = ziehAnzeige(b, "UstSaldo2", {xNeu, 152, 78, 22}, QStringLiteral("UST Saldo nach Buchung"));
  UstHaben = ziehAnzeige(b, "UstHaben", {xName + 112, 152, 110, 22}, QStringLiteral("UST Haben"));

  // Line data and the small buttons under them.
  // Labels over the line's fields; "Beleg" is the label that shows the document.
  beschriftung(b, QStringLiteral("Datum"), {x0, 180, 80, 14});
  beschriftung(b, QStringLiteral("Anr"), {xAnr, 180, 44, 14});
  beschriftung(b, QStringLiteral("Buchungstext"), {xText, 180, 160, 14});
  Datum = neu<QLineEdit>(b, "Datum", {x0, 194, 80, 22}, QStringLiteral("Buchungsdatum (blau=OK, gelb=Rückdatierung)"));
  Anr = neu<QLineEdit>(b, "Anr", {xAnr, 194, 44, 22},
                           QStringLiteral("Bankauszugsnummer (grün=fortlaufende Nummer, blau=gleiche Nummer, gelb=?)"));
  Anr->setAlignment(Qt::AlignRight);
  // The label has the window's event filter and a hand cursor, so clicking on it is handled.
  L_beleg = neu<QLabel>(b, "L_beleg", {xBeleg, 179, 40, 15},
                            QStringLiteral("Beleg anzeigen (muss unter .\\Belege\\BELEGNUMMER . JPG  .SXW  .SXC  .DOC  .XLS   oder  .TXT  abgelegt sein)"));
  L_beleg->setText(QStringLiteral("<u>Beleg</u>"));
  L_beleg->setCursor(Qt::PointingHandCursor);
  L_beleg->installEventFilter(this);
  Beleg = neu<QLineEdit>(b, "Beleg", {xBeleg, 194, 80, 22}, QStringLiteral("Beleg (Nummer oder Text)"));
  SpeedButton1 = knopf(b, "SpeedButton1", QStringLiteral("…"), {xBeleg + 82, 194, 22, 22}, QStringLiteral("Belegnummer aus Dateiauswahl übernehmen."));
  // From 248 to the panel's right edge at 570, a width of 322.
  Buchtext = neu<QComboBox>(b, "Buchtext", {xText, 194, 570 - xText, 22},
                                QStringLiteral("Buchungstext kann aus Vorlage gewählt werden. 2xClick bei Kontobezeichnung übernimmt Kontobezeichnung als Buchungstext."));
  Buchtext->setEditable(true);
  Buchtext->setInsertPolicy(QComboBox::NoInsert);
  // 50 characters, as setzeEingabe stores a booking text.
  Buchtext->lineEdit()->setMaxLength(50);
  Buchtext->setMaxVisibleItems(16);
  // The templates drop down while typing, those that begin with the text typed in any case.
  Buchtext->completer()->setCompletionMode(QCompleter::PopupCompletion);
  Buchtext->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  Buchtext->completer()->popup()->installEventFilter(this);  // after the completer's own: seen first

  DatumMinus = knopf(b, "DatumMinus", QStringLiteral("-"), {x0, 218, 20, 18}, QStringLiteral("|Vortag"));
  DatumPlus = knopf(b, "DatumPlus", QStringLiteral("+"), {x0 + 22, 218, 20, 18}, QStringLiteral("|Nächster Tag"));
  AnrMinus = knopf(b, "AnrMinus", QStringLiteral("-"), {xAnr, 218, 20, 18}, QStringLiteral("|Anr-1"));
  AnrPlus = knopf(b, "AnrPlus", QStringLiteral("+"), {xAnr + 22, 218, 20, 18}, QStringLiteral("|Nächste Anr"));
  B_BelegALT = knopf(b, "B_BelegALT", QStringLiteral("x"), {xBeleg, 218, 20, 18}, QStringLiteral("|Beleg RÜCKGÄNGIG"));
  BelegMinus = knopf(b, "BelegMinus", QStringLiteral("-"), {xBeleg + 22, 218, 20, 18}, QStringLiteral("|Zuletzt gebuchter Beleg-TEXT"));
  BelegPlus = knopf(b, "BelegPlus", QStringLiteral("+"), {xBeleg + 44, 218, 20, 18}, QStringLiteral("|Letzte BelegNUMMER+1"));
  B_StoVorlage = neu<QPushButton>(b, "B_StoVorlage", {xText, 218, 160, 20},
                                      QStringLiteral("|Buchungstext als Vorlage in Datei \"Vorlage.txt\" speichern. (Alt+P)"));
  B_StoVorlage->setText(QStringLiteral("Vorlagentext s&peichern"));
  // Fills from 248 + 164 = 412 to 570, a width of 158.
  B_delVorlage = neu<QPushButton>(b, "B_delVorlage", {xText + 164, 218, 570 - xText - 164, 20},
                                      QStringLiteral("|Buchungstext aus Vorlagendatei \"Vorlage.txt\" löschen. (Alt+R)"));
  B_delVorlage->setText(QStringLiteral("Vo&rlagentext löschen"));
  // The template buttons leave the focus in the booking text.
  for (QPushButton* k : {B_StoVorlage, B_delVorlage}) k->setFocusPolicy(Qt::NoFocus);

  beschriftung(b, QStringLiteral("Bnr"), {xAlt + 50, 246, 28, 14});
  Bnr = anzeige(b, "Bnr", {xNeu, 242, 78, 22}, QStringLiteral("Buchungsnummer"));
  // Disabled, so the booking number only shows.
  Bnr->setEnabled(false);
  Bnr->setAlignment(Qt::AlignRight);
  // A display field that a click still reaches: the event filter and hand cursor are set after the
  // buttons are connected.
  Ok = anzeige(b, "Ok", {xBudget, 242, 30, 22},
               QStringLiteral("Buchungskennzeichen ( ~ vorbereitet, = gebucht, # gesichert ) .  Klick um Daten zu prüfen oder Buchungsschutz aufzuheben."));
  Ok->setAlignment(Qt::AlignCenter);
  // A hidden 10 by 10 list; it is never shown here.
  ListBoxUst = neu<QListWidget>(b, "ListBoxUst", {0, 0, 10, 10});
  ListBoxUst->hide();

  // Tab order of the entry fields; everything else in the area is no tab stop.
  QWidget* reihe[] = {JournalPlus, SollKnt, HabenKnt, SollBetrag, HabenBetrag, Datum, Anr, Beleg, Buchtext};
  // Links each field to the next: JournalPlus, Soll account … Buchtext.
  for (size_t i = 1; i < std::size(reihe); ++i) QWidget::setTabOrder(reihe[i - 1], reihe[i]);
  for (QWidget* w : reihe) w->installEventFilter(this);
  // Keys typed into a combo box go to its line edit, so the filter is installed there as well.
  for (QWidget* w : {static_cast<QWidget*>(SollKnt), static_cast<QWidget*>(HabenKnt), static_cast<QWidget*>(Buchtext)})
    static_cast<QComboBox*>(w)->lineEdit()->installEventFilter(this);
  for (QWidget* w : {static_cast<QWidget*>(meldung), static_cast<QWidget*>(sollName), static_cast<QWidget*>(habenName)})
    w->installEventFilter(this);

  // Rebuilds the account list from halter_ each time a popup opens; the balance column is aligned
  // right like amounts.
  const auto fuelle = [this](QStandardItemModel& m) {
    m.removeRows(0, m.rowCount());
    for (int64_t i = 0; i < lxq::umfeld::kontenAnzahl(halter_); ++i) {
      const lx::Konto k = lxq::umfeld::konto(halter_, i);
      QList<QStandardItem*> z;
      z << new QStandardItem(q(k.Knr)) << new QStandardItem(q(k.Typ))
        << new QStandardItem(QString::fromStdString(lx::formatiere(k.UstP))) << new QStandardItem(betragText(lx::wert(k.Saldo)))
        << new QStandardItem(q(k.Name));
      z[3]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      m.appendRow(z);
    }
  };
  SollKnt->fuelle = fuelle;
  HabenKnt->fuelle = fuelle;
  for (Kontofeld* k : {SollKnt, HabenKnt})
    connect(k, qOverload<int>(&QComboBox::activated), this, [this, k](int) { verlasse(k); });
  connect(Buchtext, qOverload<int>(&QComboBox::activated), this, [this](int) { uebernimm(Buchtext); });
  connect(Buchtext, &QComboBox::editTextChanged, this, [this](const QString& t) {
    // The colour follows every change of the booking text, typed or chosen.
    setzeFarben(Buchtext, lx::buchtextFarbe(s(t)));  // BuchtextChange
  });
  // textEdited fires only for typing, not when the window sets the date itself.
  connect(Datum, &QLineEdit::textEdited, this, &T_Buchen::DatumGetippt);
  SollBetrag->abgelegt = [this](const QString& t, bool hat) { abgelegt(SollBetrag, t, hat); };
  HabenBetrag->abgelegt = [this](const QString& t, bool hat) { abgelegt(HabenBetrag, t, hat); };
  // Amount fields take drops; Ablagefeld accepts every drag and hands the text to abgelegt.
  SollBetrag->setAcceptDrops(true);
  HabenBetrag->setAcceptDrops(true);

  connect(JournalPlus, &QPushButton::clicked, this, &T_Buchen::JournalPlusClick);
  connect(JournalMinus, &QPushButton::clicked, this, &T_Buchen::JournalMinusClick);
  connect(JournalEinfuegen, &QPushButton::clicked, this, &T_Buchen::JournalEinfuegenClick);
  connect(JournalLoeschen, &QToolButton::clicked, this, &T_Buchen::JournalLoeschenClick);
  connect(DatumMinus, &QToolButton::clicked, this, &T_Buchen::DatumMinusClick);
  connect(DatumPlus, &QToolButton::clicked, this, &T_Buchen::DatumPlusClick);
  connect(AnrMinus, &QToolButton::clicked, this, &T_Buchen::AnrMinusClick);
  connect(AnrPlus, &QToolButton::clicked, this, &T_Buchen::AnrPlusClick);
  connect(BelegMinus, &QToolButton::clicked, this, &T_Buchen::BelegMinusClick);
  connect(BelegPlus, &QToolButton::clicked, this, &T_Buchen::BelegPlusClick);
  connect(B_BelegALT, &QToolButton::clicked, this, &T_Buchen::B_BelegALTClick);
  connect(SpeedButton1, &QToolButton::clicked, this, &T_Buchen::BelegDblClick);
  connect(B_StoVorlage, &QPushButton::clicked, this, &T_Buchen::B_StoVorlageClick);
  connect(B_delVorlage, &QPushButton::clicked, this, &T_Buchen::B_delVorlageClick);
  connect(BetragPlus, &QToolButton::clicked, this, &T_Buchen::BetragPlusClick);
  connect(B_2ATS, &QToolButton::clicked, this, &T_Buchen::B_2ATSClick);
  connect(B_2EURO, &QToolButton::clicked, this, &T_Buchen::B_2EUROClick);
  connect(Button1, &QToolButton::clicked, this, &T_Buchen::Button1Click);
  connect(B_suche, &QToolButton::clicked, this, &T_Buchen::B_sucheClick);
  connect(SucheKonto, &QToolButton::clicked, this, &T_Buchen::SucheKontoClick);
  connect(KontoWechsel, &QToolButton::clicked, this, &T_Buchen::KontoWechselClick);
  connect(B_ust, &QPushButton::clicked, this, &T_Buchen::B_ustClick);
  connect(BuchenVerboten, &QToolButton::clicked, this, &T_Buchen::BuchenVerbotenClick);
  // Together with the hand cursor this makes the Ok field clickable.
  Ok->installEventFilter(this);
  Ok->setCursor(Qt::PointingHandCursor);

  // Amounts and statement number read from the right.
  for (QLineEdit* e : {static_cast<QLineEdit*>(SollBetrag), static_cast<QLineEdit*>(HabenBetrag), Anr})
    e->setAlignment(Qt::AlignRight);

  // The field with the focus gets a dark frame that stands out on aqua, yellow and lime alike;
  // the style's own focus line is hardly seen on these colours.
  fokusRahmen_ = new QFrame(b);
  fokusRahmen_->setObjectName(QStringLiteral("Fokusrahmen"));
  fokusRahmen_->setStyleSheet(QStringLiteral("QFrame#Fokusrahmen { border: 2px solid #000080; background: transparent; }"));
  // Clicks pass through the frame to the field beneath.
  fokusRahmen_->setAttribute(Qt::WA_TransparentForMouseEvents);
  fokusRahmen_->setFocusPolicy(Qt::NoFocus);
  fokusRahmen_->hide();
  // Disconnected in the destructor so no focus change arrives while the fields are deleted.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* neu) { zeigeFokusrahmen(neu); });
  setzeInhalt(inhalt);
  // Tab never stops on the content widget or on the scroll area.
  widget()->setFocusPolicy(Qt::NoFocus);  // the frame around the content is no tab stop
  ScrollBox->setFocusPolicy(Qt::NoFocus);
  // The letters of the buttons are the window's keys (lxbuchentasten.cpp), not shortcuts of the
  // main window: from the journal window Alt+U must not take a booking back, and Alt+D opens the
  // menu "&Druck" there.
  for (QAbstractButton* k : findChildren<QAbstractButton*>()) k->setShortcut(QKeySequence());
  // The client area fits the content inside the window's frame.
  const QMargins rand = contentsMargins();
  // The window is 4 px larger each way than content plus margins: with no margins 582 by 304.
  resize(578 + rand.left() + rand.right() + 4, kInhaltHoehe + rand.top() + rand.bottom() + 4);
}

// Shows the focus frame only around one of the eight entry fields; any other focus, or none, hides
// it.
void T_Buchen::zeigeFokusrahmen(QWidget* fokus) {
  const Steuerelement el = fokus ? element(fokus) : Steuerelement::Keines;
  QWidget* w = lx::istEingabefeld(el) ? feld(el) : nullptr;
  if (!w) {
    fokusRahmen_->hide();
    return;
  }
  // Raised above the field so the frame is drawn on top of it.
  fokusRahmen_->setGeometry(w->geometry());
  fokusRahmen_->raise();
  fokusRahmen_->show();
}
