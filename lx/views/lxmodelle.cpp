/*
 * Qt table models that present the core's views, plus richteKontenauswahlEin, which turns a combo
 * box into a pick list of accounts. JournalModell serves journal lines, KontoModell an account's
 * ledger lines, KontoplanModell the editable chart, and KontenlisteModell a five-column list over
 * the same chart view. Each model holds a pointer to its view and a cached row count; setzeAnsicht
 * rebinds the pointer and aktualisiere refreshes. When the count changed, the model resets;
 * otherwise it emits dataChanged over all cells, except KontoModell, which always resets. Cell
 * texts are formatted on each data call, and only the journal caches its rows.
 */
#include "views/lxmodelle.h"

#include <QHeaderView>
#include <QComboBox>
#include <QStyle>
#include <QTableView>

#include <QBrush>
#include <QColor>
#include <QMimeData>

#include "app/lxhilfen.h"
#include "data/text.h"

namespace lxq {
namespace {

using lx::BetragFormat;

// An empty optional gives an empty string, so missing numbers show as blank cells.
QString betrag(const lx::BetragFeld& b, BetragFormat f = BetragFormat::Tausender) { return q(lx::formatiere(b, f)); }
QString zahl(const std::optional<int16_t>& z) { return z ? QString::number(*z) : QString(); }
QString zahl(const std::optional<int32_t>& z) { return z ? QString::number(*z) : QString(); }
QString zahl(const lx::SatzFeld& s) { return QString::fromStdString(lx::formatiere(s)); }

// Once more than 2000 journal rows are cached, the whole cache is dropped before the next row is
// added. The cache therefore holds at most 2001 rows.
constexpr int kCacheGrenze = 2000;

}  // namespace

// --- journal -------------------------------------------------------------------------------------

JournalModell::JournalModell(lx::JournalAnsicht& j, QObject* eltern)
    : QAbstractTableModel(eltern), j_(&j), anzahl_(static_cast<int>(j.anzahl())) {}

void JournalModell::setzeAnsicht(lx::JournalAnsicht& j) {
  // The reset around the rebind makes attached views drop their indexes into the old view.
  beginResetModel();
  j_ = &j;
  cache_.clear();
  anzahl_ = static_cast<int>(j.anzahl());
  endResetModel();
}

void JournalModell::aktualisiere() {
  // The cache is cleared every time, because lines can change while their count stays the same.
  cache_.clear();
  const int n = static_cast<int>(j_->anzahl());
  if (n != anzahl_) {
    beginResetModel();
    anzahl_ = n;
    endResetModel();
  } else if (n > 0) {
    // Reached only with n > 0, because index(-1, …) would be invalid. An empty journal whose count
    // is unchanged emits nothing.
    emit dataChanged(index(0, 0), index(n - 1, Spalten - 1));
  }
}

int JournalModell::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : anzahl_; }
int JournalModell::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : Spalten; }

const lx::JournalZeile& JournalModell::zeile(int row) const {
  auto it = cache_.find(row);
  if (it == cache_.end()) {
    if (cache_.size() > kCacheGrenze) cache_.clear();
    it = cache_.emplace(row, j_->zeile(row + 1)).first;
  }
  return it->second;
}

QString JournalModell::text(int row, int spalte) const {
  const lx::JournalZeile& z = zeile(row);
  switch (spalte) {
    case Bnr: return zahl(z.Bnr);
    case SollKnt: return q(z.SollKnt);
    case HabenKnt: return q(z.HabenKnt);
    case UstKnt: return q(z.UstKnt);
    case UstP: return zahl(z.UstP);
    case SollBetrag: return betrag(z.SollBetrag);
    case HabenBetrag: return betrag(z.HabenBetrag);
    case UstSoll: return betrag(z.UstSoll, BetragFormat::TausenderOhneNull);
    case UstHaben: return betrag(z.UstHaben, BetragFormat::TausenderOhneNull);
    case Buchtext: return q(z.Buchtext);
    case Anr: return zahl(z.Anr);
    case Beleg: return q(z.Beleg);
    case Datum: return q(lx::formatiere(z.Datum));
    case SollSaldo2: return betrag(z.SollSaldo2);
    case HabenSaldo2: return betrag(z.HabenSaldo2);
    case UstSaldo2: return betrag(z.UstSaldo2);
    case Ok: return q(z.Ok);
  }
  return {};
}

