/*
 * Builds the ledger window and keeps it in step with the KontoAnsicht that the Ansichtenhalter
 * owns. The top bar holds the print button, the hand-pick drop-down and the manual-choice check
 * box beside a yellow panel of read-only master-data fields, and below it a table of ledger lines
 * backed by KontoModell. zeigeKonto copies the view into the fields and refreshes the model. It
 * runs after every change: a typed or picked account, the halter's signals, a HauptbuchGeaendert
 * event, a print or a balance check. Printing passes its mode through druckModus_, which drucke
 * sets and up_kontodruckClick consumes.
 */
#include "views/lxkonto.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "app/lxhilfen.h"
#include "data/betrag.h"
#include "views/lxansichten.h"
#include "views/lxmodelle.h"

using lxq::q;
using lxq::s;

// Points at the live window. The constructor sets it, and the destructor clears it only while it
// still points at that instance.
T_Konto* _Konto = nullptr;


// The callback runs before the base class starts the drag. That way the views learn which row is
// being dragged before QTableView builds the mime data from KontoModell and runs the drag.
void HauptbuchRaster::startDrag(Qt::DropActions aktionen) {
  if (ziehStart && currentIndex().isValid()) ziehStart(currentIndex().row());
  QTableView::startDrag(aktionen);
}

// --- window --------------------------------------------------------------------------------------

namespace {

// Reuses the line edit passed in, or makes one, so ZiehFeld fields get the same setup. For zeichen
// > 0 the width is fixed at zeichen widths of the digit '0' plus 12 pixels. For example, 12
// characters of a 7-pixel '0' give 96 pixels. With 0 the width stays free, which lets EditName
// take the stretching column.
QLineEdit* anzeige(QWidget* eltern, const char* name, int zeichen, QLineEdit* e = nullptr) {
  if (!e) e = new QLineEdit(eltern);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::ClickFocus);
  if (zeichen > 0) e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * zeichen + 12);
  return e;
}

}  // namespace

