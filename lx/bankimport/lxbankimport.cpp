/*
 * Builds the import window and the rule editor behind its button. lade sets the file and calls
 * plane, which builds a Plan from the books, the settings file and the file; zeige fills the table
 * with one row per proposal through zeigeZeile. A counter account typed into the table goes
 * through gegenkontoGeaendert to setzeGegenkonto. Saved rules from T_Bankregeln make the plan
 * again. Übernehmen passes uebernimm to the einfuegen callback and closes the window on success.
 * The flag still_ silences the combo box and cell signals while the window writes to its own
 * widgets.
 */
#include "bankimport/lxbankimport.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/arbeitsplatz.h"
#include "app/lxhilfen.h"
#include "app/lxmenue.h"
#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/inidatei.h"
#include "data/text.h"
#include "views/lxnachbardienste.h"

namespace {

using lxq::q;
// QString to std::string through toStdString, i.e. UTF-8.
std::string s(const QString& t) { return t.toStdString(); }

// Grey for rows already imported, yellow for a counter account cell with no account proposed.
const QColor kGrau(150, 150, 150);
const QColor kGelb(255, 255, 0);

}  // namespace

// The settings file is opened from the directory and owned here; the books and the Rueckfrage are
// held by reference and must outlive the window.
T_Bankimport::T_Bankimport(QWidget* eltern, lx::Buecher& b, const std::filesystem::path& verzeichnis,
                           lx::Rueckfrage& r, std::function<int64_t(const std::function<int64_t()>&)> einfuegen)
    : QDialog(eltern), b_(b), ini_(std::make_unique<lx::IniDatei>(verzeichnis)), r_(r), einfuegen_(std::move(einfuegen)) {
  setObjectName(QStringLiteral("Bankimport"));
  setWindowTitle(QStringLiteral("Bankauszug importieren"));
  auto* l = new QVBoxLayout(this);
  Datei_ = new QLabel(this);
  l->addWidget(Datei_);
  auto* zeile = new QHBoxLayout;
  // Alt+B belongs to "Übernehmen": a second owner of the letter would make it only move the focus.
  auto* kontoText = new QLabel(QStringLiteral("Bank&konto:"), this);
  Bankkonto = new QComboBox(this);
  Bankkonto->setObjectName(QStringLiteral("Bankkonto"));
  kontoText->setBuddy(Bankkonto);
  // An empty first entry with empty data leaves the account unchosen; only accounts of type "B"
  // follow, each carrying its account number as data.
  Bankkonto->addItem(QString(), QString());
  for (const lx::Konto& k : b_.kontenplan().alle())
    if (k.Typ == "B") Bankkonto->addItem(q(k.Knr + "  " + k.Name), q(k.Knr));
  zeile->addWidget(kontoText);
  zeile->addWidget(Bankkonto, 1);
  l->addLayout(zeile);

  // Column count and indices come from the Spalte enum, so the header labels must stay in the
  // enum's order.
  Vorschau = new QTableWidget(0, Spalten, this);
  Vorschau->setObjectName(QStringLiteral("Vorschau"));
  Vorschau->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Betrag"), QStringLiteral("SOLL"),
                                       QStringLiteral("HABEN"), QStringLiteral("UST"), QStringLiteral("Anr"),
                                       QStringLiteral("Beleg"), QStringLiteral("Buchungstext"),
                                       QStringLiteral("Herkunft")});
  Vorschau->horizontalHeader()->setSectionResizeMode(Buchtext, QHeaderView::Stretch);
  Vorschau->verticalHeader()->setVisible(false);
  Vorschau->setToolTip(QStringLiteral("Gegenkonten können geändert werden; grau: schon eingelesen, gelb: ohne Regel"));
  l->addWidget(Vorschau, 1);
  Hinweis = new QLabel(this);
  Hinweis->setObjectName(QStringLiteral("Hinweis"));
  Hinweis->setWordWrap(true);
  Hinweis->setStyleSheet(QStringLiteral("color: #b00000"));
  l->addWidget(Hinweis);
  auto* unten = new QHBoxLayout;
  Summe = new QLabel(this);
  unten->addWidget(Summe, 1);
  Regeln = new QPushButton(QStringLiteral("&Regeln …"), this);
  Regeln->setObjectName(QStringLiteral("Regeln"));
  // Keeps Enter on the default button Übernehmen even while Regeln has the focus.
  Regeln->setAutoDefault(false);
  unten->addWidget(Regeln);
  Uebernehmen = new QPushButton(QStringLiteral("Ü&bernehmen"), this);
  Uebernehmen->setObjectName(QStringLiteral("Uebernehmen"));
  Uebernehmen->setDefault(true);
  Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
  unten->addWidget(Uebernehmen);
  unten->addWidget(Abbrechen);
  l->addLayout(unten);
  resize(900, 420);

  connect(Uebernehmen, &QPushButton::clicked, this, &T_Bankimport::UebernehmenClick);
  connect(Regeln, &QPushButton::clicked, this, &T_Bankimport::RegelnClick);
  connect(Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
  // A new bank account makes the plan again, but not while zeige sets the index itself (still_)
  // nor before a file is loaded.
  connect(Bankkonto, &QComboBox::currentIndexChanged, this, [this] {
    if (!still_ && !datei_.empty()) plane(s(Bankkonto->currentData().toString()));
  });
  connect(Vorschau, &QTableWidget::cellChanged, this, &T_Bankimport::gegenkontoGeaendert);
}

