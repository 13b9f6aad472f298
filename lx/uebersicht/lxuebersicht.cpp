/*
 * Builds and drives the overview window. The constructor lays out a bar with company-code boxes,
 * the VAT period choice, the start-up box and the print button, then a red notice label and a grid
 * with one chart view and one figures label per chart kind. It then reads the initial choices from
 * the ini file and computes. neuBerechnen collects the choice through wahl, recomputes
 * lx::uebersicht into u_, and zeige redraws every chart and label from u_. Changes to the books
 * arrive through spaeterNeu, which merges them into one deferred recomputation, or marks the
 * window stale while it is hidden or minimised.
 */
#include "uebersicht/lxuebersicht.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/lxhilfen.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "reports/earechnung.h"
#include "views/lxansichten.h"

using lxq::Diagrammart;
using lxq::q;

T_Uebersicht::T_Uebersicht(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap, lxq::Ansichtenhalter& halter)
    : Kindfenster(rahmen, QStringLiteral("_Uebersicht"), QStringLiteral("Übersicht"), kHilfekontext),
      ap_(ap),
      halter_(halter) {
  auto* inhalt = new QWidget;
  auto* spalte = new QVBoxLayout(inhalt);
  spalte->setContentsMargins(4, 4, 4, 4);
  spalte->setSpacing(4);

  auto* leiste = new QHBoxLayout;
  kennungsleiste_ = new QWidget(inhalt);
  kennungen_ = new QHBoxLayout(kennungsleiste_);
  kennungen_->setContentsMargins(0, 0, 0, 0);
  leiste->addWidget(kennungsleiste_);
  leiste->addStretch();
  leiste->addWidget(new QLabel(QStringLiteral("UST je"), inhalt));
  zeitraum = new QComboBox(inhalt);
  zeitraum->setObjectName(QStringLiteral("zeitraum"));
  zeitraum->addItems({QStringLiteral("Monat"), QStringLiteral("Quartal")});
  lxq::setzeHinweis(zeitraum, QStringLiteral("Zeitraum der Umsatzsteuer|Umsatzsteuer je Monat oder je Quartal zeigen"));
  leiste->addWidget(zeitraum);
  beimStart = new QCheckBox(QStringLiteral("Beim Start zeigen"), inhalt);
  beimStart->setObjectName(QStringLiteral("beimStart"));
  lxq::setzeHinweis(beimStart, QStringLiteral("Übersicht beim Programmstart öffnen|Die Übersicht beim Programmstart öffnen "
                                              "(Einstellung [Einstellungen] Uebersicht)"));
  leiste->addWidget(beimStart);
  B_drucken = new QPushButton(lxq::druckSymbol(), QStringLiteral("Drucken"), inhalt);
  B_drucken->setObjectName(QStringLiteral("B_drucken"));
  lxq::setzeHinweis(B_drucken, QStringLiteral("Übersicht drucken|Übersicht als Seite im Querformat drucken (ohne Drucker: "
                                              "PDF im Arbeitsverzeichnis)"));
  leiste->addWidget(B_drucken);
  spalte->addLayout(leiste);

  hinweis = new QLabel(inhalt);
  hinweis->setObjectName(QStringLiteral("hinweis"));
  hinweis->setStyleSheet(QStringLiteral("color: #b00000"));
  hinweis->setWordWrap(true);
  hinweis->hide();
  spalte->addWidget(hinweis);

  // Three charts above, two below, each with its figures under it.
  auto* raster = new QGridLayout;
  raster->setSpacing(4);
  for (size_t i = 0; i < lxq::kDiagramme.size(); ++i) {
    const int art = static_cast<int>(lxq::kDiagramme[i]);
    auto* ansicht = new QChartView(inhalt);
    ansicht->setObjectName(QStringLiteral("diagramm%1").arg(art));
    ansicht->setRenderHint(QPainter::Antialiasing);
    ansicht->setMinimumSize(200, 150);
    auto* zahl = new QLabel(inhalt);
    zahl->setObjectName(QStringLiteral("zahlen%1").arg(art));
    zahl->setWordWrap(true);
    zahl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    zahl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ansichten_.insert(art, ansicht);
    zahlen_.insert(art, zahl);
    // The grid has six columns. The top three charts span two columns each (columns 0, 2, 4). The
    // bottom two span three each (columns 0, 3). Rows 0 and 2 hold charts, and rows 1 and 3 hold
    // their figures. Example: i = 4 goes to row 2, column 3, width 3.
    const int zeile = i < 3 ? 0 : 2;
    const int spalteIm = i < 3 ? static_cast<int>(i) * 2 : static_cast<int>(i - 3) * 3;
    const int breite = i < 3 ? 2 : 3;
    raster->addWidget(ansicht, zeile, spalteIm, 1, breite);
    raster->addWidget(zahl, zeile + 1, spalteIm, 1, breite);
  }
  // Only the chart rows stretch, so the figure labels keep their natural height and the charts
  // take the rest.
  raster->setRowStretch(0, 1);
  raster->setRowStretch(2, 1);
  spalte->addLayout(raster, 1);
  setzeInhalt(inhalt);
  resize(1000, 640);

  const lx::IniDatei ini(ap.verzeichnis());
  // Index 0 is "Monat", so a monthly setting in the ini file selects it and any other setting
  // selects "Quartal".
  zeitraum->setCurrentIndex(lx::monatsberechnung(ini) ? 0 : 1);
  beimStart->setChecked(lx::uebersichtBeimStart(ini));

  // activated fires only on a user's choice, not on the setCurrentIndex above, so the initial
  // index does not trigger a computation of its own.
  connect(zeitraum, qOverload<int>(&QComboBox::activated), this, [this] { neuBerechnen(); });
  // This is connected after setChecked above, so setting the initial state writes nothing. Each
  // later toggle writes the ini file at once. On Fehler the message is shown and the box stays as
  // clicked.
  connect(beimStart, &QCheckBox::toggled, this, [this](bool an) {
    try {
      lx::IniDatei ini(ap_.verzeichnis());
      lx::setzeUebersichtBeimStart(ini, an);
    } catch (const lx::Fehler& f) {
      ap_.rueckfrage().meldung(f.what());
    }
  });
  connect(B_drucken, &QPushButton::clicked, this, &T_Uebersicht::B_druckenClick);
  // Postings and newly created books both go through spaeterNeu, so several signals from one step
  // lead to one recomputation.
  connect(&halter, &lxq::Ansichtenhalter::buecherGeaendert, this, &T_Uebersicht::spaeterNeu);
  connect(&halter, &lxq::Ansichtenhalter::neuAngelegt, this, &T_Uebersicht::spaeterNeu);
  // Restoring a minimised window picks up a refresh that was held back while it was minimised.
  connect(this, &QMdiSubWindow::windowStateChanged, this, [this] {
    if (veraltet_ && !isMinimized()) spaeterNeu();
  });
  // The company boxes must exist before the first computation, because wahl reads them.
  baueKennungen();
  neuBerechnen();
}

