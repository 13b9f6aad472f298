/*
 * Builds the settings child window: a VAT panel with the VAT account list, the payable, surplus
 * and tax-office accounts and the U30 code table, beside a column with rate, client, tax number,
 * switches and password buttons. laden fills the widgets from the settings file and the chart of
 * accounts; speichern first checks every text for control characters, then writes the file, U30
 * codes only where they were changed, and records the settings in the change log. Entwurf reads
 * its values straight from the widgets and is handed to the workplace settings while the window
 * lives; the destructor takes it back. programmende saves only when this window is the active
 * subwindow.
 */
#include "app/lxinit.h"
#include "protokoll/einstellungsprotokoll.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <utility>

#include "app/lxhilfefenster.h"
#include "app/lxhilfen.h"
#include "app/passwortwechsel.h"
#include "data/einstellungen.h"
#include "data/buecher.h"
#include "data/text.h"
#include "finanzamt/u30.h"

using lxq::q;
using lxq::s;

// Set by the constructor, cleared by the destructor only while it still points to that window.
T_init* lxinstanz::_init = nullptr;

namespace {

// A named line edit under eltern with a "short|long" hint.
QLineEdit* feld(QWidget* eltern, const char* name, const QString& hinweis) {
  auto* e = new QLineEdit(eltern);
  e->setObjectName(QString::fromLatin1(name));
  lxq::setzeHinweis(e, hinweis);
  return e;
}

}  // namespace