T_Bankimport::~T_Bankimport() = default;

bool T_Bankimport::lade(const std::filesystem::path& datei) {
  datei_ = datei;
  try {
    // Plans without an account; plane rethrows errors while the window is hidden, so they land
    // here and the message is shown once.
    plane({});
  } catch (const lx::Fehler& f) {
    r_.meldung(f.what());
    return false;
  }
  return true;
}

void T_Bankimport::plane(const std::string& konto) {
  try {
    // Each call replaces the whole plan, so edited counter accounts of the previous plan are
    // dropped.
    plan_ = std::make_unique<lx::bank::Plan>(lx::bank::plane(b_, *ini_, datei_, {.format = std::nullopt, .konto = konto}));
    Hinweis->clear();
  } catch (const lx::bank::KeinBankkonto& f) {
    // Asked once: the account chosen here is remembered for the IBAN when the lines are taken.
    plan_.reset();
    Hinweis->setText(q(f.what()) + QStringLiteral("\nBitte oben das Bankkonto wählen."));
  } catch (const lx::Fehler& f) {
    // Hidden means the call came from lade, which reports the error; when visible, the message is
    // shown and the previous plan and table stay unchanged.
    if (!isVisible()) throw;
    r_.meldung(f.what());
    return;
  }
  zeige();
}

void T_Bankimport::zeige() {
  // Setting the combo index and the items would otherwise start a new plan or count as user edits.
  still_ = true;
  Datei_->setText(QStringLiteral("Datei: %1").arg(q(datei_.filename().string())) +
                  (plan_ ? QStringLiteral(" (Format %1)").arg(q(lx::bank::formatName(plan_->format, plan_->profil))) : QString()));
  Vorschau->setRowCount(plan_ ? static_cast<int>(plan_->vorschlaege.size()) : 0);
  if (plan_) {
    // The first proposal's bank account selects the combo entry; when findData finds no entry, the
    // selection stays as it is.
    const std::string bank = plan_->vorschlaege.empty() ? std::string() : plan_->vorschlaege[0].bankKnr;
    const int i = Bankkonto->findData(q(bank));
    if (i >= 0) Bankkonto->setCurrentIndex(i);
    for (int z = 0; z < Vorschau->rowCount(); ++z) zeigeZeile(z);
    std::string w;
    // Each warning gets its own line, e.g. two warnings give "WARNUNG: a\nWARNUNG: b".
    for (const std::string& t : plan_->warnungen) w += (w.empty() ? "WARNUNG: " : "\nWARNUNG: ") + t;
    Hinweis->setText(q(w));
    Summe->setText(QStringLiteral("%1 neu, %2 schon eingelesen, %3 ohne Regel")
                       .arg(plan_->neu()).arg(plan_->doppelt()).arg(plan_->ohneRegel()));
  } else {
    Summe->clear();
  }
  // Only a plan with at least one new line can be taken over.
  Uebernehmen->setEnabled(plan_ && plan_->neu() > 0);
  Vorschau->resizeColumnsToContents();
  Vorschau->horizontalHeader()->setSectionResizeMode(Buchtext, QHeaderView::Stretch);
  still_ = false;
}