// Makes one tick box per company code from the ini file, all ticked at first.
void T_Uebersicht::baueKennungen() {
  const lx::IniDatei ini(ap_.verzeichnis());
  kennungen_->addWidget(new QLabel(QStringLiteral("Firmenkennungen:"), kennungsleiste_));
  for (const std::string& k : lx::eaKennungen(ini)) {
    const std::string name = lx::firmenname(ini, k);
    // "&" in a company name is shown, not taken as the key of a shortcut.
    auto* box = new QCheckBox(q(k + " " + name).replace(QLatin1Char('&'), QStringLiteral("&&")), kennungsleiste_);
    box->setObjectName(QStringLiteral("kennung") + q(k));
    // The code alone is kept as a property, because the box text also holds the name and doubled
    // "&".
    box->setProperty("kennung", q(k));
    box->setChecked(true);
    // A name starting with '#' marks the private code, which gets its own hint.
    lxq::setzeHinweis(box, name.starts_with('#') ? QStringLiteral("Kennung # (privat, LWG)|Wird getrennt vom Gewinn gezeigt")
                                                 : QStringLiteral("Firmenkennung|Einnahmen und Ausgaben dieser Kennung zeigen"));
    connect(box, &QCheckBox::toggled, this, [this] { neuBerechnen(); });
    kennungen_->addWidget(box);
    kennungsboxen_.push_back(box);
  }
}

lx::UebersichtWahl T_Uebersicht::wahl() const {
  lx::UebersichtWahl w;
  // Combo index 0 ("Monat") means monthly VAT periods.
  w.monatlich = zeitraum->currentIndex() == 0;
  // With no company codes, kennungen stays unset. With codes, it is set even when every box is
  // unticked, giving an empty list. So "no codes" and "none chosen" reach the computation as
  // different cases. Example: codes A and B with B unticked gives {A}.
  if (!kennungsboxen_.empty()) {
    w.kennungen.emplace();
    for (const QCheckBox* b : kennungsboxen_)
      if (b->isChecked()) w.kennungen->push_back(lxq::s(b->property("kennung").toString()));
  }
  return w;
}

// A posting refreshes the overview once the event loop is free (several changes in one step
// count once); a minimised overview waits until it is shown.
void T_Uebersicht::spaeterNeu() {
  // A hidden or minimised window only marks itself stale. showEvent or the state change starts the
  // refresh later.
  if (isMinimized() || !isVisible()) {
    veraltet_ = true;
    return;
  }
  // While a refresh is already queued, further changes add nothing.
  if (geplant_) return;
  geplant_ = true;
  // A zero timer runs once the event loop is free. With this as the context, the call is dropped
  // if the window is destroyed first.
  QTimer::singleShot(0, this, [this] {
    // The flag is cleared before computing, so a change that arrives during the computation queues
    // a new refresh.
    geplant_ = false;
    neuBerechnen();
  });
}

void T_Uebersicht::showEvent(QShowEvent* e) {
  Kindfenster::showEvent(e);
  if (veraltet_) spaeterNeu();
}

