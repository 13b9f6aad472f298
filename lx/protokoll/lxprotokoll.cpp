/*
 * A dialog that lists the change log of the books, filtered by date range, action, account and
 * booking number, with buttons to verify the log and to print it. leseFilter parses the filter
 * fields into filter_, which both showing and printing use. A bad field is reported, the action
 * stops, and the previous filter is kept. Showing collects every matching entry first and only
 * then refills the table, so an error while reading leaves the old rows on screen.
 */
#include "protokoll/lxprotokoll.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/lxhilfen.h"
#include "data/buecher.h"
#include "data/text.h"
#include "protokoll/protokollpruefung.h"
#include "report/berichtsseite.h"
#include "report/lxdruck.h"
#include "data/systemfehler.h"

namespace {

// Entries of the stock table show their stored details unchanged. For other entries, the rows of
// eintragsZeilen from the second one on are trimmed and joined with " | " into one cell.
QString aenderungen(const lx::ProtokollEintrag& e) {
  if (e.tabelle == lx::kBestandsTabelle) return lxq::q(e.angaben);
  const auto zeilen = lx::eintragsZeilen(e);
  QStringList teile;
  // The head line is shown in the columns; the rows follow, trimmed.
  for (size_t i = 1; i < zeilen.size(); ++i) teile << lxq::q(lx::trimme(zeilen[i]));
  return teile.join(QStringLiteral(" | "));
}

}  // namespace

// Builds the filter row, the read-only six-column table and the button row, then fills the table
// once with the filter fields still empty.
T_Protokoll::T_Protokoll(lx::Buecher& b, std::string mandant, lx::Rueckfrage& r, QWidget* eltern)
    : QDialog(eltern), b_(b), mandant_(std::move(mandant)), r_(r) {
  setWindowTitle(QStringLiteral("Änderungsprotokoll"));
  setObjectName(QStringLiteral("Protokoll"));
  auto* oben = new QHBoxLayout;
  // Each filter field gets a label whose mnemonic focuses it, a maximum width in pixels, and
  // Return bound to showing the entries.
  const auto feld = [&](const QString& name, const QString& beschriftung, int breite) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaximumWidth(breite);
    auto* l = new QLabel(beschriftung, this);
    l->setBuddy(e);
    oben->addWidget(l);
    oben->addWidget(e);
    connect(e, &QLineEdit::returnPressed, this, &T_Protokoll::anzeigenClick);
    return e;
  };
  von_ = feld(QStringLiteral("Von"), QStringLiteral("&von"), 100);
  bis_ = feld(QStringLiteral("Bis"), QStringLiteral("b&is"), 100);
  vorgang_ = feld(QStringLiteral("Vorgang"), QStringLiteral("V&organg"), 160);
  konto_ = feld(QStringLiteral("Konto"), QStringLiteral("&Konto"), 110);
  bnr_ = feld(QStringLiteral("Bnr"), QStringLiteral("B&nr"), 80);
  auto* anzeigen = new QPushButton(QStringLiteral("&Anzeigen"), this);
  connect(anzeigen, &QPushButton::clicked, this, &T_Protokoll::anzeigenClick);
  oben->addWidget(anzeigen);
  oben->addStretch();

  // Six columns; anzeigenClick fills exactly these six cells in each row.
  tabelle_ = new QTableWidget(0, 6, this);
  tabelle_->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Zeit"), QStringLiteral("Vorgang"),
                                       QStringLiteral("Zeile"), QStringLiteral("Programm, Benutzer"),
                                       QStringLiteral("Änderungen (alt -> neu)")});
  tabelle_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabelle_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabelle_->verticalHeader()->hide();
  tabelle_->horizontalHeader()->setStretchLastSection(true);

  anzahl_ = new QLabel(this);
  auto* unten = new QHBoxLayout;
  unten->addWidget(anzahl_);
  unten->addStretch();
  auto* pruefen = new QPushButton(QStringLiteral("&Prüfen"), this);
  auto* drucken = new QPushButton(QStringLiteral("&Drucken"), this);
  auto* schliessen = new QPushButton(QStringLiteral("&Schließen"), this);
  connect(pruefen, &QPushButton::clicked, this, &T_Protokoll::pruefenClick);
  connect(drucken, &QPushButton::clicked, this, &T_Protokoll::druckenClick);
  connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
  unten->addWidget(pruefen);
  unten->addWidget(drucken);
  unten->addWidget(schliessen);

  // Enter in a filter field shows the entries; no button takes it as well.
  for (QPushButton* k : findChildren<QPushButton*>()) k->setAutoDefault(false);
  auto* l = new QVBoxLayout(this);
  l->addLayout(oben);
  l->addWidget(tabelle_);
  l->addLayout(unten);
  resize(1000, 560);
  anzeigenClick();
}

