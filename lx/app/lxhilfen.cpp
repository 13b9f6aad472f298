/*
 * Implements the window helpers declared beside it. Hint strings are split at the first "|" into
 * tool tip and status text, a filter keeps one grid column filling the spare width, line edits
 * send every change through the core's upper-case conversion, the logo is painted at run time, and
 * Qt's German base translation is loaded. None of the helpers keeps shared state; the column
 * filter and the translator are parented to the grid and the application, so Qt deletes them with
 * their owner.
 */
#include "app/lxhilfen.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QLibraryInfo>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QPainter>
#include <QTranslator>

#include "data/text.h"

namespace lxq {
namespace {

// Everything before the first "|": for "Speichern|Speichert die Daten" that is "Speichern"; a text
// without "|" is returned whole.
QString kurz(const QString& h) { return h.section(QLatin1Char('|'), 0, 0); }
// Everything after the first "|", further "|" included; the contains check is needed because
// section from field 1 of a text without "|" would give an empty string.
QString lang(const QString& h) { return h.contains(QLatin1Char('|')) ? h.section(QLatin1Char('|'), 1) : h; }

}  // namespace

void setzeHinweis(QWidget* w, const QString& hinweis) {
  w->setToolTip(kurz(hinweis));
  w->setStatusTip(lang(hinweis));
}

void setzeHinweis(QAction* a, const QString& hinweis) {
  a->setToolTip(kurz(hinweis));
  a->setStatusTip(lang(hinweis));
}

namespace {

class Textspalte : public QObject {
 public:
  // The width the column has at construction becomes its floor; the filter is a child of the grid
  // and is deleted with it.
  Textspalte(QTableView* raster, int spalte)
      : QObject(raster), raster_(raster), spalte_(spalte), mindestens_(raster->columnWidth(spalte)) {
    raster->viewport()->installEventFilter(this);
  }

 protected:
  // On each viewport resize the column gets the viewport width minus the other visible columns,
  // e.g. 600 with others of 100 and 150 gives 350, unless the starting width is larger; false lets
  // the viewport handle the resize as usual.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) {
      int andere = 0;
      for (int i = 0; i < raster_->model()->columnCount(); ++i)
        if (i != spalte_ && !raster_->isColumnHidden(i)) andere += raster_->columnWidth(i);
      raster_->setColumnWidth(spalte_, std::max(mindestens_, raster_->viewport()->width() - andere));
    }
    return false;
  }

 private:
  QTableView* raster_;
  int spalte_;
  int mindestens_;
};

}  // namespace

// The grid becomes the filter's QObject parent, so no pointer needs to be kept.
void textspalteFuellt(QTableView* raster, int spalte) { new Textspalte(raster, spalte); }

void grossEingabe(QLineEdit* e, int laenge) {
  if (laenge > 0) e->setMaxLength(laenge);
  // The core's upper case follows Windows-1252 (ß stays ß), unlike QString::toUpper.
  QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
    const QString gross = q(lx::grossSchreiben(s(t)));
    // setText below fires textChanged again; this equality check ends that second round.
    if (gross == t) return;
    // The cursor is put back because setText moves it to the end, which would make typing in the
    // middle jump.
    const int pos = e->cursorPosition();
    e->setText(gross);
    e->setCursorPosition(pos);
  });
}

QPixmap logo() {
  QPixmap p(64, 64);
  p.fill(Qt::transparent);
  QPainter m(&p);
  m.setRenderHint(QPainter::Antialiasing);
  m.setBrush(QColor(255, 214, 0));
  m.setPen(QPen(QColor(120, 90, 0), 2));
  m.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
  m.setFont(QFont(QStringLiteral("DejaVu Sans"), 22, QFont::Bold));
  m.setPen(QColor(40, 40, 40));
  m.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, QStringLiteral("LX"));
  return p;
}

bool ladeQtUebersetzung(QApplication& app) {
  auto* t = new QTranslator(&app);
  // On a failed load the translator is deleted at once, so nothing is installed and the caller
  // learns of it from false.
  if (!t->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QApplication::installTranslator(t);
  return true;
}

}  // namespace lxq
