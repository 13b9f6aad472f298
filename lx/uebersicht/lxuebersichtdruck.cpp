/*
 * Turns a computed lx::Uebersicht into Qt charts and their figure texts, and paints them all on
 * one landscape A4 page. baueDiagramm chooses the builder for each chart kind and sets a small
 * label font on every axis. zahlenText gives each chart's figures from the same data.
 * druckeUebersichtAuf lays the page out in points: title, red hints, then a two-row grid in which
 * each chart is rendered through a scratch graphics scene, with its figures below. The window and
 * the print use the same builders.
 */
#include "uebersicht/lxuebersichtdruck.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QValueAxis>

#include "app/lxhilfen.h"
#include "data/text.h"
#include "reports/earechnung.h"
#include "report/lxdruck.h"

namespace lxq {
namespace {

// Chart coordinates only: the figures themselves are shown from the amounts.
double euro(lx::Betrag b) { return static_cast<double>(b.zehntausendstel()) / 10000.0; }
// Amounts shown as text keep their exact value in the thousands format, unlike the chart
// coordinates from euro.
QString betrag(lx::Betrag b) { return q(lx::formatiere(b, lx::BetragFormat::Tausender)); }

const QColor kGruen(46, 139, 87), kRot(200, 60, 50), kBlau(40, 90, 170), kGrau(110, 110, 110);

// Months by their numbers: the axes need distinct labels (J, M and A stand for several months),
// and twelve names do not fit beside each other in a chart of a third of a page.
QStringList monatsKuerzel() {
  QStringList l;
  // The labels are the numbers 1 to 12.
  for (int m = 1; m <= 12; ++m) l << QString::number(m);
  return l;
}

// Categories on a value scale (bar i stands at i): unlike QBarCategoryAxis it keeps a short
// label that is a little wider than its category instead of eliding it to "...".
QCategoryAxis* kategorieachse(const QStringList& namen) {
  auto* a = new QCategoryAxis;
  // With n names, the range runs from -0.5 to n - 0.5, and each category ends at i + 0.5, so bar i
  // stands centred in its band. Example: three names give the bands -0.5..0.5, 0.5..1.5 and
  // 1.5..2.5.
  a->setMin(-0.5);
  a->setMax(namen.size() - 0.5);
  a->setStartValue(-0.5);
  for (qsizetype i = 0; i < namen.size(); ++i) a->append(namen[i], static_cast<double>(i) + 0.5);
  a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
  a->setGridLineVisible(false);
  return a;
}

QBarSet* balken(const QString& name, const QColor& farbe) {
  auto* b = new QBarSet(name);
  b->setColor(farbe);
  // The border takes the fill colour, so narrow bars show no outline of another colour.
  b->setBorderColor(farbe);
  return b;
}

// A value axis with room on both sides of the values, always including zero.
QValueAxis* wertachse(double kleinster, double groesster, int striche = 5) {
  auto* a = new QValueAxis;
  // Zero is always on the axis. If all values are zero, the range becomes 0..1, so the axis never
  // has zero width.
  kleinster = std::min(kleinster, 0.0);
  groesster = std::max(groesster, 0.0);
  if (kleinster == groesster) groesster = 1.0;
  a->setRange(kleinster, groesster);
  a->setTickCount(striche);
  // applyNiceNumbers may widen the range and change the tick count to round steps.
  a->applyNiceNumbers();
  a->setLabelFormat(QStringLiteral("%.0f"));
  return a;
}

QChart* leeresDiagramm(const QString& titel) {
  auto* c = new QChart;
  c->setTitle(titel);
  QFont f = c->titleFont();
  f.setBold(true);
  c->setTitleFont(f);
  c->legend()->setAlignment(Qt::AlignBottom);
  QFont klein = c->legend()->font();
  klein.setPointSizeF(8);
  c->legend()->setFont(klein);
  c->setMargins(QMargins(4, 4, 4, 4));
  c->setBackgroundRoundness(0);
  return c;
}

QChart* ergebnis(const lx::Uebersicht& u) {
  QChart* c = leeresDiagramm(QStringLiteral("Einnahmen, Ausgaben und Gewinn je Monat"));
  auto* ein = balken(QStringLiteral("Einnahmen"), kGruen);
  auto* aus = balken(QStringLiteral("Ausgaben"), kRot);
  auto* linie = new QLineSeries;
  linie->setName(QStringLiteral("Gewinn (Summe)"));
  linie->setColor(kBlau);
  linie->setPointsVisible(true);
  double lo = 0, hi = 0;
  // The line shows the running profit. Example: monthly profits of +100 and -30 give the points
  // 100 and 70.
  lx::Betrag kumuliert;
  for (size_t m = 0; m < 12; ++m) {
    const lx::EaSumme& s = u.monate[m];
    kumuliert += s.gewinn();
    *ein << euro(s.einnahmen);
    *aus << euro(s.ausgaben);
    // x is the month index 0..11, so each point stands above its month's bars on the category
    // axis.
    linie->append(static_cast<double>(m), euro(kumuliert));
    // The value range covers both bar sets and the running line, starting from 0.
    for (double w : {euro(s.einnahmen), euro(s.ausgaben), euro(kumuliert)}) {
      lo = std::min(lo, w);
      hi = std::max(hi, w);
    }
  }
  auto* reihe = new QBarSeries;
  reihe->append(ein);
  reihe->append(aus);
  c->addSeries(reihe);
  c->addSeries(linie);
  QCategoryAxis* x = kategorieachse(monatsKuerzel());
  c->addAxis(x, Qt::AlignBottom);
  QValueAxis* y = wertachse(lo, hi);
  c->addAxis(y, Qt::AlignLeft);
  for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(reihe), static_cast<QAbstractSeries*>(linie)}) {
    s->attachAxis(x);
    s->attachAxis(y);
  }
  return c;
}