bool T_Protokoll::leseFilter() {
  lx::ProtokollFilter f;
  // An empty date field leaves that bound open. A text that parseDatum rejects is reported, and
  // the read stops.
  const auto datum = [&](QLineEdit* e, std::optional<lx::Datum>& ziel, const char* name) {
    const std::string t = lx::trimme(lxq::s(e->text()));
    if (t.empty()) return true;
    ziel = lx::parseDatum(t);
    if (!ziel) r_.meldung(std::string("Bitte das Datum \"") + name + "\" als TT.MM.JJJJ eingeben.");
    return ziel.has_value();
  };
  // Short-circuit evaluation: a bad "von" date is reported on its own, and "bis" is not checked.
  if (!datum(von_, f.von, "von") || !datum(bis_, f.bis, "bis")) return false;
  f.vorgang = lx::trimme(lxq::s(vorgang_->text()));
  f.konto = lx::trimme(lxq::s(konto_->text()));
  const std::string n = lx::trimme(lxq::s(bnr_->text()));
  if (!n.empty()) {
    const auto z = lx::parseGanzzahl(n);
    // The parsed value is range-checked before the cast, so for example 3000000000 is reported
    // instead of being wrapped into an int32_t.
    if (!z || *z < INT32_MIN || *z > INT32_MAX) {
      r_.meldung("Bitte als Buchungsnummer eine ganze Zahl eingeben.");
      return false;
    }
    f.bnr = static_cast<int32_t>(*z);
  }
  // filter_ changes only when every field is valid.
  filter_ = f;
  return true;
}

void T_Protokoll::anzeigenClick() {
  if (!leseFilter()) return;
  std::vector<lx::ProtokollEintrag> eintraege;
  // Entries are collected completely before the table is touched, so an exception leaves the table
  // as it was.
  try {
    lx::durchlaufeProtokoll(b_, filter_, [&](const lx::ProtokollEintrag& e) {
      eintraege.push_back(e);
      return true;
    });
  } catch (const std::exception&) {
    r_.meldung(lx::unerwarteterFehler(std::current_exception()));
    return;
  }
  // Repainting is suspended while the rows are filled; the table takes ownership of each new item.
  tabelle_->setUpdatesEnabled(false);
  tabelle_->setRowCount(static_cast<int>(eintraege.size()));
  for (int i = 0; i < static_cast<int>(eintraege.size()); ++i) {
    const lx::ProtokollEintrag& e = eintraege[static_cast<size_t>(i)];
    const QString zellen[] = {QString::number(e.nr), lxq::q(e.zeitLokal), lxq::q(e.vorgang), lxq::q(e.schluessel),
                              lxq::q(e.programm + ", " + e.benutzer), aenderungen(e)};
    for (int s = 0; s < 6; ++s) tabelle_->setItem(i, s, new QTableWidgetItem(zellen[s]));
  }
  tabelle_->resizeColumnsToContents();
  tabelle_->horizontalHeader()->setStretchLastSection(true);
  tabelle_->setUpdatesEnabled(true);
  // The singular is used for exactly one entry; otherwise, for example, "0 Einträge" or "12
  // Einträge".
  anzahl_->setText(eintraege.size() == 1 ? QStringLiteral("1 Eintrag") : QStringLiteral("%1 Einträge").arg(eintraege.size()));
}

void T_Protokoll::pruefenClick() {
  try {
    const lx::ProtokollPruefergebnis e = lx::pruefeProtokoll(b_);
    // With no findings, the number of checked entries is shown. Otherwise each finding follows the
    // heading on its own line.
    if (e.inOrdnung()) {
      r_.meldung("Änderungsprotokoll in Ordnung: " + std::to_string(e.eintraege) +
                 " Einträge, die Kette ist lückenlos und die Tabellen entsprechen ihrem protokollierten Stand.");
      return;
    }
    std::string text = "FEHLER im Änderungsprotokoll:";
    for (const lx::ProtokollBefund& x : e.befunde) text += "\n" + x.text;
    r_.meldung(text);
  } catch (const std::exception&) {
    // Any std::exception from the check is turned into the general unexpected-error message
    // instead of leaving the dialog.
    r_.meldung(lx::unerwarteterFehler(std::current_exception()));
  }
}

void T_Protokoll::druckenClick() {
  // Printing reads the filter fields again, so it follows what the fields say even if Anzeigen was
  // not pressed since they changed.
  if (!leseFilter()) return;
  try {
    // The report is laid out in 8-point Courier New, a fixed-pitch font.
    lx::Berichtsseite seite("Courier New", 8);
    lx::protokollSeite(b_, filter_, mandant_, seite);
    lxq::drucke(seite, b_.verzeichnis(), r_);
  } catch (const std::exception&) {
    r_.meldung(lx::unerwarteterFehler(std::current_exception()));
  }
}
