/*
 * Builds the prior-years window and the table model behind its grid. The window drives one
 * lx::Vorjahre: the account field, the filter box, the search button and the grid's current row
 * each change its state, and zeige then rereads the eight year rows, the bars, the projection and
 * the grid. VorjahreModell formats rows only when the grid asks for them, keeps them in a bounded
 * cache, and is reset whenever the lines may have changed. The global _alt lets the multi-year
 * rebuild close this window's tables before it starts and reopen them afterwards, also when it
 * fails.
 */
#include "maintenance/lxalt.h"

#include <QApplication>

#include <algorithm>

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>
#include <QValueAxis>

#include "app/lxhilfen.h"
#include "data/dateien.h"
#include "maintenance/mehrjahr.h"
#include "views/lxansichten.h"
#include "views/lxmodelle.h"

using lxq::q;
using lxq::s;

// The open prior-years window, or null; set by the constructor and cleared by the destructor only
// while it still points to that window.
T_alt* _alt = nullptr;

namespace lxq {

namespace {
// A miss on a cache holding more than 2000 rows clears it before adding the new row, so at most
// 2001 formatted rows are kept (2000 plus 1, then back to 1).
constexpr int kCacheGrenze = 2000;
// Columns with amounts and numbers stand right-aligned.
bool rechts(int spalte) {
  // The column's name decides; spalte must be a valid index into vorjahreSpalten.
  const std::string& n = lx::vorjahreSpalten()[static_cast<size_t>(spalte)];
  return n == "SOLLBETRAG" || n == "HABENBETRA" || n == "ANR" || n == "USTP" || n == "USTSOLL" || n == "USTHABEN";
}
}  // namespace

// anzahl_ is read once here; later changes in v only reach the grid through aktualisiere.
VorjahreModell::VorjahreModell(lx::Vorjahre& v, QObject* eltern)
    : QAbstractTableModel(eltern), v_(v), anzahl_(static_cast<int>(v.anzahl())) {}

// The cache goes too, since the same row index may now stand for another line; the count is reread
// inside the reset so views pick it up with it.
void VorjahreModell::aktualisiere() {
  beginResetModel();
  cache_.clear();
  anzahl_ = static_cast<int>(v_.anzahl());
  endResetModel();
}

// A flat table: only the invisible root has rows and columns.
int VorjahreModell::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : anzahl_; }
int VorjahreModell::columnCount(const QModelIndex& p) const {
  return p.isValid() ? 0 : static_cast<int>(lx::vorjahreSpalten().size());
}

// On a miss the row is fetched from v_ and turned into cell texts by rasterText. The returned
// reference holds until the cache is next cleared, by a later miss on a full cache or by a reset.
const std::vector<std::string>& VorjahreModell::zeile(int row) const {
  auto it = cache_.find(row);
  if (it == cache_.end()) {
    if (cache_.size() > kCacheGrenze) cache_.clear();
    it = cache_.emplace(row, lx::rasterText(v_.zeile(row))).first;
  }
  return it->second;
}

QVariant VorjahreModell::data(const QModelIndex& i, int rolle) const {
  // Rows at or past anzahl_ give an empty value without touching v_.
  if (!i.isValid() || i.row() >= anzahl_) return {};
  if (rolle == Qt::DisplayRole) return q(zeile(i.row())[static_cast<size_t>(i.column())]);
  // Every cell is centered vertically; amount and number columns go right, the rest left.
  if (rolle == Qt::TextAlignmentRole)
    return static_cast<int>(Qt::AlignVCenter | (rechts(i.column()) ? Qt::AlignRight : Qt::AlignLeft));
  return {};
}

QVariant VorjahreModell::headerData(int abschnitt, Qt::Orientation o, int rolle) const {
  // Only horizontal headers carry text, the column names; row headers stay empty.
  if (rolle != Qt::DisplayRole || o != Qt::Horizontal) return {};
  return q(lx::vorjahreSpalten()[static_cast<size_t>(abschnitt)]);
}

// The window's tables are closed first so the rebuild can replace them. The builder gets a
// callback that reopens them, and an lx::Fehler reopens them here before its message is shown;
// _alt is checked each time since no window may be open.
void erzeugeMehrjahrestabellen(lx::Arbeitsplatz& ap, const std::function<void(const std::string&)>& status) {
  if (_alt) _alt->schliesseTabellen();
  try {
    lx::erzeugeMehrjahrestabellen(ap.verzeichnis(), ap.tabellenpasswort(), lx::Datum::heute().jahr(),
                                  ap.rueckfrage(), status, [] {
                                    if (_alt) _alt->oeffneTabellen();
                                  });
  } catch (const lx::Fehler& e) {
    if (_alt) _alt->oeffneTabellen();
    ap.rueckfrage().meldung(e.what());
  }
}

}  // namespace lxq