T_Konto::T_Konto(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap, lxq::Ansichtenhalter& halter)
    : Kindfenster(rahmen, QStringLiteral("_Konto"), QStringLiteral("Hauptbuch"), kHilfekontext),
      ap_(ap),
      halter_(halter) {
  // Set first, so anything reached through the global during construction finds this window.
  _Konto = this;
  auto* inhalt = new QWidget;
  lxq::setzeHinweis(inhalt, QStringLiteral("... KONTO ..."));

  Panel = new QWidget(inhalt);
  Panel->setObjectName(QStringLiteral("Panel"));
  // Double-clicks on the bar run the balance check; see eventFilter.
  Panel->installEventFilter(this);
  lxq::setzeHinweis(Panel, QStringLiteral("... KONTO ..."));
  B_druKonto = new QToolButton(Panel);
  B_druKonto->setObjectName(QStringLiteral("B_druKonto"));
  B_druKonto->setIcon(lxq::druckSymbol());
  lxq::setzeHinweis(B_druKonto, QStringLiteral("Speichern|Geänderte Daten übernehmen"));
  fixeKontowahl = new QCheckBox(QStringLiteral("Kontoaswahl"), Panel);
  fixeKontowahl->setObjectName(QStringLiteral("fixeKontowahl"));
  lxq::setzeHinweis(fixeKontowahl,
                    QStringLiteral("Manuelle Kontoaswahl (x)   bzw. automatische Auswahl ( )"));

  // Only the drop-down button of the pick list shows; its list is 600 pixels wide, 26 rows.
  Kontoauswahl = new QComboBox(Panel);
  Kontoauswahl->setObjectName(QStringLiteral("Kontoauswahl"));
  lxq::setzeHinweis(Kontoauswahl, QStringLiteral("Eingabeliste für manuelle Kontoauswahl."));
  // The pick list reads the chart view's rows directly. It is rebound to the new chart view when
  // neuAngelegt fires.
  liste_ = new lxq::KontenlisteModell(halter_.ansichten().kontoplan(), this);
  Kontoauswahl->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // After this call the combo box is only as wide as its drop-down button, and nothing is selected
  // in it.
  lxq::richteKontenauswahlEin(Kontoauswahl, liste_);

  B_pruefe = new QPushButton(QStringLiteral("pruefe"), Panel);
  B_pruefe->setObjectName(QStringLiteral("B_pruefe"));
  lxq::setzeHinweis(B_pruefe, QStringLiteral("Prüft Hauptbuch/Kontoplansalden"));
  // Both buttons stay hidden. The check is reached by a double-click, and the print handler
  // through drucke().
  B_pruefe->hide();
  up_kontodruck = new QPushButton(QStringLiteral("up_kontodruck"), Panel);
  up_kontodruck->setObjectName(QStringLiteral("up_kontodruck"));
  up_kontodruck->hide();

  // The current account on a yellow panel.
  auto* gelb = new QFrame(Panel);
  gelb->setFrameShape(QFrame::StyledPanel);
  gelb->setAutoFillBackground(true);
  QPalette pal = gelb->palette();
  pal.setColor(QPalette::Window, QColor(255, 255, 0));
  gelb->setPalette(pal);
  // The yellow frame gets the filter too. Its parent is Panel, so eventFilter's parent test also
  // accepts double-clicks on it. The fields inside it have no filter.
  gelb->installEventFilter(this);
  kontoWahl = anzeige(gelb, "kontoWahl", 11);
  QFont fett = kontoWahl->font();
  fett.setBold(true);
  kontoWahl->setFont(fett);
  // Replaces the 11-character width that anzeige set, because the bold font is wider. The width is
  // measured on a ten-character sample plus 12 pixels.
  kontoWahl->setFixedWidth(QFontMetrics(fett).horizontalAdvance(QStringLiteral("KONTOWAHL0")) + 12);
  lxq::grossEingabe(kontoWahl);
  EditTyp = anzeige(gelb, "EditTyp", 2);
  EditUstKnt = anzeige(gelb, "EditUstKnt", 8);
  EditUstP = anzeige(gelb, "EditUstP", 3);
  // The cast holds because anzeige returns the ZiehFeld it was given.
  EditBudget = static_cast<ZiehFeld*>(anzeige(gelb, "EditBudget", 12, new ZiehFeld(gelb)));
  lxq::setzeHinweis(EditBudget, QStringLiteral("Budget (Drag&Drop)"));
  EditSaldo = static_cast<ZiehFeld*>(anzeige(gelb, "EditSaldo", 12, new ZiehFeld(gelb)));
  lxq::setzeHinweis(EditSaldo, QStringLiteral("Saldo (D&D)"));
  EditGruppe = anzeige(gelb, "EditGruppe", 5);
  EditName = static_cast<ZiehFeld*>(anzeige(gelb, "EditName", 0, new ZiehFeld(gelb)));
  lxq::setzeHinweis(EditName, QStringLiteral("Kontobezeichnung (D&D)"));
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{EditBudget, EditSaldo, EditUstP}) e->setAlignment(Qt::AlignRight);

  auto* felder = new QGridLayout(gelb);
  felder->setContentsMargins(6, 3, 6, 3);
  felder->setHorizontalSpacing(6);
  felder->setVerticalSpacing(0);
  struct Spalte {
    const char* titel;
    QLineEdit* feld;
  };
  const Spalte spalten[] = {{"Kontonummer", kontoWahl}, {"Art", EditTyp},     {"UST-Konto", EditUstKnt},
                            {"UST %", EditUstP},         {"Budget", EditBudget}, {"Saldo", EditSaldo},
                            {"Gruppe", EditGruppe},      {"Kontobezeichnung", EditName}};
  // Titles go in row 0 and fields in row 1, one column each. After the loop sp is 8, so column 7,
  // Kontobezeichnung, takes the spare width.
  int sp = 0;
  for (const Spalte& x : spalten) {
    felder->addWidget(new QLabel(QString::fromUtf8(x.titel), gelb), 0, sp);
    felder->addWidget(x.feld, 1, sp++);
  }
  felder->setColumnStretch(sp - 1, 1);

  auto* leiste = new QHBoxLayout(Panel);
  leiste->setContentsMargins(0, 0, 0, 0);
  leiste->setSpacing(4);
  auto* links = new QVBoxLayout;
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addWidget(B_druKonto);
  knoepfe->addWidget(Kontoauswahl);
  links->addLayout(knoepfe);
  links->addWidget(fixeKontowahl);
  leiste->addLayout(links);
  leiste->addWidget(gelb, 1);

  DBGrid1 = new HauptbuchRaster(inhalt);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  lxq::setzeHinweis(DBGrid1, QStringLiteral("1. Zeile=aktuellste Buchung. Rechte Maustaste=Feldauswahl. Linke "
                                            "Maustaste=Drag&Drop und Jornalsynchronisierung.  "));
  modell_ = new lxq::KontoModell(halter_.ansichten().konto(), this);
  DBGrid1->setModel(modell_);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setDragEnabled(true);
  DBGrid1->setDragDropMode(QAbstractItemView::DragOnly);
  // Rows have a fixed height of the font height plus 4 pixels and cannot be resized by the user.
  DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
  DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  DBGrid1->verticalHeader()->setFixedWidth(14);
  const int zz = DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // Widths in digit widths, in the order of the model's column titles: SollBetrag, HabenBetrag,
  // GKnt, Buchtext, Datum, Beleg, Anr, Kz, Saldo, Bnr. Each gets 8 pixels added, so 11 digits of 7
  // pixels give 85. The array needs an entry for each of the model's columns.
  const int breiten[] = {11, 11, 7, 22, 10, 8, 3, 3, 11, 5};
  for (int i = 0; i < lxq::KontoModell::Spalten; ++i) DBGrid1->setColumnWidth(i, breiten[i] * zz + 8);
  lxq::textspalteFuellt(DBGrid1, lxq::KontoModell::Buchtext);
  DBGrid1->ziehStart = [this](int row) { DBGrid1StartDrag(row); };

  auto* raster = new QVBoxLayout(inhalt);
  raster->setContentsMargins(4, 4, 4, 4);
  raster->setSpacing(4);
  raster->addWidget(Panel);
  raster->addWidget(DBGrid1, 1);
  setzeInhalt(inhalt);

  connect(B_druKonto, &QToolButton::clicked, this, &T_Konto::B_druKontoClick);
  connect(B_pruefe, &QPushButton::clicked, this, &T_Konto::B_pruefeClick);
  connect(up_kontodruck, &QPushButton::clicked, this, &T_Konto::up_kontodruckClick);
  // Toggles by the user go straight to the view. zeigeKonto sets the box under a QSignalBlocker,
  // so a redraw does not write the value back.
  connect(fixeKontowahl, &QCheckBox::toggled, this, [this](bool an) { halter_.ansichten().setzeFixeKontowahl(an); });
  // activated fires only on a user's choice, including picking the same row again. A programmatic
  // index change does not trigger a pick.
  connect(Kontoauswahl, qOverload<int>(&QComboBox::activated), this, &T_Konto::KontoauswahlClick);
  // Moving the cursor marks the row in the view. zeigeKonto restores the marked row with this
  // signal blocked, so the restore does not mark it again.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) {
            if (i.isValid()) konto().markiereZeile(i.row());
          });
  connect(&halter_, &lxq::Ansichtenhalter::kontoGewechselt, this, &T_Konto::zeigeKonto);
  connect(&halter_, &lxq::Ansichtenhalter::hauptbuchZeigen, this, [this] { rahmen_.holeNachVorn(this); });
  connect(&halter_, &lxq::Ansichtenhalter::kontoplanBewegt, liste_, &lxq::KontenlisteModell::aktualisiere);
  // The halter has new views. Both models are rebound to them, the check box state is pushed into
  // the new view, and then the window redraws from it.
  connect(&halter_, &lxq::Ansichtenhalter::neuAngelegt, this, [this] {
    liste_->setzeAnsicht(halter_.ansichten().kontoplan());
    halter_.ansichten().setzeFixeKontowahl(fixeKontowahl->isChecked());
    modell_->setzeAnsicht(konto());
    zeigeKonto();
  });
  // Only HauptbuchGeaendert causes a reread; every other event is ignored here.
  abo_ = ap.ereignisse().abonniere([this](lx::Ereignis e) {
    if (e == lx::Ereignis::HauptbuchGeaendert) neuLesen();
  });
  zeigeKonto();
}

