/*
 * Builds the chart-of-accounts child window: a row of buttons and an upper-case search field above
 * a grid backed by a KontoplanModell, with a delegate that supplies the cell editors. Nearly every
 * handler runs the same sequence: hand an open cell editor's text to the record
 * (uebernimmEingabe), call one operation of the chart's view, then redraw through zeigeStand.
 * zeigeStand sets the grid row, the search word and the Undo/OK buttons from the view. While
 * zeigt_ is set, the row-change and search-change handlers ignore these programmatic moves, so
 * they are not fed back into the view.
 */
#include "views/lxplan.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/arbeitsplatz.h"
#include "app/lxhilfen.h"
#include "views/kontoplandruck.h"
#include "views/lxansichten.h"
#include "views/lxmodelle.h"

using lxq::q;
using lxq::s;
using Feld = lx::KontoplanAnsicht::Feld;

// Set by the constructor; the destructor clears it only if it still points at the window being
// destroyed.
T_Kontoplan* _Kontoplan = nullptr;

namespace {

// The cell editors of the chart: the type as a drop-down, account numbers in upper case.
class KontoplanDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // A QPointer becomes null by itself when its widget is deleted, so later reads never reach a
  // destroyed editor.
  QPointer<QWidget> offen;  // the editor open now, if any