void T_Bankimport::zeigeZeile(int zeile) {
  // Saves and restores still_: zeige calls this with still_ already set and must keep it,
  // gegenkontoGeaendert calls it with still_ cleared.
  const bool vorher = still_;
  still_ = true;
  const lx::bank::Vorschlag& v = plan_->vorschlaege[static_cast<size_t>(zeile)];
  const lx::JournalZeile& j = v.zeile;
  // A positive amount puts the counter account in the HABEN column, zero or negative in SOLL; e.g.
  // +50 makes HABEN editable, −50 makes SOLL editable.
  const bool eingang = v.eintrag.betrag > lx::Betrag{};
  const QString texte[Spalten] = {
      q(lx::formatiere(j.Datum)),
      q(lx::formatiere(v.eintrag.betrag, lx::BetragFormat::Tausender)),
      q(j.SollKnt),
      q(j.HabenKnt),
      j.UstKnt.empty() ? QString() : q(j.UstKnt + " " + lx::formatiere(j.UstP) + " %"),
      j.Anr ? QString::number(*j.Anr) : QString(),
      q(j.Beleg),
      q(j.Buchtext),
      q(v.doppelt ? "schon eingelesen" : lx::bank::herkunftText(v.herkunft)),
  };
  const int gegen = eingang ? Haben : Soll;
  for (int sp = 0; sp < Spalten; ++sp) {
    // Every call makes new items; setItem replaces and deletes the items the row had before.
    auto* it = new QTableWidgetItem(texte[sp]);
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (sp == gegen && !v.doppelt) f |= Qt::ItemIsEditable;
    // Rows already imported are disabled and grey and never editable.
    if (v.doppelt) {
      f &= ~Qt::ItemIsEnabled;
      it->setForeground(kGrau);
    }
    if (sp == Betrag) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Yellow only marks new rows whose proposal has no counter account.
    if (sp == gegen && !v.doppelt && v.gegenKnr.empty()) it->setBackground(kGelb);
    it->setFlags(f);
    Vorschau->setItem(zeile, sp, it);
  }
  still_ = vorher;
}

// A counter account typed into the table: taken in upper case, the line made again.
void T_Bankimport::gegenkontoGeaendert(int zeile, int spalte) {
  // Ignores the window's own writes, edits without a plan and any column but SOLL and HABEN.
  if (still_ || !plan_ || (spalte != Soll && spalte != Haben)) return;
  lx::bank::Vorschlag& v = plan_->vorschlaege[static_cast<size_t>(zeile)];
  // Trimmed and upper-cased, e.g. " kassa " becomes "KASSA".
  const std::string knr = lx::grossSchreiben(lx::trimme(s(Vorschau->item(zeile, spalte)->text())));
  try {
    lx::bank::setzeGegenkonto(b_, v, knr);
  } catch (const lx::Fehler& f) {
    // After a rejected account the row is redrawn anyway, so the cell shows what the proposal
    // holds instead of the typed text.
    r_.meldung(f.what());
  }
  zeigeZeile(zeile);
  // The new counter account may bring a tax text, so the UST column is fitted again.
  Vorschau->resizeColumnToContents(Ust);
  Summe->setText(QStringLiteral("%1 neu, %2 schon eingelesen, %3 ohne Regel")
                     .arg(plan_->neu()).arg(plan_->doppelt()).arg(plan_->ohneRegel()));
}

void T_Bankimport::UebernehmenClick() {
  if (!plan_) return;
  try {
    // einfuegen_ runs uebernimm, wrapped by the booking window when one is open, and returns the
    // number of the first new journal line.
    const int64_t erste = einfuegen_([this] { return lx::bank::uebernimm(b_, *ini_, *plan_); });
    r_.meldung(std::to_string(plan_->neu()) + " vorbereitete Zeilen ab Journalzeile " + std::to_string(erste) +
               " übernommen. Sie werden im Buchungsfenster geprüft und mit \"Dn\" gebucht.");
  } catch (const lx::Fehler& f) {
    r_.meldung(f.what());
    return;
  }
  // The window closes only on success; after an error it stays open with its plan.
  accept();
}

void T_Bankimport::RegelnClick() {
  T_Bankregeln d(this, lx::bank::liesRegeln(*ini_));
  // A rule set that cannot be saved shows the message and reopens the same dialog with the user's
  // edits; Abbrechen ends the loop without planning again.
  while (d.exec() == QDialog::Accepted) {
    try {
      lx::bank::speichereRegeln(b_, *ini_, d.regeln());
    } catch (const lx::Fehler& f) {
      r_.meldung(f.what());
      continue;
    }
    // Plans again with the bank account of the first proposal, else with the one chosen in the
    // combo box.
    plane(plan_ && !plan_->vorschlaege.empty() ? plan_->vorschlaege[0].bankKnr : s(Bankkonto->currentData().toString()));
    return;
  }
}