T_Konto::~T_Konto() {
  if (_Konto == this) _Konto = nullptr;
}

lx::KontoAnsicht& T_Konto::konto() { return halter_.ansichten().konto(); }

// Refreshes the check box, the fields, the table and the marked row from the view, in that order.
void T_Konto::zeigeKonto() {
  lx::KontoAnsicht& k = konto();
  {
    const QSignalBlocker sperre(fixeKontowahl);
    fixeKontowahl->setChecked(k.fixeKontowahl());
  }
  kontoWahl->setText(q(k.kontoWahl()));
  const lx::Konto leer;
  // With no current account, a default Konto fills the fields, so they show its empty values and
  // no stale data.
  const lx::Konto& a = k.konto() ? *k.konto() : leer;
  EditTyp->setText(q(a.Typ));
  EditUstKnt->setText(q(a.UstKnt));
  EditUstP->setText(QString::fromStdString(lx::formatiere(a.UstP)));
  EditBudget->setText(q(lx::formatiere(a.Budget, lx::BetragFormat::Tausender)));
  EditSaldo->setText(q(lx::formatiere(a.Saldo, lx::BetragFormat::Tausender)));
  EditGruppe->setText(q(a.Gruppe));
  EditName->setText(q(a.Name));
  // Moves the cursor to the start so long numbers and names show their beginning.
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{kontoWahl, EditName}) e->setCursorPosition(0);
  // The model reset clears the selection, so the marked row is restored only after it.
  modell_->aktualisiere();
  if (const auto m = k.markierteZeile()) {
    const QSignalBlocker sperre(DBGrid1->selectionModel());
    DBGrid1->selectRow(static_cast<int>(*m));
    DBGrid1->setCurrentIndex(modell_->index(static_cast<int>(*m), 0));
    DBGrid1->scrollTo(modell_->index(static_cast<int>(*m), 0));
  }
}