QChart* ust(const lx::Uebersicht& u) {
  QChart* c = leeresDiagramm(u.monatlich ? QStringLiteral("Umsatzsteuer je Monat") : QStringLiteral("Umsatzsteuer je Quartal"));
  auto* ust = balken(QStringLiteral("Umsatzsteuer"), kRot);
  auto* vst = balken(QStringLiteral("Vorsteuer"), kGruen);
  auto* zl = balken(QStringLiteral("Zahllast"), kBlau);
  QStringList namen;
  double lo = 0, hi = 0;
  for (const lx::UstZeitraum& z : u.ust) {
    *ust << euro(z.umsatzsteuer);
    *vst << euro(z.vorsteuer);
    *zl << euro(z.zahllast());
    // Labels count the periods so far. Example: with two names already present, quarterly gives
    // "Q3" and monthly gives "3".
    namen << (u.monatlich ? QString::number(namen.size() + 1) : QStringLiteral("Q%1").arg(namen.size() + 1));
    for (double w : {euro(z.umsatzsteuer), euro(z.vorsteuer), euro(z.zahllast())}) {
      lo = std::min(lo, w);
      hi = std::max(hi, w);
    }
  }
  auto* reihe = new QBarSeries;
  reihe->append(ust);
  reihe->append(vst);
  reihe->append(zl);
  c->addSeries(reihe);
  QCategoryAxis* x = kategorieachse(namen);
  c->addAxis(x, Qt::AlignBottom);
  QValueAxis* y = wertachse(lo, hi);
  c->addAxis(y, Qt::AlignLeft);
  reihe->attachAxis(x);
  reihe->attachAxis(y);
  return c;
}

QChart* geld(const lx::Uebersicht& u) {
  QChart* c = leeresDiagramm(QStringLiteral("Bank und Kassa im Jahr"));
  const lx::Datum anfang = *lx::Datum::aus(u.jahr, 1, 1);
  const lx::Datum ende = *lx::Datum::aus(u.jahr, 12, 31);
  // The day offset of 31 December, 364 or 365, is the right end of the x axis.
  const double letzterTag = ende - anfang;
  auto* x = new QCategoryAxis;
  x->setMin(0);
  x->setMax(letzterTag);
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const QStringList kuerzel = monatsKuerzel();
  // Each month's label sits at the day offset of its first day, e.g. "2" at 31.
  for (int m = 1; m <= 12; ++m) x->append(kuerzel[m - 1], *lx::Datum::aus(u.jahr, m, 1) - anfang);
  c->addAxis(x, Qt::AlignBottom);
  double lo = 0, hi = 0;
  const QColor farben[] = {kBlau, kGruen, kRot, QColor(150, 90, 30), QColor(120, 60, 160), kGrau};
  std::vector<QLineSeries*> linien;
  for (const lx::Geldkonto& g : u.geldkonten) {
    auto* l = new QLineSeries;
    l->setName(q(g.knr + " " + g.name));
    // Colours repeat after six accounts: the seventh line is blue again.
    l->setColor(farben[linien.size() % std::size(farben)]);
    // Balances hold from one day with lines to the next: a step at each day.
    double saldo = euro(g.anfang);
    // Each balance point adds two points at the same day, the old balance and then the new one,
    // which draws a vertical step. Example: a start of 1000 and a point on day 10 with 1200 give
    // (0,1000), (10,1000), (10,1200), and then a flat line to the last day.
    l->append(0, saldo);
    for (const lx::Saldenpunkt& p : g.verlauf) {
      const double tag = p.datum - anfang;
      l->append(tag, saldo);
      saldo = euro(p.saldo);
      l->append(tag, saldo);
      lo = std::min(lo, saldo);
      hi = std::max(hi, saldo);
    }
    l->append(letzterTag, saldo);
    // The start balance also sets the range, so an account without points still fits on the axis.
    lo = std::min(lo, euro(g.anfang));
    hi = std::max(hi, euro(g.anfang));
    c->addSeries(l);
    linien.push_back(l);
  }
  QValueAxis* y = wertachse(lo, hi);
  c->addAxis(y, Qt::AlignLeft);
  for (QLineSeries* l : linien) {
    l->attachAxis(x);
    l->attachAxis(y);
  }
  return c;
}

