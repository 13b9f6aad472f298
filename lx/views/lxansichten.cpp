/*
 * Keeps one set of journal, ledger and chart views for the open books and rebuilds it when the
 * books are opened again. Each notice from the views is forwarded as a Qt signal, so windows
 * connect to the holder once and keep those connections across rebuilds.
 */
#include "views/lxansichten.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "report/lxdruck.h"

namespace lxq {

Ansichtenhalter::Ansichtenhalter(lx::Arbeitsplatz& ap, QObject* eltern) : QObject(eltern), ap_(ap) {
  setObjectName(QStringLiteral("ansichtenhalter"));
  // The views are built before the subscription, so ansichten() is usable from construction on.
  lege();
  abo_ = ap.ereignisse().abonniere([this](lx::Ereignis e) {
    if (e == lx::Ereignis::BuecherNeuGeoeffnet) {
      lege();
      // neuAngelegt is emitted only after the new views and their callbacks are in place, so
      // windows that re-read find them ready.
      emit neuAngelegt();
    } else if (e == lx::Ereignis::KontoplanGeaendert) {
      kontoplanGeaendert();
    }
  });
}

Ansichtenhalter::~Ansichtenhalter() = default;

void Ansichtenhalter::lege() {
  a_.reset();  // the old views refer to the closed books
  a_ = std::make_unique<lx::Ansichten>(ap_.buecher(), ap_.verzeichnis(), ap_.rueckfrage());
  lx::AnsichtenEreignisse& e = a_->ereignisse;
  e.journalBewegt = [this] { emit journalBewegt(); };
  e.kontoGewechselt = [this] { emit kontoGewechselt(); };
  e.kontoplanBewegt = [this] { emit kontoplanBewegt(); };
  e.kontoplanZeigen = [this] { emit kontoplanZeigen(); };
  e.journalZeigen = [this] { emit journalZeigen(); };
  e.hauptbuchZeigen = [this] { emit hauptbuchZeigen(); };
  e.warnton = [] { QApplication::beep(); };
  // An unset callback counts as no focus. vorjahreKonto below likewise does nothing until the
  // prior-years window sets it.
  e.habenKontoHatFokus = [this] { return habenKontoHatFokus && habenKontoHatFokus(); };
  // The client name is read from the settings at each call, not once when the views are built.
  e.mandant = [this] { return ap_.einstellungen().mandant(); };
  e.vorjahreKonto = [this](const std::string& knr) {
    if (vorjahreKonto) vorjahreKonto(knr);
  };
}

void Ansichtenhalter::kontoplanGeaendert() {
  // The chart is re-read before the signals go out, so windows following kontoplanBewegt or
  // buecherGeaendert already see the new balances.
  a_->kontoplan().neuLesen();
  emit kontoplanBewegt();
  emit buecherGeaendert();
}

bool Ansichtenhalter::drucke(const lx::Berichtsseite& seite) {
  return lxq::drucke(seite, ap_.verzeichnis(), ap_.rueckfrage());
}

QIcon druckSymbol() {
  QPixmap p(20, 20);
  p.fill(Qt::transparent);
  QPainter m(&p);
  m.setRenderHint(QPainter::Antialiasing);
  m.setPen(QPen(QColor(60, 60, 60), 1));
  m.setBrush(Qt::white);
  // Coordinates ending in .5 put the 1-pixel outlines on pixel centres, so they stay sharp under
  // antialiasing.
  m.drawRect(QRectF(5.5, 1.5, 9, 6));     // paper going in
  m.setBrush(QColor(150, 150, 160));
  m.drawRoundedRect(QRectF(1.5, 7.5, 17, 7), 1.5, 1.5);  // body
  m.setBrush(Qt::white);
  m.drawRect(QRectF(5.5, 12.5, 9, 6));    // printed sheet
  m.setPen(QColor(90, 90, 90));
  m.drawLine(QPointF(7, 15), QPointF(13, 15));
  m.drawLine(QPointF(7, 17), QPointF(12, 17));
  m.setPen(Qt::NoPen);
  m.setBrush(QColor(40, 170, 40));
  m.drawEllipse(QPointF(16, 10), 1, 1);
  return QIcon(p);
}

}  // namespace lxq