// --- window --------------------------------------------------------------------------------------

T_alt::T_alt(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap, lxq::Ansichtenhalter& halter)
    : Kindfenster(rahmen, QStringLiteral("_alt"), QStringLiteral("Vorjahre"), kHilfekontext), ap_(ap) {
  // Registers this window as the one the multi-year rebuild and the chart window reach.
  _alt = this;
  halter_ = &halter;
  // Account text typed into the field is resolved through the chart of accounts' findeAnfang; the
  // tables are looked for in the working directory.
  v_ = std::make_unique<lx::Vorjahre>(
      [&ap](std::string_view t) { return ap.buecher().kontenplan().findeAnfang(t, true); }, ap.verzeichnis());
  auto* inhalt = new QWidget;
  // Height of one year row, a font line plus 5 pixels; the chart's height is derived from it.
  const int zeile = fontMetrics().height() + 5;

  kntNr = new QLineEdit(inhalt);
  kntNr->setObjectName(QStringLiteral("kntNr"));
  lxq::grossEingabe(kntNr, 10);
  QFont fett = kntNr->font();
  fett.setBold(true);
  kntNr->setFont(fett);
  // Wide enough for ten bold characters plus 12 pixels of margin.
  kntNr->setFixedWidth(QFontMetrics(fett).horizontalAdvance(QStringLiteral("KONTONR000")) + 12);

  Kontoauswahl = new QComboBox(inhalt);
  Kontoauswahl->setObjectName(QStringLiteral("Kontoauswahl"));
  lxq::setzeHinweis(Kontoauswahl, QStringLiteral("Eingabeliste für manuelle Kontoauswahl."));
  auto* liste = new lxq::KontenlisteModell(halter.ansichten().kontoplan(), this);
  lxq::richteKontenauswahlEin(Kontoauswahl, liste);
  // Widths below count in digits of a list's font.
  const int z = QFontMetrics(QApplication::font("QTableView")).horizontalAdvance(QLatin1Char('0'));

  kontofilter = new QCheckBox(QStringLiteral("Filter"), inhalt);
  kontofilter->setObjectName(QStringLiteral("kontofilter"));
  kontofilter->setChecked(true);

  auto* sucheTitel = new QLabel(QStringLiteral("Suche in alten Journalen:"), inhalt);
  SucheText = new QLineEdit(inhalt);
  SucheText->setObjectName(QStringLiteral("SucheText"));
  lxq::grossEingabe(SucheText);
  lxq::setzeHinweis(SucheText, QStringLiteral("Suchbegriff (Betrag oder Text)"));
  // The event filter runs SucheTextEnter each time the search field gains focus.
  SucheText->installEventFilter(this);
  sucheNext = new QPushButton(QStringLiteral("Weiter"), inhalt);
  sucheNext->setObjectName(QStringLiteral("sucheNext"));
  lxq::setzeHinweis(sucheNext, QStringLiteral("Suche nächsten zurückliegenen Suchbegriff"));

  // Hidden here; oeffneTabellen shows it when the tables cannot be opened.
  ALT_INFO = new QLabel(QStringLiteral("Knt9plan.db(f) u. Journal9 fehlt !"), inhalt);
  ALT_INFO->setObjectName(QStringLiteral("ALT_INFO"));
  ALT_INFO->setFont(fett);
  ALT_INFO->setStyleSheet(QStringLiteral("color: red"));
  ALT_INFO->hide();

  // Eight label and field pairs, one per year row; the fields are read-only, take focus only by
  // click and are 14 digits wide.
  for (size_t i = 0; i < 8; ++i) {
    Label[i] = new QLabel(inhalt);
    Label[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    edit[i] = new QLineEdit(inhalt);
    edit[i]->setObjectName(QStringLiteral("edit%1").arg(i + 1));
    edit[i]->setReadOnly(true);
    edit[i]->setFocusPolicy(Qt::ClickFocus);
    edit[i]->setAlignment(Qt::AlignRight);
    edit[i]->setFixedSize(z * 14 + 12, zeile);
  }
  // edit[7], the bottom row, holds the current year and is bold.
  edit[7]->setFont(fett);
  auto* hochTitel = new QLabel(QStringLiteral("Hochrechnung bis Jahresende"), inhalt);
  hoch1 = new QLabel(inhalt);
  hoch1->setObjectName(QStringLiteral("hoch1"));
  hoch1->setFont(fett);

  // One red bar per year row, the first (the current year) at the bottom; the axes only fix
  // the scale and stay hidden, so that the plot fills the chart beside the eight rows.
  Series1 = new QHorizontalBarSeries;
  Series1->setBarWidth(0.7);
  balken_ = new QBarSet(QString());
  balken_->setColor(Qt::red);
  balken_->setBorderColor(Qt::red);
  Series1->append(balken_);
  auto* chart = new QChart;
  chart->addSeries(Series1);
  chart->legend()->hide();
  chart->setTitle(QString());
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  auto* jahre = new QBarCategoryAxis;
  // Eight categories, one per bar, to match the eight year rows; their labels never show.
  for (int i = 0; i < 8; ++i) jahre->append(QString::number(i));
  werte_ = new QValueAxis;
  chart->addAxis(jahre, Qt::AlignLeft);
  chart->addAxis(werte_, Qt::AlignBottom);
  Series1->attachAxis(jahre);
  Series1->attachAxis(werte_);
  jahre->setVisible(false);
  werte_->setVisible(false);
  Chart1 = new QChartView(chart, inhalt);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setFrameShape(QFrame::NoFrame);
  Chart1->setContentsMargins(0, 0, 0, 0);

  DBGrid1 = new QTableView(inhalt);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  modell_ = new lxq::VorjahreModell(*v_, this);
  DBGrid1->setModel(modell_);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
  DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  DBGrid1->verticalHeader()->setFixedWidth(14);
  // Widths in digits, one per grid column, each widened by 8 pixels.
  const int breiten[] = {10, 11, 11, 4, 8, 22, 10, 10, 4, 9, 9, 8, 5};
  for (int i = 0; i < modell_->columnCount(); ++i) DBGrid1->setColumnWidth(i, breiten[i] * z + 8);

  const int abstand = 2;
  auto* raster = new QGridLayout(inhalt);
  raster->setContentsMargins(4, 4, 4, 4);
  raster->setHorizontalSpacing(4);
  raster->setVerticalSpacing(abstand);
  auto* konto = new QHBoxLayout;
  konto->setSpacing(2);
  konto->addWidget(kntNr);
  konto->addWidget(Kontoauswahl);
  konto->addWidget(kontofilter);
  konto->addStretch();
  raster->addLayout(konto, 0, 0, 1, 3);
  auto* suche = new QHBoxLayout;
  suche->addWidget(sucheTitel);
  suche->addWidget(SucheText, 1);
  suche->addWidget(sucheNext);
  suche->addWidget(ALT_INFO);
  raster->addLayout(suche, 0, 3);
  for (int i = 0; i < 8; ++i) {
    raster->addWidget(Label[static_cast<size_t>(i)], 1 + i, 0);
    raster->addWidget(edit[static_cast<size_t>(i)], 1 + i, 1);
    raster->setRowMinimumHeight(1 + i, zeile);
  }
  // Eight rows plus the seven gaps between them, so each bar stands beside its row; with zeile 20
  // and abstand 2 that is 160 + 14 = 174 pixels.
  Chart1->setFixedHeight(8 * zeile + 7 * abstand);
  Chart1->setMinimumWidth(150);
  // The chart spans the year rows 1 to 8 in column 2; the grid spans rows 1 to 9 in column 3.
  raster->addWidget(Chart1, 1, 2, 8, 1, Qt::AlignTop);
  raster->addWidget(DBGrid1, 1, 3, 9, 1);
  raster->addWidget(hochTitel, 9, 0, 1, 2);
  raster->addWidget(hoch1, 9, 2, Qt::AlignLeft);
  // Spare width goes 1 to 3 to chart and grid; row 10 takes spare height so the rows stay packed
  // at the top.
  raster->setColumnStretch(2, 1);
  raster->setColumnStretch(3, 3);
  raster->setRowStretch(10, 1);
  setzeInhalt(inhalt);
  resize(kBreite, kHoehe);

  // Every text change sets the account and refreshes the whole window.
  connect(kntNr, &QLineEdit::textChanged, this, &T_alt::kntNrChange);
  connect(sucheNext, &QPushButton::clicked, this, &T_alt::sucheNextClick);
  connect(kontofilter, &QCheckBox::toggled, this, &T_alt::kontofilterClick);
  // Moving the grid's current row makes that line v_'s current one.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
    if (i.isValid()) v_->setzeAktuell(i.row());
  });
  // The account list follows moves in the chart of accounts; new books swap the list's view and
  // reopen the tables.
  connect(&halter, &lxq::Ansichtenhalter::kontoplanBewegt, liste, &lxq::KontenlisteModell::aktualisiere);
  connect(&halter, &lxq::Ansichtenhalter::neuAngelegt, this, [this, liste] {
    liste->setzeAnsicht(halter_->ansichten().kontoplan());
    oeffneTabellen();  // the tables keep the key they were built with
  });
  // The chart window's current account, unless the tables are missing.
  halter.vorjahreKonto = [this](const std::string& knr) {
    // Setting the text fires kntNrChange, which loads the account.
    if (v_->offen()) kntNr->setText(q(knr));
  };

  oeffneTabellen();  // FormCreate
}