T_init::T_init(lxq::Fensterrahmen& rahmen, lx::Arbeitsplatz& ap)
    : Kindfenster(rahmen, QStringLiteral("_init"), QStringLiteral("Einstellungen"), kHilfekontext), ap_(ap) {
  _init = this;
  auto* inhalt = new QWidget;
  // Without auto-fill the yellow Window colour of the palette would not be painted behind the
  // children.
  inhalt->setAutoFillBackground(true);
  QPalette gelb = inhalt->palette();
  gelb.setColor(QPalette::Window, QColor(255, 255, 128));
  inhalt->setPalette(gelb);
  lxq::setzeHinweis(inhalt, QStringLiteral("... EINSTELLUNGEN ..."));

  // The data of the automatic VAT calculation on their own panel.
  auto* ust = new QFrame(inhalt);
  ust->setFrameShape(QFrame::StyledPanel);
  lxq::setzeHinweis(ust, QStringLiteral("Daten für automatische Umsatzsteuerberechnung"));
  // Widgets on the VAT panel take this help context from the panel, so F1 there opens another
  // section than in the rest of the window.
  lxq::setzeHilfekontext(ust, kHilfekontextUst);
  ListBoxUst = new QListWidget(ust);
  ListBoxUst->setObjectName(QStringLiteral("ListBoxUst"));
  lxq::setzeHinweis(ListBoxUst, QStringLiteral("Tabelle mit Umsatzsteuerkonten für UST-Voranmeldung"));
  Button3 = new QPushButton(QStringLiteral("Löschen"), ust);
  Button3->setObjectName(QStringLiteral("Button3"));
  lxq::setzeHinweis(Button3, QStringLiteral("Ustkonto aus Liste löschen (muß vorher markiert werden)."));
  UstkontoNeu = feld(ust, "UstkontoNeu",
                     QStringLiteral("Ust-Konto (muß im Kontoplan vorhanden sein) der Ust-Kontenliste (oben) zufügen."));
  lxq::grossEingabe(UstkontoNeu);
  UstkontoNeu->setText(QStringLiteral("USTKONTONEU"));
  Button2 = new QPushButton(QStringLiteral("Einfügen"), ust);
  Button2->setObjectName(QStringLiteral("Button2"));
  lxq::setzeHinweis(Button2, QStringLiteral("MWST oder VORSTEUERKONTO  (obenstehendes Feld) einfügen."));
  Zahllast = feld(ust, "Zahllast",
                  QStringLiteral("UST Zahllast- Konto [U] (MWST ist größer VORST und muß an Finanzamt bezahlt werden). "));
  Ueberschuss = feld(ust, "Ueberschuss",
                     QStringLiteral("Vorsteuerüberschuß-Konto [U] (VORST ist größer MWST und kann von FIAM gefordert "
                                    "werden)"));
  Fiam = feld(ust, "Fiam",
              QStringLiteral("Verrechnungskonto Finanzamt [U] (zeigt den aktuellen Kontostand beim Finazamt)"));
  // The three account fields are upper-cased and take at most 10 characters.
  for (QLineEdit* e : {Zahllast, Ueberschuss, Fiam}) lxq::grossEingabe(e, 10);
  Kennzahlen = new QTableWidget(0, 3, ust);
  Kennzahlen->setObjectName(QStringLiteral("Kennzahlen"));
  Kennzahlen->setHorizontalHeaderLabels({QStringLiteral("Konto"), QStringLiteral("Kennzahl U30"), QStringLiteral("Vorgabe")});
  Kennzahlen->verticalHeader()->hide();
  Kennzahlen->horizontalHeader()->setStretchLastSection(true);
  // Each row is one text line plus 4 pixels high; the minimum height shows the header and four
  // such rows.
  Kennzahlen->verticalHeader()->setDefaultSectionSize(Kennzahlen->fontMetrics().height() + 4);
  Kennzahlen->setMinimumHeight(Kennzahlen->horizontalHeader()->sizeHint().height() +
                               4 * (Kennzahlen->fontMetrics().height() + 4));
  lxq::setzeHinweis(Kennzahlen, QStringLiteral("Welche Kennzahl der Voranmeldung (U30) ein Konto füllt; leer: keine. "
                                               "Vorgabe aus Satz und Seite des UST-Kontos."));

  auto* ustRaster = new QGridLayout(ust);
  ustRaster->setVerticalSpacing(2);
  ustRaster->addWidget(new QLabel(QStringLiteral("UST Konten:"), ust), 0, 0);
  // The list spans rows 1 to 6 of column 0, beside the three caption/field pairs of column 1 in
  // rows 0 to 5.
  ustRaster->addWidget(ListBoxUst, 1, 0, 6, 1);
  ustRaster->addWidget(Button3, 7, 0);
  ustRaster->addWidget(UstkontoNeu, 8, 0);
  ustRaster->addWidget(Button2, 9, 0);
  ustRaster->addWidget(new QLabel(QStringLiteral("UST Zahllast- Konto:"), ust), 0, 1);
  ustRaster->addWidget(Zahllast, 1, 1);
  ustRaster->addWidget(new QLabel(QStringLiteral("Vorsteuerüberschuß-Konto:"), ust), 2, 1);
  ustRaster->addWidget(Ueberschuss, 3, 1);
  ustRaster->addWidget(new QLabel(QStringLiteral("Finanzamt-Konto:"), ust), 4, 1);
  ustRaster->addWidget(Fiam, 5, 1);
  ustRaster->addWidget(new QLabel(QStringLiteral("Kennzahlen U30:"), ust), 10, 0, 1, 2);
  ustRaster->addWidget(Kennzahlen, 11, 0, 1, 2);
  // Row 11 (the code table) gets two parts of extra height and row 6 (last row of the list) one.
  ustRaster->setRowStretch(11, 2);
  ustRaster->setRowStretch(6, 1);
  ustRaster->setColumnStretch(0, 1);
  ustRaster->setColumnStretch(1, 1);
  // Wide enough for the text "USTKONTONEU" plus 16 pixels for frame and margins.
  UstkontoNeu->setMinimumWidth(UstkontoNeu->fontMetrics().horizontalAdvance(QStringLiteral("USTKONTONEU")) + 16);
  ListBoxUst->setMinimumHeight(40);

  EuroKurs = feld(inhalt, "EuroKurs", QStringLiteral("Umrechnungskurs"));
  lxq::grossEingabe(EuroKurs, 10);
  strengesDatum = new QCheckBox(QStringLiteral("Strenge Datumsprüfung"), inhalt);
  strengesDatum->setObjectName(QStringLiteral("strengesDatum"));
  lxq::setzeHinweis(strengesDatum,
                    QStringLiteral("Strege Datum Prüfung: Nur Datum gleich größer Datum der letzten Buchung. "));
  autoinsert = new QCheckBox(QStringLiteral("Autoinsert Buchungstext bei erstmaliger Feldanwahl."), inhalt);
  autoinsert->setObjectName(QStringLiteral("autoinsert"));
  lxq::setzeHinweis(autoinsert,
                    QStringLiteral("Buchungstext wird (wenn leer) mit Text des Kontos automatisch vorbesetzt."));
  monatsberechnung = new QCheckBox(QStringLiteral("UST Voranmeldung pro Monat "), inhalt);
  monatsberechnung->setObjectName(QStringLiteral("monatsberechnung"));
  lxq::setzeHinweis(monatsberechnung,
                    QStringLiteral("UST Voranmeldung (für Druck Voranmeldung) pro Monat oder pro Quartal erstellen."));
  mandant = feld(inhalt, "mandant", QStringLiteral("Überschrift für Kontoausdruck"));
  Steuernummer = feld(inhalt, "Steuernummer",
                      QStringLiteral("Steuernummer für die Datei an FinanzOnline (9 Ziffern: Finanzamt und Nummer)."));
  TabellenpasswortBtn = new QPushButton(QStringLiteral("Tabellenpasswort ändern …"), inhalt);
  TabellenpasswortBtn->setObjectName(QStringLiteral("TabellenpasswortBtn"));
  lxq::setzeHinweis(TabellenpasswortBtn,
                    QStringLiteral("Passwort der Tabellen ändern (alle Tabellen werden neu verschlüsselt)."));
  SchutzpasswortBtn = new QPushButton(QStringLiteral("Schutzpasswort ändern …"), inhalt);
  SchutzpasswortBtn->setObjectName(QStringLiteral("SchutzpasswortBtn"));
  lxq::setzeHinweis(SchutzpasswortBtn, QStringLiteral("Passwort ändern, das den Buchungsschutz aufhebt."));

  // VAT panel on the left; rate, client, switches and passwords on the right.
  auto* rechts = new QGridLayout;
  rechts->setVerticalSpacing(4);
  rechts->addWidget(new QLabel(QStringLiteral("Kurs für \"*/=\" Umrechnung:"), inhalt), 0, 0);
  rechts->addWidget(EuroKurs, 0, 1);
  rechts->addWidget(new QLabel(QStringLiteral("Mandant"), inhalt), 1, 0);
  rechts->addWidget(mandant, 1, 1);
  rechts->addWidget(new QLabel(QStringLiteral("Steuernummer"), inhalt), 2, 0);
  rechts->addWidget(Steuernummer, 2, 1);
  rechts->addWidget(strengesDatum, 3, 0, 1, 2);
  rechts->addWidget(autoinsert, 4, 0, 1, 2);
  rechts->addWidget(monatsberechnung, 5, 0, 1, 2);
  rechts->setRowStretch(6, 1);
  rechts->addWidget(TabellenpasswortBtn, 7, 0, 1, 2);
  rechts->addWidget(SchutzpasswortBtn, 8, 0, 1, 2);
  auto* raster = new QHBoxLayout(inhalt);
  raster->setContentsMargins(6, 6, 6, 6);
  // The VAT panel gets three parts of the width, the right column two.
  raster->addWidget(ust, 3);
  raster->addLayout(rechts, 2);
  setzeInhalt(inhalt);

  connect(Button2, &QPushButton::clicked, this, &T_init::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &T_init::Button3Click);
  connect(TabellenpasswortBtn, &QPushButton::clicked, this, &T_init::TabellenpasswortClick);
  connect(SchutzpasswortBtn, &QPushButton::clicked, this, &T_init::SchutzpasswortClick);
  laden();
  // The draft is handed over only after laden has filled the widgets it reads.
  ap_.einstellungen().setzeEntwurf(&entwurf_);
}