  // createEditor is const in Qt's interface, hence the const_cast to record the new editor. The
  // Typ column gets a drop-down of the view's types showing up to 9 at once. Knr and UstKnt get
  // the default line editor passed through lxq::grossEingabe.
  QWidget* createEditor(QWidget* eltern, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QWidget* e = nullptr;
    const Feld f = lxq::KontoplanModell::feld(i.column());
    if (f == Feld::Typ) {
      auto* c = new QComboBox(eltern);
      for (const std::string& t : lx::KontoplanAnsicht::typen()) c->addItem(q(t));
      c->setMaxVisibleItems(9);
      e = c;
    } else {
      e = QStyledItemDelegate::createEditor(eltern, o, i);
      if (auto* l = qobject_cast<QLineEdit*>(e); l && (f == Feld::Knr || f == Feld::UstKnt)) lxq::grossEingabe(l, 10);
    }
    const_cast<KontoplanDelegate*>(this)->offen = e;
    return e;
  }
  // Clears offen only when the widget being destroyed is the one recorded, so an older editor
  // closing late does not hide a newer one.
  void destroyEditor(QWidget* e, const QModelIndex& i) const override {
    if (offen == e) const_cast<KontoplanDelegate*>(this)->offen = nullptr;
    QStyledItemDelegate::destroyEditor(e, i);
  }
  // Exact, case-sensitive match, so an upper and a lower case type letter stay distinct; with no
  // match the combo gets index -1 and shows nothing selected.
  void setEditorData(QWidget* e, const QModelIndex& i) const override {
    if (auto* c = qobject_cast<QComboBox*>(e)) {
      c->setCurrentIndex(c->findText(i.data(Qt::EditRole).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
      return;
    }
    QStyledItemDelegate::setEditorData(e, i);
  }
  // With nothing selected (index -1) nothing is written, and the record keeps its type.
  void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override {
    if (auto* c = qobject_cast<QComboBox*>(e)) {
      if (c->currentIndex() >= 0) m->setData(i, c->currentText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(e, m, i);
  }
};

// Not auto-default, so the button does not become the default one when it takes the focus.
QPushButton* knopf(QWidget* eltern, const char* name, const QString& text, const QString& hinweis) {
  auto* b = new QPushButton(text, eltern);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  lxq::setzeHinweis(b, hinweis);
  return b;
}

}  // namespace

// The window registers itself globally first; the grid and buttons must exist before the
// connections and the first zeigeStand at the end.
T_Kontoplan::T_Kontoplan(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap, lxq::Ansichtenhalter& halter)
    : Kindfenster(rahmen, QStringLiteral("_Kontoplan"), QStringLiteral("Kontoplan"), kHilfekontext),
      ap_(ap),
      halter_(halter) {
  _Kontoplan = this;
  auto* inhalt = new QWidget;
  lxq::setzeHinweis(inhalt, QStringLiteral("... KONTOPLAN ..."));

  B_druKontoplan = new QToolButton(inhalt);
  B_druKontoplan->setObjectName(QStringLiteral("B_druKontoplan"));
  B_druKontoplan->setIcon(lxq::druckSymbol());
  lxq::setzeHinweis(B_druKontoplan, QStringLiteral("Speichern|Geänderte Daten übernehmen"));
  Loeschen = knopf(inhalt, "Loeschen", QStringLiteral("Knt&Löschen"), QStringLiteral("Entfernen eines Kontos"));
  einfuegen = knopf(inhalt, "einfuegen", QStringLiteral("E&infügen"), QStringLiteral("Neues Konto anlegen"));
  B_schutzwechsel = knopf(inhalt, "B_schutzwechsel", QStringLiteral("&Schutz"),
                          QStringLiteral("KONTOSCHUTZ umschalten (geschützt wenn Kontotyp=Kleinbuchstabe)  "));
  B_edit = knopf(inhalt, "B_edit", QStringLiteral("&EDIT"), QStringLiteral("Kontostammdaten ändern"));
  Undo = knopf(inhalt, "Undo", QStringLiteral("ESC"), QStringLiteral("Undo|Änderungen rückgängig machen"));
  OK = knopf(inhalt, "OK", QStringLiteral("&OK"), QStringLiteral("Speichern|Geänderte Daten übernehmen"));
  Suchwort = new QLineEdit(inhalt);
  Suchwort->setObjectName(QStringLiteral("Suchwort"));
  QPalette aqua = Suchwort->palette();
  aqua.setColor(QPalette::Base, QColor(0, 255, 255));
  Suchwort->setPalette(aqua);
  lxq::grossEingabe(Suchwort);
  lxq::setzeHinweis(Suchwort, QStringLiteral("Änderungen in diesem Feld veranlassen die Kontosuche im Kontoplan"));
  // Wide enough for twice the text "SUCHWORT" in the field's font.
  Suchwort->setMinimumWidth(Suchwort->fontMetrics().horizontalAdvance(QStringLiteral("SUCHWORT")) * 2);
  // Created and connected but hidden, so its handler can only run through a call from code.
  up_Gruppensummen = knopf(inhalt, "up_Gruppensummen", QStringLiteral("up_Gruppensummen"), QString());
  up_Gruppensummen->hide();

  DBGrid = new QTableView(inhalt);
  DBGrid->setObjectName(QStringLiteral("DBGrid"));
  lxq::setzeHinweis(DBGrid, QStringLiteral("Kontoplan"));
  modell_ = new lxq::KontoplanModell(kontoplan(), this);
  // A model's refused entry is shown as a message through the workplace's prompt.
  modell_->fehler = [this](const std::string& text) { ap_.rueckfrage().meldung(text); };
  DBGrid->setModel(modell_);
  DBGrid->setItemDelegate(new KontoplanDelegate(DBGrid));
  DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  DBGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  DBGrid->setTabKeyNavigation(true);
  DBGrid->verticalHeader()->setDefaultSectionSize(DBGrid->fontMetrics().height() + 6);
  DBGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  DBGrid->verticalHeader()->setMinimumWidth(18);
  // Widths are counted in digit widths plus 10 pixels; with a digit 7 pixels wide the first column
  // gets 9*7+10 = 73 pixels.
  const int z = DBGrid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const int breiten[] = {9, 3, 24, 8, 4, 11, 11, 5, 6, 5};
  for (int i = 0; i < 10; ++i) DBGrid->setColumnWidth(i, breiten[i] * z + 10);
  lxq::textspalteFuellt(DBGrid, 2);  // Name

  auto* leiste = new QHBoxLayout;
  leiste->setSpacing(4);
  leiste->addWidget(B_druKontoplan);
  for (QPushButton* b : {Loeschen, einfuegen, B_schutzwechsel, B_edit, Undo, OK}) leiste->addWidget(b);
  leiste->addSpacing(6);
  leiste->addWidget(Suchwort, 1);
  leiste->addWidget(up_Gruppensummen);
  auto* raster = new QVBoxLayout(inhalt);
  raster->setContentsMargins(4, 4, 4, 4);
  raster->setSpacing(4);
  raster->addLayout(leiste);
  raster->addWidget(DBGrid, 1);
  setzeInhalt(inhalt);

  connect(B_druKontoplan, &QToolButton::clicked, this, &T_Kontoplan::B_druKontoplanClick);
  connect(Loeschen, &QPushButton::clicked, this, &T_Kontoplan::LoeschenClick);
  connect(einfuegen, &QPushButton::clicked, this, &T_Kontoplan::einfuegenClick);
  connect(B_schutzwechsel, &QPushButton::clicked, this, &T_Kontoplan::B_schutzwechselClick);
  connect(B_edit, &QPushButton::clicked, this, &T_Kontoplan::B_editClick);
  connect(Undo, &QPushButton::clicked, this, &T_Kontoplan::UndoClick);
  connect(OK, &QPushButton::clicked, this, &T_Kontoplan::OKClick);
  connect(up_Gruppensummen, &QPushButton::clicked, this, &T_Kontoplan::up_GruppensummenClick);
  connect(Suchwort, &QLineEdit::textChanged, this, &T_Kontoplan::SuchwortChange);
  // The user moves the cursor: an edited record is posted or cancelled first, as the rules say;
  // a refused post keeps the cursor where it is.
  connect(DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
    // A refused geheZu keeps the view on its old record. The redraw is queued, so it runs after
    // the selection model has finished this change, and puts the grid back on the view's row.
    if (zeigt_ || !i.isValid() || i.row() == kontoplan().aktuelleZeile()) return;
    if (!kontoplan().geheZu(i.row())) QTimer::singleShot(0, this, &T_Kontoplan::zeigeStand);
  });
  // The window is left when another child window becomes the active one. The main window
  // losing the activation (a message box, another program) does not leave it.
  connect(rahmen.bereich(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    // Only a non-null other window leaves this one. A null w, from the whole area losing the
    // activation, changes nothing.
    if (w == this) {
      aktiv_ = !wirdNurGezeigt();
    } else if (w && aktiv_) {
      aktiv_ = false;
      FormDeactivate();
    }
  });
  connect(&halter_, &lxq::Ansichtenhalter::kontoplanBewegt, this, &T_Kontoplan::zeigeStand);
  // Only a minimized window is restored; otherwise its size and place stay.
  connect(&halter_, &lxq::Ansichtenhalter::kontoplanZeigen, this, [this] {
    if (isMinimized()) zeigeNormal();
  });
  connect(&halter_, &lxq::Ansichtenhalter::neuAngelegt, this, [this] {
    // New books: the model is bound to the new chart view before the redraw reads it.
    modell_->setzeAnsicht(kontoplan());
    zeigeStand();
  });
  zeigeStand();
}

T_Kontoplan::~T_Kontoplan() {
  if (_Kontoplan == this) _Kontoplan = nullptr;
}

lx::KontoplanAnsicht& T_Kontoplan::kontoplan() { return halter_.ansichten().kontoplan(); }

bool T_Kontoplan::bearbeitet() const {
  return halter_.ansichten().kontoplan().zustand() != lx::KontoplanAnsicht::Zustand::Blaettern;
}

void T_Kontoplan::neuGelesenAmEnde() {
  lx::KontoplanAnsicht& plan = kontoplan();
  plan.neuLesen();
  // The model is updated only if it exists, because this may be called before the grid is built.
  plan.geheZu(plan.zeilenAnzahl() - 1);
  if (modell_) modell_->aktualisiere();
}

void T_Kontoplan::zeigeStand() {
  zeigt_ = true;
  lx::KontoplanAnsicht& p = kontoplan();
  modell_->aktualisiere();
  const int row = static_cast<int>(p.aktuelleZeile());
  // A row outside the model, such as -1, leaves the grid's current cell untouched. The column is
  // kept, so moving between accounts stays in the same column.
  if (row >= 0 && row < modell_->rowCount()) {
    const int spalte = DBGrid->currentIndex().isValid() ? DBGrid->currentIndex().column() : 0;
    const QModelIndex i = modell_->index(row, spalte);
    if (DBGrid->currentIndex() != i) DBGrid->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    DBGrid->scrollTo(i);
  }
  if (s(Suchwort->text()) != p.suchwort()) {
    // Blocks textChanged, so putting the view's word into the field does not run SuchwortChange.
    const QSignalBlocker sperre(Suchwort);
    Suchwort->setText(q(p.suchwort()));
  }
  Undo->setEnabled(p.kannSpeichern());
  OK->setEnabled(p.kannSpeichern());
  zeigt_ = false;
}

// Commits first and then closes, so the record has the typed text before the view's next operation
// reads it.
void T_Kontoplan::uebernimmEingabe() {
  auto* d = static_cast<KontoplanDelegate*>(DBGrid->itemDelegate());
  if (QWidget* e = d->offen) {
    emit d->commitData(e);
    emit d->closeEditor(e, QAbstractItemDelegate::NoHint);
  }
}

// zeigt_ is set so the row-change handler does not answer this move with geheZu.
void T_Kontoplan::bearbeiteZelle() {
  DBGrid->setFocus(Qt::OtherFocusReason);
  const QModelIndex i = modell_->index(static_cast<int>(kontoplan().aktuelleZeile()), 0);
  zeigt_ = true;
  DBGrid->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
  zeigt_ = false;
}

void T_Kontoplan::einfuegenClick() {
  uebernimmEingabe();
  kontoplan().einfuegen();
  zeigeStand();
  bearbeiteZelle();
}

void T_Kontoplan::B_editClick() {
  uebernimmEingabe();
  kontoplan().bearbeiten();
  zeigeStand();
  bearbeiteZelle();
}

void T_Kontoplan::UndoClick() {
  auto* d = static_cast<KontoplanDelegate*>(DBGrid->itemDelegate());
  // RevertModelCache closes the editor without commitData, dropping the typed text before the view
  // cancels.
  if (QWidget* e = d->offen) emit d->closeEditor(e, QAbstractItemDelegate::RevertModelCache);
  kontoplan().abbrechen();
  zeigeStand();
}

void T_Kontoplan::OKClick() {
  uebernimmEingabe();
  kontoplan().ok();
  zeigeStand();
}

void T_Kontoplan::LoeschenClick() {
  // During an insert the button only drops the new record: the cursor stands on another
  // account, which must not be deleted in its place.
  const bool fuegtEin = kontoplan().zustand() == lx::KontoplanAnsicht::Zustand::Einfuegen;
  // UndoClick closes the editor and cancels any edit or insert before deciding whether to delete.
  UndoClick();
  if (!fuegtEin) kontoplan().loeschen();
  zeigeStand();
}

void T_Kontoplan::B_schutzwechselClick() {
  uebernimmEingabe();
  kontoplan().schutzwechsel();
  zeigeStand();
}

void T_Kontoplan::SuchwortChange() {
  // Text set by zeigeStand would otherwise search again and move the cursor.
  if (zeigt_) return;
  uebernimmEingabe();
  kontoplan().setzeSuchwort(s(Suchwort->text()));
  zeigeStand();
}

QString T_Kontoplan::suchwort() const { return Suchwort->text(); }

void T_Kontoplan::setzeSuchwort(const QString& text) {
  {
    const QSignalBlocker sperre(Suchwort);
    Suchwort->setText(text);
  }
  // The signal is blocked and SuchwortChange is called directly, so the search runs exactly once,
  // even when the text did not change.
  SuchwortChange();  // also when the text stays the same: the search runs again
}

// Leaving the window empties the search word, which puts the chart (and the ledger that follows
// it) on the first account. It happens at once, when the other window becomes active and before
// the click that activated it is handled: the account that click selects must stay.
void T_Kontoplan::FormDeactivate() {
  // Nothing is posted or moved while the program is ending.
  if (rahmen_.programmEndet()) return;
  uebernimmEingabe();
  kontoplan().verlassen();
  zeigeStand();
}

void T_Kontoplan::B_druKontoplanClick() { drucke(kontoplan().druckModus); }

void T_Kontoplan::drucke(int modus) {
  uebernimmEingabe();
  // The editor's text is taken over first, so the print shows the record as typed.
  const lx::Kontoplandruck d = halter_.ansichten().druckeKontoplan(modus, lx::druckzeitJetzt());
  zeigeStand();
  // The page is printed before the CSV is written, so a failed CSV write still leaves the print
  // done and only shows its message.
  halter_.drucke(d.seite);
  try {
    lx::schreibeKontoplanCsv(halter_.ansichten().verzeichnis(), d.csv);
  } catch (const lx::Fehler& e) {
    ap_.rueckfrage().meldung(e.what());
  }
}

void T_Kontoplan::up_GruppensummenClick() {
  uebernimmEingabe();
  // Same sequence as drucke, for the group sums page, without a CSV.
  const lx::Berichtsseite seite = halter_.ansichten().druckeGruppensummen(lx::druckzeitJetzt());
  zeigeStand();
  halter_.drucke(seite);
}