QChart* rangliste(const std::vector<lx::Rangplatz>& liste, const QString& titel, const QColor& farbe) {
  QChart* c = leeresDiagramm(titel);
  c->legend()->hide();
  auto* set = balken(titel, farbe);
  QStringList namen;
  double hi = 0;
  // The first category is drawn at the bottom: the largest goes last, so that it stands on top.
  for (auto it = liste.rbegin(); it != liste.rend(); ++it) {
    *set << euro(it->betrag);
    namen << q(it->knr + " " + lx::schneide(it->name, 26));
    hi = std::max(hi, euro(it->betrag));
  }
  auto* reihe = new QHorizontalBarSeries;
  reihe->append(set);
  reihe->setBarWidth(0.7);
  c->addSeries(reihe);
  auto* y = new QBarCategoryAxis;
  // An empty list gets one empty category, so the axis is never empty.
  y->append(namen.isEmpty() ? QStringList{QString()} : namen);
  c->addAxis(y, Qt::AlignLeft);
  // The value axis starts at zero with four ticks and ends at the largest amount.
  QValueAxis* x = wertachse(0, hi, 4);
  c->addAxis(x, Qt::AlignBottom);
  reihe->attachAxis(x);
  reihe->attachAxis(y);
  return c;
}

}  // namespace

namespace {
QChart* neuesDiagramm(const lx::Uebersicht& u, Diagrammart art) {
  switch (art) {
    case Diagrammart::Ergebnis: return ergebnis(u);
    case Diagrammart::Ust: return ust(u);
    case Diagrammart::Geld: return geld(u);
    case Diagrammart::Ausgaben: return rangliste(u.groessteAusgaben, QStringLiteral("Größte Ausgaben"), kRot);
    case Diagrammart::Einnahmen: return rangliste(u.groessteEinnahmen, QStringLiteral("Größte Einnahmen"), kGruen);
  }
  return nullptr;
}
}  // namespace

QChart* baueDiagramm(const lx::Uebersicht& u, Diagrammart art) {
  QChart* c = neuesDiagramm(u, art);
  // Twelve month numbers side by side in a third of a 1024 pixels wide screen.
  for (QAbstractAxis* a : c->axes()) {
    QFont f = a->labelsFont();
    f.setPointSizeF(7.5);
    a->setLabelsFont(f);
  }
  return c;
}