void T_Uebersicht::neuBerechnen() {
  // The stale mark is cleared first. On Fehler, u_ keeps the previous figures, and the charts and
  // labels stay as they were.
  veraltet_ = false;
  try {
    u_ = lx::uebersicht(ap_.buecher(), lx::IniDatei(ap_.verzeichnis()), wahl());
  } catch (const lx::Fehler& f) {
    ap_.rueckfrage().meldung(f.what());
    return;
  }
  zeige();
}

void T_Uebersicht::zeige() {
  // The notice label shows one hint per line and is hidden when there are none.
  QStringList hinweise;
  for (const std::string& h : u_.hinweise) hinweise << q(h);
  hinweis->setText(hinweise.join(QStringLiteral("\n")));
  hinweis->setVisible(!hinweise.isEmpty());
  setWindowTitle(QStringLiteral("Übersicht %1").arg(u_.jahr));
  for (const Diagrammart art : lxq::kDiagramme) {
    QChartView* ansicht = diagramm(art);
    // The view takes the new chart but does not delete the old one. So the old chart is fetched
    // first and deleted only after the new one is set.
    QChart* alt = ansicht->chart();
    QChart* c = lxq::baueDiagramm(u_, art);
    ansicht->setChart(c);
    delete alt;
    // Each new chart gets its click connections again, because its series are new objects.
    verbindeKlicks(c, art);
    zahlen(art)->setText(lxq::zahlenText(u_, art));
  }
}

// A click shows the lines behind a bar or a point: a month or a VAT period in the journal at
// its first posted line, an account in the ledger (a bank or cash account at the day clicked).
void T_Uebersicht::verbindeKlicks(QChart* c, Diagrammart art) {
  // The views are looked up at the click: they are made anew when the books are opened again.
  const auto a = [this]() -> lx::Ansichten& { return halter_.ansichten(); };
  const QList<QAbstractSeries*> reihen = c->series();
  switch (art) {
    case Diagrammart::Ergebnis:
    case Diagrammart::Ust: {
      // Maps a bar or point index to the first journal line of its month (Ergebnis) or its VAT
      // period (Ust). A negative or out-of-range index gives 0.
      const auto zeile = [this, art](int i) -> int64_t {
        if (i < 0) return 0;
        if (art == Diagrammart::Ergebnis) return i < 12 ? u_.ersteZeile[static_cast<size_t>(i)] : 0;
        return static_cast<size_t>(i) < u_.ust.size() ? u_.ust[static_cast<size_t>(i)].ersteZeile : 0;
      };
      for (QAbstractSeries* r : reihen) {
        if (auto* b = qobject_cast<QBarSeries*>(r))
          connect(b, &QBarSeries::clicked, this, [a, zeile](int i, QBarSet*) { a().zeigeImJournal(zeile(i)); });
        if (auto* l = qobject_cast<QLineSeries*>(r))
          connect(l, &QLineSeries::clicked, this,
                  [a, zeile](const QPointF& p) { a().zeigeImJournal(zeile(static_cast<int>(p.x() + 0.5))); });
      }
      break;
    }
    case Diagrammart::Geld:
      // Series i belongs to account i, because geld adds one line per account in list order. The
      // bound on both counts keeps the index valid.
      for (qsizetype i = 0; i < reihen.size() && static_cast<size_t>(i) < u_.geldkonten.size(); ++i) {
        auto* l = qobject_cast<QLineSeries*>(reihen[i]);
        if (!l) continue;
        connect(l, &QLineSeries::clicked, this, [this, a, i](const QPointF& p) {
          const lx::Geldkonto& g = u_.geldkonten[static_cast<size_t>(i)];
          // x counts days from 1 January, rounded to the nearest day.
          const lx::Datum tag = *lx::Datum::aus(u_.jahr, 1, 1) + static_cast<int32_t>(p.x() + 0.5);
          std::optional<int32_t> bnr;
          // bnr comes from the last point in verlauf order dated on or before the clicked day.
          // With none, it stays empty.
          for (const lx::Saldenpunkt& s : g.verlauf)
            if (s.datum <= tag) bnr = s.bnr;
          a().zeigeImHauptbuch(g.knr, bnr);
        });
      }
      break;
    case Diagrammart::Ausgaben:
    case Diagrammart::Einnahmen:
      for (QAbstractSeries* r : reihen)
        if (auto* h = qobject_cast<QHorizontalBarSeries*>(r))
          connect(h, &QHorizontalBarSeries::clicked, this, [this, a, art](int i, QBarSet*) {
            const auto& liste = art == Diagrammart::Ausgaben ? u_.groessteAusgaben : u_.groessteEinnahmen;
            if (i < 0 || static_cast<size_t>(i) >= liste.size()) return;
            // rangliste draws the list reversed (largest on top, last), so bar i stands for entry
            // size - 1 - i. Example: with five accounts, the bottom bar i = 0 is liste[4].
            a().zeigeImHauptbuch(liste[liste.size() - 1 - static_cast<size_t>(i)].knr, std::nullopt);
          });
      break;
  }
}

void T_Uebersicht::B_druckenClick() {
  // Prints the figures as they are shown, without recomputing them.
  lxq::druckeUebersicht(u_, ap_.verzeichnis(), ap_.rueckfrage());
}