T_init::~T_init() {
  // Taken back first, while the widgets that Entwurf reads still exist.
  ap_.einstellungen().setzeEntwurf(nullptr);
  if (_init == this) _init = nullptr;
}

std::string T_init::Entwurf::mandant() const { return s(fenster.mandant->text()); }
bool T_init::Entwurf::strengesDatum() const { return fenster.strengesDatum->isChecked(); }
bool T_init::Entwurf::autoinsert() const { return fenster.autoinsert->isChecked(); }
bool T_init::Entwurf::monatsberechnung() const { return fenster.monatsberechnung->isChecked(); }
std::string T_init::Entwurf::euroKurs() const { return s(fenster.EuroKurs->text()); }
// Item texts in list order, duplicates included.
std::vector<std::string> T_init::Entwurf::ustKonten() const {
  std::vector<std::string> konten;
  for (int i = 0; i < fenster.ListBoxUst->count(); ++i) konten.push_back(s(fenster.ListBoxUst->item(i)->text()));
  return konten;
}

void T_init::laden() {
  // An lx::Fehler from reading is shown to the user; the widgets keep whatever was filled before
  // it.
  try {
    const lx::IniDatei ini(ap_.verzeichnis());
    autoinsert->setChecked(lx::autoinsert(ini));
    monatsberechnung->setChecked(lx::monatsberechnung(ini));
    strengesDatum->setChecked(lx::strengesDatum(ini));
    mandant->setText(q(lx::mandantName(ini, "")));
    ListBoxUst->clear();
    for (const std::string& k : lx::ustKonten(ini)) ListBoxUst->addItem(q(k));
    Zahllast->setText(q(lx::zahllast(ini)));
    Ueberschuss->setText(q(lx::ueberschuss(ini)));
    Fiam->setText(q(lx::fiamVerrechnung(ini)));
    EuroKurs->setText(q(lx::euroKurs(ini)));
    // Kept for speichern, which writes it back only when not empty.
    programmpfad_ = lx::programmpfad(ini);
    Steuernummer->setText(q(lx::steuernummer(ini)));
    // The fields follow the chart and the VAT accounts as they stand now.
    const auto zuordnung =
        lx::u30Zuordnungen(ap_.buecher().kontenplan().alle(), lx::ustKonten(ini), lx::u30Kennzahlen(ini));
    // One row per assignment: account (read-only, reason as tool tip), editable code, read-only
    // default with its reason, "keine (…)" when there is no default.
    Kennzahlen->setRowCount(static_cast<int>(zuordnung.size()));
    kennzahlenGeladen_.clear();
    for (int i = 0; i < static_cast<int>(zuordnung.size()); ++i) {
      const lx::U30Zuordnung& z = zuordnung[i];
      auto* konto = new QTableWidgetItem(q(z.knr));
      konto->setFlags(konto->flags() & ~Qt::ItemIsEditable);
      konto->setToolTip(q(z.grund));
      auto* vorgabe = new QTableWidgetItem(q(z.vorgabe.empty() ? "keine" : z.vorgabe) + " (" + q(z.grund) + ")");
      vorgabe->setFlags(vorgabe->flags() & ~Qt::ItemIsEditable);
      Kennzahlen->setItem(i, 0, konto);
      Kennzahlen->setItem(i, 1, new QTableWidgetItem(q(z.kennzahl)));
      Kennzahlen->setItem(i, 2, vorgabe);
      // Holds account and loaded code in row order; speichern matches rows by index and writes
      // only codes that differ from these.
      kennzahlenGeladen_.emplace_back(z.knr, z.kennzahl);
    }
    Kennzahlen->resizeColumnsToContents();
  } catch (const lx::Fehler& e) {
    ap_.rueckfrage().meldung(e.what());
  }
}