QVariant JournalModell::data(const QModelIndex& i, int rolle) const {
  if (!i.isValid() || i.row() >= anzahl_) return {};
  switch (rolle) {
    case Qt::DisplayRole: return text(i.row(), i.column());
    // Right-aligned columns are the amounts from SollBetrag to UstHaben, every column from
    // SollSaldo2 on, and Bnr, UstP and Anr. Ok is taken back out of the range that starts at
    // SollSaldo2.
    case Qt::TextAlignmentRole: {
      const bool rechts = (i.column() >= SollBetrag && i.column() <= UstHaben) || i.column() >= SollSaldo2 ||
                          i.column() == Bnr || i.column() == UstP || i.column() == Anr;
      return QVariant::fromValue(Qt::AlignVCenter | (rechts && i.column() != Ok ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::BackgroundRole:
      // The view's position is 1-based. With position 5, for example, model row 4 is painted
      // yellow.
      return QBrush(i.row() + 1 == j_->position() ? QColor(Qt::yellow) : QColor(Qt::white));
    default: return {};
  }
}

QVariant JournalModell::headerData(int abschnitt, Qt::Orientation o, int rolle) const {
  if (rolle != Qt::DisplayRole) return {};
  // Row titles are 1-based line numbers, matching the view's position.
  if (o == Qt::Vertical) return abschnitt + 1;
  // Column titles come from the core's journal field names, so they follow its order.
  return abschnitt >= 0 && abschnitt < Spalten ? q(lx::journalFelder()[abschnitt]) : QVariant();
}

// --- ledger --------------------------------------------------------------------------------------

KontoModell::KontoModell(lx::KontoAnsicht& k, QObject* eltern)
    : QAbstractTableModel(eltern), k_(&k), anzahl_(static_cast<int>(k.zeilenAnzahl())) {}

void KontoModell::setzeAnsicht(lx::KontoAnsicht& k) {
  // Rebinding needs no reset of its own, because aktualisiere always resets.
  k_ = &k;
  aktualisiere();
}

void KontoModell::aktualisiere() {
  // The ledger keeps no cache, so a reset with the new line count is enough for any change.
  beginResetModel();
  anzahl_ = static_cast<int>(k_->zeilenAnzahl());
  endResetModel();
}

int KontoModell::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : anzahl_; }
int KontoModell::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : Spalten; }

QVariant KontoModell::data(const QModelIndex& i, int rolle) const {
  if (!i.isValid() || i.row() >= anzahl_) return {};
  if (rolle == Qt::TextAlignmentRole) {
    const int s = i.column();
    const bool rechts = s == SollBetrag || s == HabenBetrag || s == Saldo || s == Bnr || s == Anr;
    return QVariant::fromValue(Qt::AlignVCenter | (rechts ? Qt::AlignRight : Qt::AlignLeft));
  }
  if (rolle != Qt::DisplayRole) return {};
  // Each data call fetches the line from the view again, by value.
  const lx::KontenZeile z = k_->zeile(i.row());
  switch (i.column()) {
    case SollBetrag: return betrag(z.SollBetrag);
    case HabenBetrag: return betrag(z.HabenBetrag);
    case GKnt: return q(z.GKnt);
    case Buchtext: return q(z.Buchtext);
    case Datum: return q(lx::formatiere(z.Datum));
    case Beleg: return q(z.Beleg);
    case Anr: return zahl(z.Anr);
    case Kz: return q(z.Kz);
    case Saldo: return betrag(z.Saldo);
    case Bnr: return QString::number(z.Bnr);
  }
  return {};
}

QVariant KontoModell::headerData(int abschnitt, Qt::Orientation o, int rolle) const {
  static const char* const namen[] = {"SollBetrag", "HabenBetrag", "GKnt", "Buchtext", "Datum",
                                      "Beleg",      "Anr",         "Kz",   "Saldo",    "Bnr"};
  if (rolle != Qt::DisplayRole || o != Qt::Horizontal || abschnitt < 0 || abschnitt >= Spalten) return {};
  return QString::fromLatin1(namen[abschnitt]);
}

Qt::ItemFlags KontoModell::flags(const QModelIndex& i) const {
  // Every valid cell can be dragged. The rows carry the data through mimeData.
  return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}

QStringList KontoModell::mimeTypes() const { return {QStringLiteral("text/plain"), QString::fromLatin1(kMimeTyp)}; }

QMimeData* KontoModell::mimeData(const QModelIndexList& indexe) const {
  // Only the row of the first index is used, since the grid allows a single selected row.
  if (indexe.isEmpty()) return nullptr;
  const int row = indexe.first().row();
  QStringList felder;
  // All columns are collected as display texts, in column order.
  for (int s = 0; s < Spalten; ++s) felder << data(index(row, s)).toString();
  auto* m = new QMimeData;
  const lx::KontenZeile z = k_->zeile(row);
  // The plain text is the HabenBetrag when wert(SollBetrag).istNull(), and the SollBetrag
  // otherwise. A drop on a plain text field therefore receives one amount. For example, a line
  // with an empty Soll and a Haben of 50,00 gives "50,00".
  m->setText(lx::wert(z.SollBetrag).istNull() ? felder[HabenBetrag] : felder[SollBetrag]);
  // The custom type carries the whole line as tab-separated UTF-8, one field per column.
  m->setData(QString::fromLatin1(kMimeTyp), felder.join(QLatin1Char('\t')).toUtf8());
  return m;
}

// --- chart ---------------------------------------------------------------------------------------

namespace {

QString kontoText(const lx::Konto& k, KontoplanModell::Feld f, bool bearbeiten) {
  using F = KontoplanModell::Feld;
  // Editors get the OhneNull text while the grid shows the Tausender text. This means an editor
  // opens on a different text than the cell displays.
  const BetragFormat bf = bearbeiten ? BetragFormat::OhneNull : BetragFormat::Tausender;
  switch (f) {
    case F::Knr: return q(k.Knr);
    case F::Typ: return q(k.Typ);
    case F::Name: return q(k.Name);
    case F::UstKnt: return q(k.UstKnt);
    case F::UstP: return zahl(k.UstP);
    case F::Saldo: return betrag(k.Saldo, bf);
    case F::Budget: return betrag(k.Budget, bf);
    case F::Gruppe: return q(k.Gruppe);
    case F::LastAnr: return zahl(k.LastAnr);
    case F::Seite: return zahl(k.Seite);
  }
  return {};
}

// Fixed at ten, matching the ten column titles in headerData.
constexpr int kKontoplanSpalten = 10;

}  // namespace

KontoplanModell::KontoplanModell(lx::KontoplanAnsicht& p, QObject* eltern)
    : QAbstractTableModel(eltern), p_(&p), anzahl_(static_cast<int>(p.zeilenAnzahl())) {}

void KontoplanModell::setzeAnsicht(lx::KontoplanAnsicht& p) {
  beginResetModel();
  p_ = &p;
  anzahl_ = static_cast<int>(p.zeilenAnzahl());
  endResetModel();
}

void KontoplanModell::aktualisiere() {
  const int n = static_cast<int>(p_->zeilenAnzahl());
  if (n != anzahl_) {
    beginResetModel();
    anzahl_ = n;
    endResetModel();
  } else if (n > 0) {
    emit dataChanged(index(0, 0), index(n - 1, kKontoplanSpalten - 1));
  }
  // The row titles are re-announced even when no cell changed, because the marker follows the
  // view's cursor and state. With no rows, the range is 0 to 0.
  emit headerDataChanged(Qt::Vertical, 0, std::max(0, n - 1));
}

int KontoplanModell::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : anzahl_; }
int KontoplanModell::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : kKontoplanSpalten; }

