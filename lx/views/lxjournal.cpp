/*
 * Shows the journal as a scroll area that paints each journal line as a three-row panel (SOLL,
 * HABEN, VAT), with a header widget that aligns its labels to the panel columns. The grid knows
 * nothing of the journal: it reads lines through JournalModell and reports clicks, wheel and keys
 * through the callbacks aktuelleZeile, klick and bewege, which the window sets. The journal view
 * counts positions from 1 and the grid counts rows from 0, so each crossing adds or subtracts 1.
 * Searches go to the shared views in the Ansichtenhalter, and the window re-syncs through
 * zeigeStand when their signals arrive.
 */
#include "views/lxjournal.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app/lxhilfen.h"
#include "data/einstellungen.h"
#include "views/lxansichten.h"
#include "views/lxmodelle.h"

using lxq::JournalModell;
using lxq::q;
using lxq::s;

// Points at the open journal window. The destructor clears it only while it still points at that
// window.
T_Journal* _Journal = nullptr;

namespace {

const QColor kAqua(0, 255, 255);

// Widths of the panel columns in characters.
constexpr int kZeichen[JournalRaster::Spalten] = {9, 11, 11, 11, 11, 3, 9, 10, 7};

const QString kGridHinweis =
    QStringLiteral("Mausklick's selektieren SOLL bzw. HABEN Konto im Fenster Hauptbuch und Kontoplan. Rad blättert.");
const QString kUstKntHinweis = QStringLiteral("Journalzeile1: Sollkonto, Zeile2: Habenkonto, Zeile 3: UST-Konto. ");

// The column labels above the panel grid, at the grid's columns.
class JournalKopf : public QWidget {
 public:
  explicit JournalKopf(JournalRaster* raster, QWidget* eltern) : QWidget(eltern), r_(raster) {
    setFixedHeight(fontMetrics().height() + 4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    struct Titel {
      int spalte;
      const char* text;
      bool rechts;
    };
    // The Konto column gets no label.
    static const Titel titel[] = {{JournalRaster::Soll, "Soll", true},           {JournalRaster::Haben, "Haben", true},
                                  {JournalRaster::Saldo, "Saldo", true},         {JournalRaster::Text, "Buchungstext", false},
                                  {JournalRaster::Anr, "Anr", true},             {JournalRaster::Beleg, "Beleg", false},
                                  {JournalRaster::Datum, "Datum", false},        {JournalRaster::BnrOk, "Bnr Ok", false}};
    QPainter p(this);
    // The offset of the grid's viewport from this header's left edge, taken through their common
    // parent, so the labels line up with the panels despite the grid's frame.
    const int versatz = r_->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    for (const Titel& t : titel) {
      // Each label is inset 3 pixels on both sides of its column.
      const QRect feld(versatz + r_->spalteX(t.spalte) + 3, 0, r_->spaltenBreite(t.spalte) - 6, height());
      p.drawText(feld, Qt::AlignVCenter | (t.rechts ? Qt::AlignRight : Qt::AlignLeft), QString::fromUtf8(t.text));
    }
  }

 private:
  JournalRaster* r_;
};

QLineEdit* aquaFeld(QWidget* eltern, const char* name, const QString& hinweis) {
  auto* e = new QLineEdit(eltern);
  e->setObjectName(QString::fromLatin1(name));
  QPalette p = e->palette();
  p.setColor(QPalette::Base, kAqua);
  e->setPalette(p);
  lxq::setzeHinweis(e, hinweis);
  return e;
}

}  // namespace

// --- panel grid ----------------------------------------------------------------------------------

JournalRaster::JournalRaster(QWidget* eltern) : QAbstractScrollArea(eltern) {
  setObjectName(QStringLiteral("Grid"));
  // With the scroll bar always shown, the viewport width does not change as the line count grows,
  // so the columns keep their places.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  // Mouse tracking delivers mouseMoveEvent without a pressed button, which the hint for the VAT
  // account field needs.
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(true);
  QPalette p = viewport()->palette();
  p.setColor(QPalette::Window, QColor(192, 192, 192));
  viewport()->setPalette(p);
  lxq::setzeHinweis(this, kGridHinweis);
  viewport()->setStatusTip(statusTip());
  // hinweis_ holds the hint currently shown, so mouseMoveEvent resends only on a change.
  hinweis_ = kGridHinweis;
}

void JournalRaster::setzeModell(JournalModell* m) {
  m_ = m;
  const auto neu = [this] {
    passeBereichAn();
    viewport()->update();
  };
  // A reset can change the line count, so the scroll range is recomputed. dataChanged leaves the
  // count as it is and needs only a repaint.
  connect(m, &QAbstractItemModel::modelReset, this, neu);
  connect(m, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
  passeBereichAn();
}

// At least 1, so a viewport shorter than one panel still shows a row and the later divisions by
// zeilen() never divide by zero.
int JournalRaster::zeilen() const { return std::max(1, viewport()->height() / kZeilenhoehe); }

int JournalRaster::ersteZeile() const { return verticalScrollBar()->value(); }

void JournalRaster::passeBereichAn() {
  const int n = m_ ? m_->rowCount() : 0;
  QScrollBar* b = verticalScrollBar();
  b->setRange(0, std::max(0, n - zeilen()));
  b->setPageStep(zeilen());
  b->setSingleStep(1);
}

QRect JournalRaster::panel(int row) const {
  const int i = row - ersteZeile();
  // Panels share the viewport height evenly, so with 250 px and 4 rows each panel gets 62 px,
  // drawn with 2-pixel margins.
  const int hoehe = viewport()->height() / zeilen();
  return QRect(2, i * hoehe + 2, viewport()->width() - 4, hoehe - 4);
}

// Returns -1 with no model, above the viewport, below the last whole panel, or past the last line.
int JournalRaster::zeileBei(const QPoint& p) const {
  if (!m_) return -1;
  const int hoehe = viewport()->height() / zeilen();
  const int row = ersteZeile() + p.y() / hoehe;
  return p.y() >= 0 && p.y() / hoehe < zeilen() && row < m_->rowCount() ? row : -1;
}

int JournalRaster::spalteX(int spalte) const {
  const int zeichen = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  int x = 4;
  for (int i = 0; i < spalte; ++i) x += kZeichen[i] * zeichen + 4;
  return x;
}

int JournalRaster::spaltenBreite(int spalte) const {
  return kZeichen[spalte] * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
}

void JournalRaster::zeige(int row) {
  if (row < 0) return;
  QScrollBar* b = verticalScrollBar();
  if (row < b->value())
    b->setValue(row);
  else if (row >= b->value() + zeilen())
    b->setValue(row - zeilen() + 1);
}

void JournalRaster::zeichneFeld(QPainter& p, const QRect& panel, int reihe, int spalte, const QString& text,
                                bool rechts, int bisSpalte) {
  // The row height comes from kPanelhoehe, not from the stretched panel, and the same split is
  // used by mouseMoveEvent.
  const int reihenhoehe = (kPanelhoehe - 2) / 3;
  // A negative bisSpalte ends the field at its own column. Any other value stretches it to near
  // the panel's right edge. Text that does not fit is cut with an ellipsis, so it never runs into
  // the next column.
  const int rechtsEnde = bisSpalte < 0 ? spalteX(spalte) + spaltenBreite(spalte) : panel.right() - 4;
  const QRect feld(panel.left() + spalteX(spalte) + 2, panel.top() + 1 + reihe * reihenhoehe,
                   rechtsEnde - spalteX(spalte) - 6, reihenhoehe);
  p.drawText(feld, Qt::AlignVCenter | (rechts ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
             p.fontMetrics().elidedText(text, Qt::ElideRight, feld.width()));
}

void JournalRaster::paintEvent(QPaintEvent*) {
  if (!m_) return;
  QPainter p(viewport());
  // Without the callback no panel is painted yellow.
  const int aktuell = aktuelleZeile ? aktuelleZeile() : -1;
  const int n = m_->rowCount();
  // Only the visible lines are painted, and never past the model's last line.
  for (int row = ersteZeile(); row < std::min(n, ersteZeile() + zeilen()); ++row) {
    const QRect r = panel(row);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(row == aktuell ? QColor(Qt::yellow) : QColor(Qt::white));
    // Shrinking the rect by 1 keeps the pen's outline inside the panel.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    using M = JournalModell;
    const auto t = [&](int spalte) { return m_->text(row, spalte); };
    // Row 1: SOLL account, its amount and balance, statement number, document, date.
    zeichneFeld(p, r, 0, Konto, t(M::SollKnt), false);
    zeichneFeld(p, r, 0, Soll, t(M::SollBetrag), true);
    zeichneFeld(p, r, 0, Saldo, t(M::SollSaldo2), true);
    zeichneFeld(p, r, 0, Anr, t(M::Anr), true);
    zeichneFeld(p, r, 0, Beleg, t(M::Beleg), false);
    zeichneFeld(p, r, 0, Datum, t(M::Datum), false);
    // Row 2: HABEN account, its amount and balance, the booking text.
    zeichneFeld(p, r, 1, Konto, t(M::HabenKnt), false);
    zeichneFeld(p, r, 1, Haben, t(M::HabenBetrag), true);
    zeichneFeld(p, r, 1, Saldo, t(M::HabenSaldo2), true);
    // The booking text runs to the panel's right edge.
    zeichneFeld(p, r, 1, Text, t(M::Buchtext), false, Spalten);
    // Row 3: VAT account, its amounts and balance, the rate, booking number and state.
    const QString ustP = t(M::UstP);
    zeichneFeld(p, r, 2, Konto, t(M::UstKnt), false);
    zeichneFeld(p, r, 2, Soll, t(M::UstSoll), true);
    zeichneFeld(p, r, 2, Haben, t(M::UstHaben), true);
    zeichneFeld(p, r, 2, Saldo, t(M::UstSaldo2), true);
    // The rate gets its "%" only when it is not empty.
    zeichneFeld(p, r, 2, Text, ustP.isEmpty() ? QString() : ustP + QStringLiteral("%"), false);
    zeichneFeld(p, r, 2, BnrOk, t(M::Bnr) + QStringLiteral(" ") + t(M::Ok), false);
  }
}

void JournalRaster::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  passeBereichAn();
  // The row count depends on the height, so the range is recomputed and the current line is kept
  // in view.
  if (aktuelleZeile) zeige(aktuelleZeile());
}

// paintEvent reads the scroll bar's value, so scrolling needs only a repaint, not a pixel shift.
void JournalRaster::scrollContentsBy(int, int) { viewport()->update(); }

void JournalRaster::mousePressEvent(QMouseEvent* e) {
  // Focus comes first, so arrow keys work after any click. Only the left button selects a line;
  // the right button opens the context menu.
  setFocus(Qt::MouseFocusReason);
  if (e->button() != Qt::LeftButton) return;
  const int row = zeileBei(e->position().toPoint());
  if (row >= 0 && klick) klick(row);
}

// The VAT account field of a panel has a hint of its own.
void JournalRaster::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const int row = zeileBei(p);
  QString h = kGridHinweis;
  if (row >= 0) {
    const QRect r = panel(row);
    const int reihe = (p.y() - r.top()) / ((kPanelhoehe - 2) / 3);
    // The third row left of the Soll column is the VAT account field.
    if (reihe == 2 && p.x() - r.left() < spalteX(Soll)) h = kUstKntHinweis;
  }
  if (h == hinweis_) return;
  hinweis_ = h;
  lxq::setzeHinweis(viewport(), h);
  QStatusTipEvent tip(h);
  // The status tip event updates the status bar at once while the mouse stays over the viewport.
  QCoreApplication::sendEvent(viewport(), &tip);
}

void JournalRaster::wheelEvent(QWheelEvent* e) {
  const int schritte = e->angleDelta().y() / 120;
  if (schritte != 0 && bewege && aktuelleZeile) bewege(std::max(0, aktuelleZeile() - schritte));
  e->accept();
}

void JournalRaster::keyPressEvent(QKeyEvent* e) {
  // Without the callbacks or a model, keys go to the scroll area.
  if (!bewege || !aktuelleZeile || !m_) return QAbstractScrollArea::keyPressEvent(e);
  const int a = aktuelleZeile();
  int ziel;
  switch (e->key()) {
    case Qt::Key_Up: ziel = a - 1; break;
    case Qt::Key_Down: ziel = a + 1; break;
    case Qt::Key_PageUp: ziel = a - zeilen(); break;
    case Qt::Key_PageDown: ziel = a + zeilen(); break;
    case Qt::Key_Home: ziel = 0; break;
    case Qt::Key_End: ziel = m_->rowCount() - 1; break;
    default: return QAbstractScrollArea::keyPressEvent(e);
  }
  // The target is clamped to the existing lines. Page keys move by one screen of panels, and an
  // empty journal targets 0.
  bewege(std::clamp(ziel, 0, std::max(0, m_->rowCount() - 1)));
}

void JournalRaster::contextMenuEvent(QContextMenuEvent* e) {
  int row = zeileBei(viewport()->mapFromGlobal(e->globalPos()));
  // Outside any panel, the menu acts on the current line. The row is fixed when the menu opens,
  // and the action does what a left click does.
  if (row < 0 && aktuelleZeile) row = aktuelleZeile();
  QMenu m(this);
  QAction* a = m.addAction(QStringLiteral("Update Soll/Haben Konto im Hauptbuch/Kontoplan"));
  connect(a, &QAction::triggered, this, [this, row] {
    if (row >= 0 && klick) klick(row);
  });
  m.exec(e->globalPos());
}

// --- window --------------------------------------------------------------------------------------

T_Journal::T_Journal(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap, lxq::Ansichtenhalter& halter)
    : Kindfenster(rahmen, QStringLiteral("_Journal"), QStringLiteral("Journal"), kHilfekontext), halter_(halter) {
  // Registers this window in the global pointer that the destructor clears.
  _Journal = this;
  auto* inhalt = new QWidget;
  lxq::setzeHinweis(inhalt, QStringLiteral("... JOURNAL ..."));

  B_DruckJournal = new QToolButton(inhalt);
  B_DruckJournal->setObjectName(QStringLiteral("B_DruckJournal"));
  B_DruckJournal->setIcon(lxq::druckSymbol());
  lxq::setzeHinweis(B_DruckJournal, QStringLiteral("Speichern|Geänderte Daten übernehmen"));
  sucheBnr = aquaFeld(inhalt, "sucheBnr", QStringLiteral("Aktuelle bzw. zu suchende Buchungsnummer "));
  // Wide enough for seven digits.
  sucheBnr->setFixedWidth(sucheBnr->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
  SucheText = aquaFeld(inhalt, "SucheText", QStringLiteral("Suchbegriff (Betrag oder Text)"));
  lxq::grossEingabe(SucheText);
  SucheText->setMinimumWidth(SucheText->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 16);
  // The filter catches Enter in the search field; see eventFilter.
  SucheText->installEventFilter(this);
  sucheLast = new QPushButton(QStringLiteral("Neueste"), inhalt);
  sucheLast->setObjectName(QStringLiteral("sucheLast"));
  lxq::setzeHinweis(sucheLast, QStringLiteral("Suche lSuche Suchbegriff (aktuellstes Datum)"));
  sucheNext = new QPushButton(QStringLiteral("Weiter"), inhalt);
  sucheNext->setObjectName(QStringLiteral("sucheNext"));
  lxq::setzeHinweis(sucheNext, QStringLiteral("Suche nächsten zurückliegenen Suchbegriff"));
  // Neither button may act as an auto-default button that the Enter key would press.
  for (QPushButton* b : {sucheLast, sucheNext}) b->setAutoDefault(false);

  Grid = new JournalRaster(inhalt);
  modell_ = new JournalModell(halter_.ansichten().journal(), this);
  Grid->setzeModell(modell_);
  // Journal position 1 is grid row 0. Position 0 gives -1, so no panel is highlighted.
  Grid->aktuelleZeile = [this] { return static_cast<int>(journal().position()) - 1; };
  Grid->klick = [this](int row) { GridClick(row); };
  Grid->bewege = [this](int row) {
    // Back to a 1-based journal position, then the window re-syncs.
    journal().geheZu(row + 1);
    zeigeStand();
  };

  auto* leiste = new QHBoxLayout;
  leiste->setSpacing(4);
  leiste->addWidget(B_DruckJournal);
  leiste->addSpacing(6);
  leiste->addWidget(new QLabel(QStringLiteral("Bnr:"), inhalt));
  leiste->addWidget(sucheBnr);
  leiste->addSpacing(6);
  leiste->addWidget(new QLabel(QStringLiteral("Suche:"), inhalt));
  leiste->addWidget(SucheText, 1);
  leiste->addWidget(sucheLast);
  leiste->addWidget(sucheNext);
  leiste->addStretch(1);
  auto* raster = new QVBoxLayout(inhalt);
  raster->setContentsMargins(4, 4, 4, 4);
  raster->setSpacing(2);
  raster->addLayout(leiste);
  raster->addWidget(new JournalKopf(Grid, inhalt));
  raster->addWidget(Grid, 1);
  setzeInhalt(inhalt);

  connect(B_DruckJournal, &QToolButton::clicked, this, &T_Journal::B_DruckJournalClick);
  connect(sucheLast, &QPushButton::clicked, this, &T_Journal::sucheLastClick);
  connect(sucheNext, &QPushButton::clicked, this, &T_Journal::sucheNextClick);
  // textEdited, unlike textChanged, ignores setText, so zeigeStand can show the current number
  // without starting a search.
  connect(sucheBnr, &QLineEdit::textEdited, this, &T_Journal::sucheBnrChange);
  // textChanged also catches setText from setzeSuche and sucheAbEnde, so the view always holds the
  // field's text.
  connect(SucheText, &QLineEdit::textChanged, this, [this](const QString& t) { journal().setzeSucheText(s(t)); });
  connect(&halter_, &lxq::Ansichtenhalter::journalBewegt, this, &T_Journal::zeigeStand);
  connect(&halter_, &lxq::Ansichtenhalter::journalZeigen, this, [this] { rahmen_.holeNachVorn(this); });
  // The model is bound to the rebuilt journal view, and the field's search text is handed to that
  // view.
  connect(&halter_, &lxq::Ansichtenhalter::neuAngelegt, this, [this] {
    modell_->setzeAnsicht(journal());
    journal().setzeSucheText(s(SucheText->text()));
    zeigeStand();
  });
  abo_ = ap.ereignisse().abonniere([this](lx::Ereignis e) {
    // A journal change only refreshes the model; the cursor is left as it stands.
    if (e == lx::Ereignis::JournalGeaendert) modell_->aktualisiere();
  });

  // The date of the first line is kept in the settings as the date of the first booking.
  try {
    lx::IniDatei ini(ap.verzeichnis());
    lx::merkeErstesBuchungsdatum(ap.buecher().journal(), ini);
  } catch (const lx::Fehler& e) {
    ap.rueckfrage().meldung(e.what());
  }
  zeigeStand();
}

T_Journal::~T_Journal() {
  if (_Journal == this) _Journal = nullptr;
}

lx::JournalAnsicht& T_Journal::journal() { return halter_.ansichten().journal(); }

// Refreshes the lines, shows the current booking number, scrolls the current line into view and
// repaints.
void T_Journal::zeigeStand() {
  modell_->aktualisiere();
  const QString bnr = q(journal().sucheBnr());
  if (sucheBnr->text() != bnr) sucheBnr->setText(bnr);  // setText does not count as an edit
  Grid->zeige(static_cast<int>(journal().position()) - 1);
  Grid->viewport()->update();
}

void T_Journal::sucheNextClick() { halter_.ansichten().journalSucheWeiter(); }

void T_Journal::sucheLastClick() { halter_.ansichten().journalSucheNeueste(); }

void T_Journal::SucheTextKeyPress() { halter_.ansichten().journalSucheEnter(); }

void T_Journal::sucheBnrChange() { halter_.ansichten().journalSucheBnr(s(sucheBnr->text())); }

// Grid row 0 is journal position 1.
void T_Journal::GridClick(int row) { halter_.ansichten().journalKlick(row + 1); }

void T_Journal::B_DruckJournalClick() { drucke(0); }

void T_Journal::setzeSucheBnr(const QString& text) {
  sucheBnr->setText(text);
  // setText does not emit textEdited, so the search is started by hand.
  sucheBnrChange();
}

void T_Journal::setzeSuche(const QString& begriff, bool suchen) {
  SucheText->setText(begriff);
  if (suchen) sucheLastClick();
}

void T_Journal::sucheAbEnde(const QString& text) {
  SucheText->setText(text);
  sucheLastClick();
}

void T_Journal::drucke(int modus) {
  // A year's journal reaches the printer through a temporary file, not memory.
  const auto speicher = std::make_shared<lx::Zeilenspeicher>();
  // The page takes a share of the line store, so the store outlives this call for as long as the
  // page is printed.
  lx::Berichtsseite seite = halter_.ansichten().druckeJournal(modus, lx::druckzeitJetzt(), speicher->abnehmer());
  seite.uebernimm(speicher);
  halter_.drucke(seite);
}

bool T_Journal::eventFilter(QObject* o, QEvent* e) {
  if (o == SucheText && e->type() == QEvent::KeyPress) {
    const int taste = static_cast<QKeyEvent*>(e)->key();
    // Return and keypad Enter both start the search, and neither reaches the line edit.
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
      SucheTextKeyPress();
      return true;  // the Enter key is consumed
    }
  }
  return Kindfenster::eventFilter(o, e);
}