QString zahlenText(const lx::Uebersicht& u, Diagrammart art) {
  QStringList dateien;
  // Only chosen codes that are not private lead to an EA file name. The private code is shown
  // apart from the profit.
  for (const lx::Firmenkennung& f : u.kennungen)
    if (f.gewaehlt && !f.privat) dateien << q(lx::eaDateiname(u.jahr, f.kennung));
  const QString ear = QStringLiteral("EA Rechnung ") + dateien.join(QStringLiteral(", "));
  switch (art) {
    case Diagrammart::Ergebnis: {
      // The sign chooses the word and the amount is shown without it. Example: a profit of -500
      // reads "Verlust 500".
      QString t = QStringLiteral("Jahr: Einnahmen %1, Ausgaben %2, %3 %4 (%5)")
                      .arg(betrag(u.jahrSumme.einnahmen), betrag(u.jahrSumme.ausgaben),
                           u.jahrSumme.gewinn() < lx::Betrag{} ? QStringLiteral("Verlust") : QStringLiteral("Gewinn"),
                           betrag(u.jahrSumme.gewinn() < lx::Betrag{} ? -u.jahrSumme.gewinn() : u.jahrSumme.gewinn()), ear);
      if (!u.privat.einnahmen.istNull() || !u.privat.ausgaben.istNull())
        t += QStringLiteral("\nKennung # getrennt: Einnahmen %1, Ausgaben %2").arg(betrag(u.privat.einnahmen), betrag(u.privat.ausgaben));
      if (!u.ausserhalb.einnahmen.istNull() || !u.ausserhalb.ausgaben.istNull())
        t += QStringLiteral("\nDavon außerhalb des Jahres: Einnahmen %1, Ausgaben %2")
                 .arg(betrag(u.ausserhalb.einnahmen), betrag(u.ausserhalb.ausgaben));
      return t;
    }
    case Diagrammart::Ust: {
      lx::Betrag jahr;
      // The year's total is the sum of the periods' amounts payable. A negative sum is a surplus.
      for (const lx::UstZeitraum& z : u.ust) jahr += z.zahllast();
      QString t = QStringLiteral("Zahllast im Jahr %1 (wie UST Voranmeldungen; unter null: Überschuss)").arg(betrag(jahr));
      if (u.naechsterAbschluss) {
        const lx::Faelligkeit& f = *u.naechsterAbschluss;
        // f.zeitraum indexes u.ust, whose name labels the period. A negative amount reads as
        // "Überschuss" with the amount shown positive.
        t += QStringLiteral("\nNächster UST-Abschluss: %1, fällig %2, %3 %4")
                 .arg(q(u.ust[f.zeitraum].name), q(lx::formatiere(f.faellig)),
                      f.zahllast < lx::Betrag{} ? QStringLiteral("Überschuss") : QStringLiteral("Zahllast"),
                      betrag(f.zahllast < lx::Betrag{} ? -f.zahllast : f.zahllast));
      } else {
        t += QStringLiteral("\nKein UST-Abschluss offen.");
      }
      return t;
    }
    case Diagrammart::Geld: {
      QStringList teile;
      for (const lx::Geldkonto& g : u.geldkonten) teile << q(g.knr + " " + g.name) + QStringLiteral(" ") + betrag(g.stand);
      return QStringLiteral("Stand heute (Hauptbuch): ") +
             (teile.isEmpty() ? QStringLiteral("keine Bank- oder Kassakonten") : teile.join(QStringLiteral(", ")));
    }
    case Diagrammart::Ausgaben:
    case Diagrammart::Einnahmen: {
      const auto& liste = art == Diagrammart::Ausgaben ? u.groessteAusgaben : u.groessteEinnahmen;
      lx::Betrag summe;
      for (const lx::Rangplatz& r : liste) summe += r.betrag;
      // The number of accounts is the length of the list shown in the chart.
      return liste.empty() ? QStringLiteral("Keine Buchungen.")
                           : QStringLiteral("Summe der %1 Konten: %2 (Salden wie %3)").arg(liste.size()).arg(betrag(summe), ear);
    }
  }
  return {};
}