QVariant KontoplanModell::data(const QModelIndex& i, int rolle) const {
  if (!i.isValid() || i.row() >= anzahl_) return {};
  // The column is mapped to a chart field through feld(). That field decides both the alignment
  // and the text.
  const Feld f = feld(i.column());
  if (rolle == Qt::TextAlignmentRole) {
    const bool rechts = f == Feld::UstP || f == Feld::Saldo || f == Feld::Budget || f == Feld::LastAnr ||
                        f == Feld::Seite;
    return QVariant::fromValue(Qt::AlignVCenter | (rechts ? Qt::AlignRight : Qt::AlignLeft));
  }
  if (rolle == Qt::DisplayRole || rolle == Qt::EditRole)
    return kontoText(p_->zeile(i.row()), f, rolle == Qt::EditRole);
  return {};
}

QVariant KontoplanModell::headerData(int abschnitt, Qt::Orientation o, int rolle) const {
  if (o == Qt::Vertical) {
    // The row of the cursor is marked as a data grid marks it: ▶ browsing, I inserting, ✎ editing.
    if (rolle != Qt::DisplayRole) return {};
    // Only the cursor row carries a marker; every other row has an empty title.
    if (abschnitt != p_->aktuelleZeile()) return QString();
    switch (p_->zustand()) {
      case lx::KontoplanAnsicht::Zustand::Blaettern: return QStringLiteral("▶");
      case lx::KontoplanAnsicht::Zustand::Einfuegen: return QStringLiteral("✱");
      case lx::KontoplanAnsicht::Zustand::Bearbeiten: return QStringLiteral("✎");
    }
    return {};
  }
  static const char* const namen[] = {"Knr",   "Typ",    "Name",   "UstKnt",  "UstP",
                                      "Saldo", "Budget", "Gruppe", "LastAnr", "Seite"};
  if (abschnitt < 0 || abschnitt >= kKontoplanSpalten) return {};
  if (rolle == Qt::DisplayRole) return QString::fromLatin1(namen[abschnitt]);
  // The read-only columns have grey titles.
  if (rolle == Qt::ForegroundRole && (feld(abschnitt) == Feld::Saldo || feld(abschnitt) == Feld::LastAnr))
    return QBrush(QColor(128, 128, 128));
  return {};
}

