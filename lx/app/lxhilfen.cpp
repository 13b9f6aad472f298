#include "app/lxhilfen.h"

#include <QAction>
#include <QApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTranslator>

#include "data/text.h"

namespace lxq {
namespace {

QString kurz(const QString& h) { return h.section(QLatin1Char('|'), 0, 0); }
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

void grossEingabe(QLineEdit* e, int laenge) {
  if (laenge > 0) e->setMaxLength(laenge);
  // The core's upper case follows Windows-1252 (ß stays ß), unlike QString::toUpper.
  QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
    const QString gross = q(lx::grossSchreiben(s(t)));
    if (gross == t) return;
    const int pos = e->cursorPosition();
    e->setText(gross);
    e->setCursorPosition(pos);
  });
}

bool ladeQtUebersetzung(QApplication& app) {
  auto* t = new QTranslator(&app);
  if (!t->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QApplication::installTranslator(t);
  return true;
}

}  // namespace lxq
