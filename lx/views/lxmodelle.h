// Table models of the journal, ledger and chart windows over the views of the books. Each
// reads a row only when a view asks for it (the journal and ledger models keep a small cache of
// the rows last read), so that a window opens at once on books of 100,000 journal lines.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <unordered_map>

#include "views/journalansicht.h"
#include "views/kontoansicht.h"
#include "views/kontoplanansicht.h"

class QComboBox;

namespace lxq {

// One row per journal line in booking order, the fields in table order; the current line of the
// journal's cursor has a yellow background.
class JournalModell : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Spalte { Bnr, SollKnt, HabenKnt, UstKnt, UstP, SollBetrag, HabenBetrag, UstSoll, UstHaben, Buchtext,
                Anr, Beleg, Datum, SollSaldo2, HabenSaldo2, UstSaldo2, Ok, Spalten };

  explicit JournalModell(lx::JournalAnsicht& j, QObject* eltern = nullptr);
  void setzeAnsicht(lx::JournalAnsicht& j);
  // The journal may have changed (a posting, a new line): rows are read again.
  void aktualisiere();

  int rowCount(const QModelIndex& p = {}) const override;
  int columnCount(const QModelIndex& p = {}) const override;
  QVariant data(const QModelIndex& i, int rolle = Qt::DisplayRole) const override;
  QVariant headerData(int abschnitt, Qt::Orientation o, int rolle = Qt::DisplayRole) const override;

  // The field as the window shows it; row is 0-based (the journal position minus one).
  QString text(int row, int spalte) const;
  const lx::JournalZeile& zeile(int row) const;

 private:
  lx::JournalAnsicht* j_;
  int anzahl_ = 0;
  mutable std::unordered_map<int, lx::JournalZeile> cache_;
};

// The ledger lines of the account shown, newest first; rows can be dragged.
class KontoModell : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Spalte { SollBetrag, HabenBetrag, GKnt, Buchtext, Datum, Beleg, Anr, Kz, Saldo, Bnr, Spalten };
  // The MIME type of a dragged ledger line: its fields as display text, joined by tabs.
  static constexpr const char* kMimeTyp = "application/x-lx-hauptbuchzeile";

  explicit KontoModell(lx::KontoAnsicht& k, QObject* eltern = nullptr);
  void setzeAnsicht(lx::KontoAnsicht& k);
  void aktualisiere();  // another account or its lines changed

  int rowCount(const QModelIndex& p = {}) const override;
  int columnCount(const QModelIndex& p = {}) const override;
  QVariant data(const QModelIndex& i, int rolle = Qt::DisplayRole) const override;
  QVariant headerData(int abschnitt, Qt::Orientation o, int rolle = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  QStringList mimeTypes() const override;
  // Plain text: the SollBetrag of the line, or its HabenBetrag when the SollBetrag is empty or 0.
  QMimeData* mimeData(const QModelIndexList& indexe) const override;

 private:
  lx::KontoAnsicht* k_;
  int anzahl_ = 0;
};

// The chart in Knr order; while an account is being edited or inserted, its row shows the record
// being edited and its unlocked cells can be changed.
class KontoplanModell : public QAbstractTableModel {
  Q_OBJECT
 public:
  using Feld = lx::KontoplanAnsicht::Feld;
  explicit KontoplanModell(lx::KontoplanAnsicht& p, QObject* eltern = nullptr);
  void setzeAnsicht(lx::KontoplanAnsicht& p);
  void aktualisiere();

  // A refused entry (the view's German message).
  std::function<void(const std::string&)> fehler;

  int rowCount(const QModelIndex& p = {}) const override;
  int columnCount(const QModelIndex& p = {}) const override;
  QVariant data(const QModelIndex& i, int rolle = Qt::DisplayRole) const override;
  QVariant headerData(int abschnitt, Qt::Orientation o, int rolle = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  bool setData(const QModelIndex& i, const QVariant& wert, int rolle = Qt::EditRole) override;

  static Feld feld(int spalte) { return static_cast<Feld>(spalte); }

 private:
  lx::KontoplanAnsicht* p_;
  int anzahl_ = 0;
};

// The pick list of all accounts of the chart: Knr, Typ, UstP, Saldo, Name.
class KontenlisteModell : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit KontenlisteModell(lx::KontoplanAnsicht& p, QObject* eltern = nullptr);
  void setzeAnsicht(lx::KontoplanAnsicht& p);
  void aktualisiere();

  int rowCount(const QModelIndex& p = {}) const override;
  int columnCount(const QModelIndex& p = {}) const override;
  QVariant data(const QModelIndex& i, int rolle = Qt::DisplayRole) const override;

 private:
  lx::KontoplanAnsicht* p_;
  int anzahl_ = 0;
};

// An account pick list as a drop-down of which only the button shows: the list in rows without
// grid or headers, 600 pixels wide, 26 rows, nothing picked.
void richteKontenauswahlEin(QComboBox* auswahl, QAbstractItemModel* liste);

}  // namespace lxq