// Clears the global only if it still points here, and unhooks the account callback only if the
// holder still exists, since the QPointer turns null when the holder is destroyed.
T_alt::~T_alt() {
  if (_alt == this) _alt = nullptr;
  if (halter_) halter_->vorjahreKonto = nullptr;
}

// Closing and opening both end in zeige, so rows, bars and grid match the tables' state.
void T_alt::schliesseTabellen() {
  v_->schliesse();
  zeige();
}

void T_alt::oeffneTabellen() {
  // ALT_INFO shows exactly when opening with the table password fails.
  ALT_INFO->setVisible(!v_->oeffne(ap_.tabellenpasswort()));
  zeige();
}

void T_alt::kntNrChange() {
  v_->setzeKonto(s(kntNr->text()));
  zeige();
}

// The filter changes which lines the grid holds, so the model is reset before the current line is
// selected again; the year rows stay as they are.
void T_alt::kontofilterClick() {
  v_->setzeFilter(kontofilter->isChecked());
  modell_->aktualisiere();
  zeigeAktuelleZeile();
}

// Focusing the search field calls geheZurLetzten and selects the line that then becomes current.
void T_alt::SucheTextEnter() {
  v_->geheZurLetzten();
  zeigeAktuelleZeile();
}

// Grid repaints are off during the search. If the line found belongs to another account, the field
// is set with its signals blocked, so kntNrChange does not set the account again, and zeige
// redraws once; otherwise only the selection moves. A window shrunk below kHoehe is grown back to
// it.
void T_alt::sucheNextClick() {
  DBGrid1->setUpdatesEnabled(false);
  const std::string vorher = v_->konto();
  v_->suche(s(SucheText->text()));
  if (height() < kHoehe) resize(width(), kHoehe);
  if (v_->konto() != vorher) {
    const QSignalBlocker sperre(kntNr);
    kntNr->setText(q(v_->konto()));
    zeige();
  } else {
    zeigeAktuelleZeile();
  }
  DBGrid1->setUpdatesEnabled(true);
}