T_Bankregeln::T_Bankregeln(QWidget* eltern, const std::vector<lx::bank::Regel>& regeln) : QDialog(eltern) {
  setObjectName(QStringLiteral("Bankregeln"));
  setWindowTitle(QStringLiteral("Regeln für das Gegenkonto"));
  auto* l = new QVBoxLayout(this);
  auto* erklaerung = new QLabel(QStringLiteral("Stichwort (im Namen oder Verwendungszweck) oder IBAN → Gegenkonto "
                                               "und wahlweise ein fester Buchungstext. Ohne Konto: das Konto der letzten "
                                               "gebuchten Zeile mit dem Stichwort."), this);
  erklaerung->setWordWrap(true);
  l->addWidget(erklaerung);
  Tabelle = new QTableWidget(static_cast<int>(regeln.size()), 3, this);
  Tabelle->setObjectName(QStringLiteral("Tabelle"));
  Tabelle->setHorizontalHeaderLabels({QStringLiteral("Stichwort oder IBAN"), QStringLiteral("Konto"),
                                      QStringLiteral("Buchungstext")});
  Tabelle->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  Tabelle->setColumnWidth(0, 220);
  // One row per rule in the order given: keyword or IBAN, account, booking text.
  for (int z = 0; z < static_cast<int>(regeln.size()); ++z) {
    Tabelle->setItem(z, 0, new QTableWidgetItem(q(regeln[z].begriff)));
    Tabelle->setItem(z, 1, new QTableWidgetItem(q(regeln[z].konto)));
    Tabelle->setItem(z, 2, new QTableWidgetItem(q(regeln[z].text)));
  }
  l->addWidget(Tabelle, 1);
  auto* unten = new QHBoxLayout;
  NeueZeile = new QPushButton(QStringLiteral("&Neue Regel"), this);
  ZeileLoeschen = new QPushButton(QStringLiteral("Regel &löschen"), this);
  Ok = new QPushButton(QStringLiteral("OK"), this);
  auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
  NeueZeile->setAutoDefault(false);
  ZeileLoeschen->setAutoDefault(false);
  Ok->setDefault(true);
  unten->addWidget(NeueZeile);
  unten->addWidget(ZeileLoeschen);
  unten->addStretch(1);
  unten->addWidget(Ok);
  unten->addWidget(abbrechen);
  l->addLayout(unten);
  resize(640, 320);
  // The new row is appended at the end and gets the focus in its first cell; it has no items until
  // something is typed.
  connect(NeueZeile, &QPushButton::clicked, this, [this] {
    const int z = Tabelle->rowCount();
    Tabelle->insertRow(z);
    Tabelle->setCurrentCell(z, 0);
    Tabelle->setFocus();
  });
  connect(ZeileLoeschen, &QPushButton::clicked, this, [this] {
    // Without a current row nothing is removed.
    if (Tabelle->currentRow() >= 0) Tabelle->removeRow(Tabelle->currentRow());
  });
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<lx::bank::Regel> T_Bankregeln::regeln() const {
  std::vector<lx::bank::Regel> aus;
  // Cells never edited have no item and read as empty text.
  const auto text = [this](int z, int sp) { return Tabelle->item(z, sp) ? s(Tabelle->item(z, sp)->text()) : std::string(); };
  // Every row becomes a rule, empty rows included.
  for (int z = 0; z < Tabelle->rowCount(); ++z) aus.push_back({text(z, 0), text(z, 1), text(z, 2)});
  return aus;
}

// The main menu's entry: choose the file, show its proposals, and let the booking window put
// the lines in around its current line.
void lxq::importiereBankauszug(const Menueumfeld& u, const std::function<QString()>& dateiWahl) {
  // A given dateiWahl replaces the file dialog; an empty name ends here.
  const QString datei =
      dateiWahl ? dateiWahl()
                : QFileDialog::getOpenFileName(u.eltern, QStringLiteral("Bankauszug importieren"), q(u.verzeichnis.string()),
                                               QStringLiteral("Kontoauszüge (*.xml *.sta *.mt940 *.940 *.txt *.csv);;"
                                                              "Alle Dateien (*)"));
  if (datei.isEmpty()) return;
  Buchungseingabe* buchung = u.buchung;
  T_Bankimport d(u.eltern, u.ap.buecher(), u.verzeichnis, u.r, [buchung](const std::function<int64_t()>& f) {
    // With a booking window the insert runs inside its fuegeZeilenEin, otherwise the function is
    // called directly.
    return buchung ? buchung->fuegeZeilenEin(f) : f();
  });
  // lade has already shown the message when it fails, so the window is not opened.
  if (!d.lade(std::filesystem::path(s(datei)))) return;
  d.exec();
}
