#include "views/lxansichten.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "app/lx_main.h"
#include "app/lxinit.h"
#include "report/lxdruck.h"

namespace lxq {

Ansichtenhalter::Ansichtenhalter(T_Talpo& talpo) : QObject(&talpo), talpo_(talpo) {
  setObjectName(QStringLiteral("ansichtenhalter"));
  lege();
  connect(&talpo, &T_Talpo::buecherNeuGeoeffnet, this, [this] {
    lege();
    emit neuAngelegt();
  });
}

Ansichtenhalter::~Ansichtenhalter() = default;

void Ansichtenhalter::lege() {
  a_.reset();  // the old views refer to the closed books
  a_ = std::make_unique<lx::Ansichten>(talpo_.buecher(), talpo_.arbeitsverzeichnis(), talpo_.rueckfrage());
  lx::AnsichtenEreignisse& e = a_->ereignisse;
  e.journalBewegt = [this] { emit journalBewegt(); };
  e.kontoGewechselt = [this] { emit kontoGewechselt(); };
  e.kontoplanBewegt = [this] { emit kontoplanBewegt(); };
  e.kontoplanZeigen = [this] { emit kontoplanZeigen(); };
  e.journalZeigen = [this] { emit journalZeigen(); };
  e.hauptbuchZeigen = [this] { emit hauptbuchZeigen(); };
  e.warnton = [] { QApplication::beep(); };
  e.habenKontoHatFokus = [this] { return habenKontoHatFokus && habenKontoHatFokus(); };
  e.mandant = [this] { return mandantFuerDrucke(talpo_); };
  e.vorjahreKonto = [this](const std::string& knr) {
    if (vorjahreKonto) vorjahreKonto(knr);
  };
}

void Ansichtenhalter::kontoplanGeaendert() {
  a_->kontoplan().neuLesen();
  emit kontoplanBewegt();
  emit buecherGeaendert();
}

bool Ansichtenhalter::drucke(const lx::Berichtsseite& seite) {
  return lxq::drucke(seite, talpo_.arbeitsverzeichnis(), talpo_.rueckfrage());
}

Ansichtenhalter& ansichtenhalter(T_Talpo& talpo) {
  auto* h = talpo.findChild<Ansichtenhalter*>(QStringLiteral("ansichtenhalter"), Qt::FindDirectChildrenOnly);
  return h ? *h : *new Ansichtenhalter(talpo);
}

lx::Ansichten& ansichten(T_Talpo& talpo) { return ansichtenhalter(talpo).ansichten(); }

QIcon druckSymbol() {
  QPixmap p(20, 20);
  p.fill(Qt::transparent);
  QPainter m(&p);
  m.setRenderHint(QPainter::Antialiasing);
  m.setPen(QPen(QColor(60, 60, 60), 1));
  m.setBrush(Qt::white);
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