// The event is still passed on, so the field gets its focus as usual.
bool T_alt::eventFilter(QObject* o, QEvent* e) {
  if (o == SucheText && e->type() == QEvent::FocusIn) SucheTextEnter();
  return Kindfenster::eventFilter(o, e);
}

// Rebuilds all bars each time. Both range ends start at 0, so 0 always lies on the axis: bars 300,
// -50 and 0 give -50 to 300. Only when every bar is 0 does the range become 0 to 1, so the axis
// never gets an empty span.
void T_alt::zeige() {
  const auto& jahre = v_->jahre();
  double kleinster = 0, groesster = 0;
  balken_->remove(0, balken_->count());
  for (size_t i = 0; i < 8; ++i) {
    // jahre[0] is the bottom row (Label8), jahre[7] the top one (Label1).
    const lx::Jahreszeile& j = jahre[i];
    // A year of 0 marks an empty row: label and field stay blank, though its bar value is still
    // appended.
    Label[7 - i]->setText(j.jahr ? QString::number(j.jahr) : QString());
    edit[7 - i]->setText(j.jahr ? q(j.wert) : QString());
    balken_->append(j.balken);
    kleinster = std::min(kleinster, j.balken);
    groesster = std::max(groesster, j.balken);
  }
  if (kleinster == groesster) groesster = 1;
  werte_->setRange(kleinster, groesster);
  // The projection shows only while the tables are open.
  hoch1->setText(v_->offen() ? q(v_->hochrechnung()) : QString());
  // The grid is reset on each redraw, since another account or reopened tables change its lines.
  modell_->aktualisiere();
  zeigeAktuelleZeile();
}

// Does nothing without a current line. The selection model's signals are blocked so the
// currentRowChanged handler does not write the same row back into v_.
void T_alt::zeigeAktuelleZeile() {
  const auto a = v_->aktuell();
  if (!a) return;
  const QModelIndex i = modell_->index(static_cast<int>(*a), 0);
  const QSignalBlocker sperre(DBGrid1->selectionModel());
  DBGrid1->setCurrentIndex(i);
  DBGrid1->selectRow(i.row());
  DBGrid1->scrollTo(i);
}