Qt::ItemFlags KontoplanModell::flags(const QModelIndex& i) const {
  if (!i.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // A cell is editable only while the view can save, only in the cursor row, and only if the view
  // does not lock that field.
  if (p_->kannSpeichern() && i.row() == p_->aktuelleZeile() && !p_->feldGesperrt(feld(i.column())))
    f |= Qt::ItemIsEditable;
  return f;
}

bool KontoplanModell::setData(const QModelIndex& i, const QVariant& wert, int rolle) {
  // The flags are checked again, so a setData call from code follows the same rules as the editor.
  if (!i.isValid() || rolle != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
  const std::string neu = s(wert.toString());
  // The new text is compared with the editor's text. An editor closed without a change therefore
  // never reaches setzeFeld.
  if (neu == s(data(i, Qt::EditRole).toString())) return true;  // unchanged: nothing to post later
  try {
    p_->setzeFeld(feld(i.column()), neu);
  } catch (const lx::Fehler& e) {
    if (fehler) fehler(e.what());
    return false;
  }
  // The whole row is announced as changed, not just the edited cell.
  emit dataChanged(index(i.row(), 0), index(i.row(), kKontoplanSpalten - 1));
  return true;
}

// --- pick list -----------------------------------------------------------------------------------

KontenlisteModell::KontenlisteModell(lx::KontoplanAnsicht& p, QObject* eltern)
    : QAbstractTableModel(eltern), p_(&p), anzahl_(static_cast<int>(p.zeilenAnzahl())) {}

void KontenlisteModell::setzeAnsicht(lx::KontoplanAnsicht& p) {
  // Rebinding goes through aktualisiere, which resets only when the new view's row count differs.
  p_ = &p;
  aktualisiere();
}

void KontenlisteModell::aktualisiere() {
  const int n = static_cast<int>(p_->zeilenAnzahl());
  if (n != anzahl_) {
    beginResetModel();
    anzahl_ = n;
    endResetModel();
  } else if (n > 0) {
    // Column 4 is the last of the list's five columns.
    emit dataChanged(index(0, 0), index(n - 1, 4));
  }
}

int KontenlisteModell::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : anzahl_; }
int KontenlisteModell::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : 5; }

QVariant KontenlisteModell::data(const QModelIndex& i, int rolle) const {
  if (!i.isValid() || i.row() >= anzahl_) return {};
  using F = KontoplanModell::Feld;
  // The list's five columns map to chart fields: Knr, Typ, UstP, Saldo and Name. UstP and Saldo,
  // columns 2 and 3, are right-aligned. The display format is used in both roles.
  static const F felder[] = {F::Knr, F::Typ, F::UstP, F::Saldo, F::Name};
  if (rolle == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::AlignVCenter | (i.column() == 2 || i.column() == 3 ? Qt::AlignRight : Qt::AlignLeft));
  if (rolle != Qt::DisplayRole && rolle != Qt::EditRole) return {};
  return kontoText(p_->zeile(i.row()), felder[i.column()], false);
}

void richteKontenauswahlEin(QComboBox* auswahl, QAbstractItemModel* liste) {
  // The combo box takes this table as its popup view and owns it from setView on.
  auto* ansicht = new QTableView;
  ansicht->setSelectionBehavior(QAbstractItemView::SelectRows);
  ansicht->horizontalHeader()->hide();
  ansicht->verticalHeader()->hide();
  ansicht->setShowGrid(false);
  ansicht->verticalHeader()->setDefaultSectionSize(ansicht->fontMetrics().height() + 4);
  auswahl->setModel(liste);
  auswahl->setView(ansicht);
  // The closed combo box would show the account number from column 0.
  auswahl->setModelColumn(0);
  auswahl->setMaxVisibleItems(26);
  const int z = ansicht->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // Column widths in digit widths: 11 for the number, 4 for type and rate, and 14 for the balance.
  // The name column stretches over what remains of the 600-pixel minimum.
  for (int sp : {0, 1, 2, 3}) ansicht->setColumnWidth(sp, (sp == 0 ? 11 : sp == 3 ? 14 : 4) * z);
  ansicht->horizontalHeader()->setStretchLastSection(true);
  ansicht->setMinimumWidth(600);
  // The combo box is only the scroll-bar width plus 10 pixels wide, so little more than its
  // drop-down arrow shows.
  auswahl->setFixedWidth(auswahl->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 10);
  // Nothing is selected at first, so choosing any row, including the first, counts as a change.
  auswahl->setCurrentIndex(-1);
}

}  // namespace lxq