void T_init::speichern() {
  // Checked first, stored after: a value with a control character (pasted text) would make the
  // settings file unreadable for every later start, so none of the window's values is stored.
  const std::pair<const char*, const QLineEdit*> texte[] = {
      {"Mandant", mandant}, {"UST Zahllast- Konto", Zahllast}, {"Vorsteuerüberschuß-Konto", Ueberschuss},
      {"Finanzamt-Konto", Fiam}, {"Kurs für \"*/=\" Umrechnung", EuroKurs}, {"Steuernummer", Steuernummer}};
  // The first field with a control character stops the whole save, with a message naming that
  // field.
  for (const auto& [name, feld] : texte) {
    if (lx::hatSteuerzeichen(s(feld->text()))) {
      ap_.rueckfrage().meldung(lx::steuerzeichenMeldung(name) + " Die Einstellungen bleiben unverändert.");
      return;
    }
  }
  // The same check for every VAT account, so a pasted entry also blocks the save.
  for (int i = 0; i < ListBoxUst->count(); ++i) {
    if (lx::hatSteuerzeichen(s(ListBoxUst->item(i)->text()))) {
      ap_.rueckfrage().meldung(lx::steuerzeichenMeldung("UST Konten") + " Die Einstellungen bleiben unverändert.");
      return;
    }
  }
  try {
    lx::IniDatei ini(ap_.verzeichnis());
    lx::setzeAutoinsert(ini, autoinsert->isChecked());
    lx::setzeMonatsberechnung(ini, monatsberechnung->isChecked());
    lx::setzeStrengesDatum(ini, strengesDatum->isChecked());
    lx::setzeMandantName(ini, s(mandant->text()));
    lx::setzeZahllast(ini, s(Zahllast->text()));
    lx::setzeUeberschuss(ini, s(Ueberschuss->text()));
    lx::setzeFiamVerrechnung(ini, s(Fiam->text()));
    lx::setzeEuroKurs(ini, s(EuroKurs->text()));
    // Only a path the user set goes back: the program's own folder is found anew at each start.
    if (!programmpfad_.empty()) lx::setzeProgrammpfad(ini, programmpfad_);
    std::vector<std::string> konten;
    for (int i = 0; i < ListBoxUst->count(); ++i) konten.push_back(s(ListBoxUst->item(i)->text()));
    lx::setzeUstKonten(ini, konten);  // the whole section anew; an entry given twice is kept once
    lx::setzeSteuernummer(ini, s(Steuernummer->text()));
    // Only what the user changed is written; a text that is no field of the form is refused.
    for (int i = 0; i < Kennzahlen->rowCount() && i < static_cast<int>(kennzahlenGeladen_.size()); ++i) {
      const auto& [knr, geladen] = kennzahlenGeladen_[i];
      // A row without an item in the code column counts as empty text.
      const std::string text = lx::trimme(s(Kennzahlen->item(i, 1) ? Kennzahlen->item(i, 1)->text() : QString()));
      const std::optional<std::string> kz = text.empty() ? std::optional<std::string>("") : lx::u30Kennzahl(text);
      if (!kz) {
        ap_.rueckfrage().meldung("\"" + text + "\" ist keine Kennzahl der Umsatzsteuervoranmeldung, die ein Konto "
                                    "füllen kann (z. B. 022, 029, 006, 124, 019, 060); für " + knr + " bleibt \"" +
                                    geladen + "\".");
        continue;
      }
      if (*kz != geladen) lx::setzeU30Kennzahl(ini, knr, *kz);
    }
    // What changes results goes into the change log, after the file holds it.
    lx::protokolliereEinstellungen(ap_.buecher());
  } catch (const lx::Fehler& e) {
    // A failure while writing is only reported; values set before it stay in the file.
    ap_.rueckfrage().meldung(e.what());
  }
}