QString titelText(const lx::Uebersicht& u) {
  QStringList kennungen;
  // The title lists every chosen code, the private one included.
  for (const lx::Firmenkennung& f : u.kennungen)
    if (f.gewaehlt) kennungen << q(f.kennung + " " + f.name);
  return q(u.mandant) + QStringLiteral("  -  Übersicht %1").arg(u.jahr) +
         (kennungen.isEmpty() ? QString() : QStringLiteral("  (Firmenkennungen: ") + kennungen.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

bool druckeUebersichtAuf(QPrinter& drucker, const lx::Uebersicht& u) {
  drucker.setDocName(q(kUebersichtJob));
  drucker.setPageSize(QPageSize(QPageSize::A4));
  drucker.setPageOrientation(QPageLayout::Landscape);
  drucker.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
  QPainter p;
  // Without a painter on the printer nothing is drawn, and false goes to the caller.
  if (!p.begin(&drucker)) return false;
  // Painted in points on the page (1/72 inch), so that fonts and lines have their sizes on paper.
  const QRect seite = drucker.pageLayout().paintRectPixels(drucker.resolution());
  const double s = drucker.resolution() / 72.0;
  p.scale(s, s);
  const QRectF flaeche(0, 0, seite.width() / s, seite.height() / s);

  // The painter counts in points: fonts get their size in pixels of this system.
  QFont titel = p.font();
  // Because of the scaling, a pixel size here is a size in points on paper.
  titel.setPixelSize(13);
  titel.setBold(true);
  p.setFont(titel);
  const double titelHoehe = 22;
  p.drawText(QRectF(flaeche.left(), flaeche.top(), flaeche.width(), titelHoehe), Qt::AlignLeft | Qt::AlignVCenter,
             titelText(u));
  QFont text = p.font();
  text.setPixelSize(8);
  text.setBold(false);
  double y0 = flaeche.top() + titelHoehe;
  if (!u.hinweise.empty()) {
    p.setFont(text);
    p.setPen(kRot);
    for (const std::string& h : u.hinweise) {
      p.drawText(QRectF(flaeche.left(), y0, flaeche.width(), 11), Qt::AlignLeft | Qt::AlignVCenter, q(h));
      y0 += 11;
    }
    p.setPen(Qt::black);
  }
  // Three charts in the first row, two in the second; each with its figures below it.
  // The figures under the charts are wrapped, never cut: the row leaves them the room the
  // longest one needs.
  p.setFont(text);
  // The cell width minus 6 matches the image rectangle below, which leaves 3 points at each side.
  const auto zellenbreite = [&](size_t i) { return flaeche.width() / (i < 3 ? 3 : 2) - 6; };
  double textHoehe = 0;
  // The tallest wrapped figure text over all charts sets textHoehe for every cell, so both rows
  // line up and no text is cut.
  for (size_t i = 0; i < kDiagramme.size(); ++i)
    textHoehe = std::max(textHoehe, p.boundingRect(QRectF(0, 0, zellenbreite(i), 1000), Qt::AlignLeft | Qt::TextWordWrap,
                                                   zahlenText(u, kDiagramme[i]))
                                        .height());
  textHoehe += 6;
  // The height below the title and hints is split into two equal rows.
  const double zeilenHoehe = (flaeche.bottom() - y0) / 2;
  for (size_t i = 0; i < kDiagramme.size(); ++i) {
    const int spalten = i < 3 ? 3 : 2;
    const double breite = flaeche.width() / spalten;
    const size_t spalte = i < 3 ? i : i - 3;
    const QRectF zelle(flaeche.left() + breite * static_cast<double>(spalte), y0 + (i < 3 ? 0 : zeilenHoehe), breite,
                       zeilenHoehe);
    // The scene lives for one cell only. The chart added to it is deleted with the scene at the
    // end of the pass.
    QGraphicsScene szene;
    QChart* c = baueDiagramm(u, kDiagramme[i]);
    szene.addItem(c);
    // The chart is laid out larger than its place and drawn smaller, so that axis labels and
    // legends keep room at the sizes of print.
    constexpr double kVerkleinerung = 1.3;
    const QRectF bild(zelle.left() + 3, zelle.top(), zelle.width() - 6, zelle.height() - textHoehe);
    // Example: a 250 by 150 point image is laid out at 325 by 195 and rendered scaled down into
    // 250 by 150.
    const QSizeF groesse = bild.size() * kVerkleinerung;
    c->resize(groesse);
    szene.setSceneRect(QRectF(QPointF(0, 0), groesse));
    szene.render(&p, bild, szene.sceneRect());
    p.setFont(text);
    p.drawText(QRectF(bild.left(), bild.bottom() + 2, bild.width(), textHoehe), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               zahlenText(u, kDiagramme[i]));
  }
  // The result of finishing the page is what the caller gets.
  return p.end();
}

bool schreibeUebersichtPdf(const lx::Uebersicht& u, const std::filesystem::path& datei) {
  // The PDF goes through the same page painting as the printer.
  return schreibePdf([&](QPrinter& d) { return druckeUebersichtAuf(d, u); }, datei);
}

bool druckeUebersicht(const lx::Uebersicht& u, const std::filesystem::path& verzeichnis, lx::Rueckfrage& r) {
  // The overview's own job name is used, and the working directory and conversation go to drucke
  // for the PDF fallback and its messages.
  return drucke(kUebersichtJob, [&](QPrinter& d) { return druckeUebersichtAuf(d, u); }, verzeichnis, r);
}

}  // namespace lxq