void T_Konto::kontoWahlChange() {
  // The typed text goes to the view, which decides which account is shown. zeigeKonto then redraws
  // from that result.
  konto().setzeKontoWahl(s(kontoWahl->text()));
  zeigeKonto();
}

void T_Konto::setzeKontoWahl(const QString& knr) {
  kontoWahl->setText(knr);
  kontoWahlChange();
}

void T_Konto::KontoauswahlClick(int index) {
  // -1 means no row was chosen.
  if (index < 0) return;
  // The account number is read from column 0 of the chosen pick-list row.
  const QString knr = liste_->data(liste_->index(index, 0)).toString();
  konto().waehleAusListe(s(knr));
  zeigeKonto();
}

void T_Konto::DBGrid1StartDrag(int row) { halter_.ansichten().kontoZeileGezogen(row); }

// The check walks the window's own cursor over the chart: it ends on the last account, which the
// window then shows; the chart window shows the new balances.
void T_Konto::B_pruefeClick() {
  // An empty account choice is set before the check runs.
  setzeKontoWahl(QString());
  // If saldenabgleich is empty, only the follow-up below runs.
  if (saldenabgleich) saldenabgleich(ap_.buecher(), ap_.rueckfrage());
  saldenGeprueft();
}

void T_Konto::folgeKontoplan() {
  zeigeNormal();
  fixeKontowahl->setChecked(false);
}

void T_Konto::saldenGeprueft() {
  // The view is updated first, then the halter tells the chart window, and then this window
  // redraws.
  konto().nachSaldenpruefung();
  halter_.kontoplanGeaendert();
  zeigeKonto();
}

void T_Konto::B_druKontoClick() { drucke(3); }

void T_Konto::drucke(int modus) {
  // The mode is stored before the hidden button's handler runs, which reads it.
  druckModus_ = modus;
  up_kontodruckClick();
}

void T_Konto::up_kontodruckClick() {
  // The mode is read and reset to 0 at once. A click on up_kontodruck without a preceding drucke()
  // therefore prints nothing, and neither does a mode outside 1 to 3. For example, drucke(2)
  // prints all accounts.
  const int modus = druckModus_;
  druckModus_ = 0;
  if (modus < 1 || modus > 3) return;
  const lx::Druckzeit zeit = lx::druckzeitJetzt();
  lx::Ansichten& a = halter_.ansichten();
  // Every ledger line of the year reaches the printer through a temporary file, not memory.
  const auto speicher = std::make_shared<lx::Zeilenspeicher>();
  lx::Berichtsseite seite = modus == 1   ? a.druckeAlleKontenAusserBundK(zeit, speicher->abnehmer())
                            : modus == 2 ? a.druckeAlleKonten(zeit, speicher->abnehmer())
                                         : a.druckeKonto(zeit, speicher->abnehmer());
  // The page takes shared ownership of the store, so the temporary lines outlive this function.
  seite.uebernimm(speicher);
  zeigeKonto();
  halter_.drucke(seite);
}

void T_Konto::neuLesen() {
  konto().neuLesen();
  zeigeKonto();
  // Runs after zeigeKonto, because that call fills EditSaldo again.
  EditSaldo->clear();
}

bool T_Konto::eventFilter(QObject* o, QEvent* e) {
  // The double-click is consumed here. Every other event goes on to Kindfenster.
  if (e->type() == QEvent::MouseButtonDblClick && (o == Panel || o->parent() == Panel)) {
    B_pruefeClick();
    return true;
  }
  return Kindfenster::eventFilter(o, e);
}