void T_init::Button2Click() {
  // An empty field adds nothing; otherwise the text is added as typed, with no check against the
  // chart or for duplicates.
  if (UstkontoNeu->text().isEmpty()) return;
  ListBoxUst->addItem(UstkontoNeu->text());
  UstkontoNeu->clear();
}

void T_init::Button3Click() {
  const int zeile = ListBoxUst->currentRow();
  // Deletes only when the current row is also selected; takeItem hands the item back to the
  // caller, hence the delete.
  if (zeile >= 0 && ListBoxUst->currentItem()->isSelected()) delete ListBoxUst->takeItem(zeile);
}

void T_init::TabellenpasswortClick() {
  // The settings and the dialog service come from the workplace; the callback passes the old and
  // new password on to ap_.aenderePasswort.
  lx::wechsleTabellenpasswort(lx::IniDatei(ap_.verzeichnis()), ap_.rueckfrage(),
                              [this](const std::string& alt, const std::string& neu) {
                                ap_.aenderePasswort(alt, neu);
                              });
}

void T_init::SchutzpasswortClick() {
  lx::IniDatei ini(ap_.verzeichnis());
  lx::wechsleSchutzpasswort(ini, ap_.rueckfrage());
}

// Values typed into the window while it is the active one at the end are kept as well.
void T_init::programmende() {
  // When another window is active at the end, nothing is written here.
  if (rahmen_.bereich()->activeSubWindow() == this) speichern();
}
