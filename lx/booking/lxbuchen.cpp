#include "booking/lxbuchen.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/lx_main.h"
#include "app/lxhilfen.h"
#include "app/lxinit.h"
#include "app/lxschale.h"
#include "booking/belege.h"
#include "booking/vorlagen.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/text.h"
#include "booking/buchen.h"
#include "booking/lxbuchenumfeld.h"
#include "booking/werkzeuge.h"
#include "report/lxdruck.h"
#include "views/lxkonto.h"

using lx::Steuerelement;
using lxq::q;
using lxq::s;

T_Buchen* _Buchen = nullptr;

namespace {

QColor farbe(lx::Farbe f) {
  const auto rgb = static_cast<uint32_t>(f);
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void setzeFarben(QWidget* w, lx::Farbe hintergrund, std::optional<lx::Farbe> schrift = std::nullopt) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, farbe(hintergrund));
  if (schrift) p.setColor(QPalette::Text, farbe(*schrift));
  w->setPalette(p);
  if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->setPalette(p);
}

QString betragText(const lx::BetragFeld& b) { return q(lx::formatiere(b, lx::BetragFormat::Tausender)); }

template <class T>
T* neu(QWidget* eltern, const char* name, QRect lage, const QString& hinweis = QString()) {
  auto* w = new T(eltern);
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(lage);
  if (!hinweis.isEmpty()) lxq::setzeHinweis(w, hinweis);
  return w;
}

QLineEdit* anzeige(QWidget* eltern, const char* name, QRect lage, const QString& hinweis = QString()) {
  auto* e = neu<QLineEdit>(eltern, name, lage, hinweis);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

ZiehFeld* ziehAnzeige(QWidget* eltern, const char* name, QRect lage, const QString& hinweis = QString()) {
  auto* e = neu<ZiehFeld>(eltern, name, lage, hinweis);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignRight);
  return e;
}

QToolButton* knopf(QWidget* eltern, const char* name, const QString& text, QRect lage, const QString& hinweis = QString()) {
  auto* b = neu<QToolButton>(eltern, name, lage, hinweis);
  b->setText(text);
  b->setFocusPolicy(Qt::NoFocus);  // small buttons leave the focus in the field
  return b;
}

QLabel* beschriftung(QWidget* eltern, const QString& text, QRect lage) {
  auto* l = new QLabel(text, eltern);
  l->setGeometry(lage);
  return l;
}

}  // namespace

// --- account field and drop target ---------------------------------------------------------

Kontofeld::Kontofeld(QWidget* eltern) : QComboBox(eltern), modell_(new QStandardItemModel(0, 5, this)) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  modell_->setHorizontalHeaderLabels({QStringLiteral("Knr"), QStringLiteral("Typ"), QStringLiteral("Ustp"),
                                      QStringLiteral("Saldo"), QStringLiteral("Name")});
  auto* liste = new QTableView(this);
  liste->verticalHeader()->hide();
  liste->setSelectionBehavior(QAbstractItemView::SelectRows);
  liste->setShowGrid(false);
  liste->verticalHeader()->setDefaultSectionSize(liste->fontMetrics().height() + 4);
  setModel(modell_);
  setView(liste);
  setModelColumn(0);
  setMaxVisibleItems(24);
  const int z = liste->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  liste->setColumnWidth(0, 11 * z);
  liste->setColumnWidth(1, 4 * z);
  liste->setColumnWidth(2, 5 * z);
  liste->setColumnWidth(3, 14 * z);
  liste->horizontalHeader()->setStretchLastSection(true);
  liste->setMinimumWidth(580);
  liste->setPalette(QApplication::palette());  // the list keeps the normal colours of a list
  lxq::grossEingabe(lineEdit(), 10);
}

void Kontofeld::showPopup() {
  const QString text = currentText();
  if (fuelle) {
    const QSignalBlocker sperre(this);
    fuelle(*modell_);
    const auto treffer = modell_->findItems(text, Qt::MatchExactly, 0);
    setCurrentIndex(treffer.isEmpty() ? -1 : treffer.first()->row());
    setEditText(text);
  }
  offen_ = true;
  QComboBox::showPopup();
}

void Kontofeld::hidePopup() {
  offen_ = false;
  QComboBox::hidePopup();
}

void Ablagefeld::dragEnterEvent(QDragEnterEvent* e) { e->acceptProposedAction(); }
void Ablagefeld::dragMoveEvent(QDragMoveEvent* e) { e->acceptProposedAction(); }
void Ablagefeld::dropEvent(QDropEvent* e) {
  e->acceptProposedAction();
  if (abgelegt) abgelegt(e->mimeData()->text(), e->mimeData()->hasText());
}

// --- window --------------------------------------------------------------------------------

T_Buchen::T_Buchen(T_Talpo& talpo) : Kindfenster(talpo, QStringLiteral("_Buchen"), QStringLiteral("BUCHEN"), kHilfekontext) {
  _Buchen = this;
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
  baue();
  lxq::umfeld::habenKontoHatFokus(talpo, [this] { return HabenKnt->hasFocus(); });
  suche_ = std::make_unique<lx::Kontosuche>();
  erzeugeModell();
  connect(&talpo, &T_Talpo::buecherNeuGeoeffnet, this, [this] { erzeugeModell(); });
}

T_Buchen::~T_Buchen() {
  if (_Buchen == this) _Buchen = nullptr;
}

void T_Buchen::erzeugeModell() {
  ini_ = std::make_unique<lx::IniDatei>(talpo_.arbeitsverzeichnis());
  nachbarn_ = lxq::umfeld::nachbarn(talpo_, [this](Steuerelement s) { fokusWunsch_ = s; });
  modell_ = std::make_unique<lx::Buchen>(talpo_.buecher(), *ini_, talpo_.rueckfrage(), *nachbarn_);
  modell_->setzeMandant([this] { return mandantFuerDrucke(talpo_); });
  fokusWunsch_.reset();
  arbeite([this] { modell_->FormCreate(); });
  JournalPlus->setFocus();
}

void T_Buchen::baue() {
  auto* inhalt = new QWidget;
  inhalt->setFixedSize(578, 291);
  QFont schrift(QStringLiteral("MS Sans Serif"));
  schrift.setPointSize(8);
  schrift.setStyleHint(QFont::SansSerif);
  inhalt->setFont(schrift);

  // Top bar.
  Panel1 = neu<QWidget>(inhalt, "Panel1", {0, 0, 578, 30});
  JournalPlus = neu<QPushButton>(Panel1, "JournalPlus", {4, 3, 64, 24}, QStringLiteral("ok|Buchungen in das Hauptbuch übertragen."));
  JournalPlus->setText(QStringLiteral("▼ &Dn"));
  JournalPlus->setFocusPolicy(Qt::StrongFocus);
  JournalPlus->setAutoDefault(false);
  JournalLoeschen = neu<QToolButton>(Panel1, "JournalLoeschen", {70, 3, 26, 24}, QStringLiteral("löschen|Aktuelle Buchungszeile löschen."));
  JournalLoeschen->setText(QStringLiteral("✖"));
  JournalLoeschen->setAutoRaise(true);
  JournalLoeschen->setFocusPolicy(Qt::NoFocus);
  JournalEinfuegen = neu<QPushButton>(Panel1, "JournalEinfuegen", {98, 3, 28, 24},
                                          QStringLiteral("einfügen|Neue Buchungszeile einfügen. Aktuelle Buchungszeile bleibt vorbereitet."));
  JournalEinfuegen->setText(QStringLiteral("⊕"));
  JournalEinfuegen->setFocusPolicy(Qt::ClickFocus);
  JournalMinus = neu<QPushButton>(Panel1, "JournalMinus", {128, 3, 64, 24},
                                      QStringLiteral("rückgängig|Im Journal zurückblättern und zugehörige Buchungen im Hauptbuch entfernen. Buchung bleibt im Journal vorbereitet. "));
  JournalMinus->setText(QStringLiteral("▲ &Up"));
  JournalMinus->setFocusPolicy(Qt::ClickFocus);
  BuchenVerboten = neu<QToolButton>(Panel1, "BuchenVerboten", {194, 3, 26, 24},
                                        QStringLiteral("Zusperren|Buchungsdaten bis Datum gemäß vorletzter Buchung schützen ! "));
  BuchenVerboten->setText(QStringLiteral("#"));
  BuchenVerboten->setAutoRaise(true);
  BuchenVerboten->setFocusPolicy(Qt::NoFocus);
  B_ust = neu<QPushButton>(Panel1, "B_ust", {222, 3, 40, 24},
                               QStringLiteral("Abschlußbuchungen der Umsatzsteuer auf Konto Zahllast bzw. Vorsteuerüberschuß"));
  B_ust->setText(QStringLiteral("UST"));
  B_ust->setFocusPolicy(Qt::ClickFocus);
  {
    QFont f = B_ust->font();
    f.setBold(true);
    B_ust->setFont(f);
    B_ust->setStyleSheet(QStringLiteral("color: #ffff00; background-color: #404040;"));
  }
  meldung = neu<QLineEdit>(Panel1, "meldung", {266, 4, 308, 22}, QStringLiteral("Meldungszeile"));
  meldung->setReadOnly(true);
  meldung->setFocusPolicy(Qt::ClickFocus);
  {
    QFont f = meldung->font();
    f.setBold(true);
    meldung->setFont(f);
  }

  // Booking area.
  ScrollBox = neu<QScrollArea>(inhalt, "ScrollBox", {0, 30, 578, 261}, QStringLiteral("2xClick wechselt Hauptbuchanzeige (Soll/Habe-Konto)"));
  ScrollBox->setFrameShape(QFrame::StyledPanel);
  auto* b = new QWidget;
  b->setObjectName(QStringLiteral("PanelBuchen"));
  b->setFixedSize(574, 257);
  ScrollBox->setWidget(b);
  b->installEventFilter(this);

  const int x0 = 4, xTyp = 88, xName = 106, xAlt = 330, xNeu = 410, xBudget = 490;
  beschriftung(b, QStringLiteral("SOLL"), {x0, 2, 60, 14});
  beschriftung(b, QStringLiteral("SALDO alt"), {xAlt, 2, 78, 14});
  beschriftung(b, QStringLiteral("SALDO neu"), {xNeu, 2, 78, 14});
  beschriftung(b, QStringLiteral("BUDGET"), {xBudget, 2, 80, 14});

  // SOLL account and amount.
  SollKnt = new Kontofeld(b);
  SollKnt->setObjectName(QStringLiteral("SollKnt"));
  SollKnt->setGeometry(x0, 16, 82, 22);
  lxq::setzeHinweis(SollKnt, QStringLiteral("|SOLL Konto empfängt Geld oder Güter (BLANK=Namenssuche)"));
  sollTyp = anzeige(b, "sollTyp", {xTyp, 16, 16, 22});
  sollName = anzeige(b, "sollName", {xName, 16, 380, 22}, QStringLiteral("|SOLL Konto Bezeichnung.  2xClick für Buchungstext Eintrag"));
  sollBudget = ziehAnzeige(b, "sollBudget", {xBudget, 16, 80, 22});
  KontoWechsel = knopf(b, "KontoWechsel", QStringLiteral("&T"), {x0, 40, 26, 22}, QStringLiteral("SOLL  und  HABEN wird vertauscht. (Alt+T) "));
  B_suche = knopf(b, "B_suche", QStringLiteral("&s"), {x0 + 27, 40, 26, 22},
                  QStringLiteral("Teilbegriffe in Kontonummer und Kontobezeichnung suchen (Alt+S oder BLANK)"));
  SucheKonto = knopf(b, "SucheKonto", QStringLiteral("&w"), {x0 + 54, 40, 26, 22}, QStringLiteral("Kontosuche fortsetzen (Alt+W)"));
  SollBetrag = neu<Ablagefeld>(b, "SollBetrag", {xName, 40, 110, 22},
                                   QStringLiteral("|SOLL Betrag (bei EA-Konto = Nettobetrag) wird dem SOLL-Konto gutgeschrieben (+)"));
  BetragPlus = knopf(b, "BetragPlus", QStringLiteral("&<"), {xName + 112, 40, 26, 22},
                     QStringLiteral("|Zuletzt gebuchten Betrag aus Hauptbuch einfügen (Alt+<)"));
  sollSaldo = ziehAnzeige(b, "sollSaldo", {xAlt, 40, 78, 22}, QStringLiteral("SOLL Saldo vor Buchung"));
  SollSaldo2 = ziehAnzeige(b, "SollSaldo2", {xNeu, 40, 78, 22}, QStringLiteral("SOLL Saldo nach Buchung"));
  sollbudgetP = anzeige(b, "sollbudgetP", {xBudget, 40, 62, 22}, QStringLiteral("Budgetabweichung in %"));
  sollbudgetP->setAlignment(Qt::AlignRight);
  beschriftung(b, QStringLiteral("%"), {xBudget + 66, 44, 12, 14});

  // HABEN account and amount.
  auto* habenLabel = beschriftung(b, QStringLiteral("&HABEN"), {x0, 66, 60, 14});
  HabenKnt = new Kontofeld(b);
  HabenKnt->setObjectName(QStringLiteral("HabenKnt"));
  HabenKnt->setGeometry(x0, 80, 82, 22);
  habenLabel->setBuddy(HabenKnt);
  lxq::setzeHinweis(HabenKnt, QStringLiteral("|HABEN Konto gibt Geld oder Güter (BLANK=Namenssuche)"));
  habenTyp = anzeige(b, "habenTyp", {xTyp, 80, 16, 22});
  habenName = anzeige(b, "habenName", {xName, 80, 380, 22}, QStringLiteral("|HABEN Konto Bezeichnung. 2xClick für Buchungstext Eintrag"));
  habenBudget = ziehAnzeige(b, "habenBudget", {xBudget, 80, 80, 22});
  HabenBetrag = neu<Ablagefeld>(b, "HabenBetrag", {xName, 104, 110, 22},
                                    QStringLiteral("|HABEN Betrag (bei EA-Konto = NETTO Betrag) wird dem HABEN Konto abgezogen (-)"));
  B_2ATS = knopf(b, "B_2ATS", QStringLiteral("*"), {xName + 112, 104, 22, 22}, QStringLiteral("EURO Umrechnung (MAL  EUROKURS)"));
  B_2EURO = knopf(b, "B_2EURO", QStringLiteral("/"), {xName + 136, 104, 22, 22}, QStringLiteral("EURO Umrechnung (DURCH  EUROKURS)"));
  Button1 = knopf(b, "Button1", QStringLiteral("="), {xName + 160, 104, 22, 22}, QStringLiteral("Alten Betrag einfügen."));
  habenSaldo = ziehAnzeige(b, "habenSaldo", {xAlt, 104, 78, 22}, QStringLiteral("HABEN Saldo vor Buchung"));
  HabenSaldo2 = ziehAnzeige(b, "HabenSaldo2", {xNeu, 104, 78, 22}, QStringLiteral("HABEN Saldo nach Buchung"));
  HabenBudgetP = anzeige(b, "HabenBudgetP", {xBudget, 104, 62, 22}, QStringLiteral("Budgetabweichung in %"));
  HabenBudgetP->setAlignment(Qt::AlignRight);
  beschriftung(b, QStringLiteral("%"), {xBudget + 66, 108, 12, 14});

  // VAT.
  beschriftung(b, QStringLiteral("UST:"), {x0, 134, 30, 14});
  UstKnt = anzeige(b, "UstKnt", {x0 + 28, 130, 54, 22});
  ustTyp = anzeige(b, "ustTyp", {xTyp, 130, 16, 22});
  ustName = ziehAnzeige(b, "ustName", {xName, 130, 110, 22});
  ustName->setAlignment(Qt::AlignLeft);
  UstP = anzeige(b, "UstP", {xName + 112, 130, 30, 22}, QStringLiteral("UST Satz in %"));
  UstP->setAlignment(Qt::AlignRight);
  beschriftung(b, QStringLiteral("%"), {xName + 144, 134, 12, 14});
  ustSoll = ziehAnzeige(b, "ustSoll", {xName + 156, 130, 66, 22});
  ustSaldo = ziehAnzeige(b, "ustSaldo", {xAlt, 130, 78, 22}, QStringLiteral("UST Saldo vor Buchung"));
  UstSaldo2 = ziehAnzeige(b, "UstSaldo2", {xNeu, 130, 78, 22}, QStringLiteral("UST Saldo nach Buchung"));
  UstHaben = ziehAnzeige(b, "UstHaben", {xBudget, 130, 80, 22});

  // Line data and the small buttons under them.
  Datum = neu<QLineEdit>(b, "Datum", {x0, 164, 80, 22}, QStringLiteral("Buchungsdatum (blau=OK, gelb=Rückdatierung)"));
  Anr = neu<QLineEdit>(b, "Anr", {x0 + 84, 164, 44, 22},
                           QStringLiteral("Bankauszugsnummer (grün=fortlaufende Nummer, blau=gleiche Nummer, gelb=?)"));
  Anr->setAlignment(Qt::AlignRight);
  L_beleg = neu<QLabel>(b, "L_beleg", {x0 + 134, 168, 34, 14},
                            QStringLiteral("Beleg anzeigen (muss unter .\\Belege\\BELEGNUMMER . JPG  .SXW  .SXC  .DOC  .XLS   oder  .TXT  abgelegt sein)"));
  L_beleg->setText(QStringLiteral("<u>Beleg</u>"));
  L_beleg->setCursor(Qt::PointingHandCursor);
  L_beleg->installEventFilter(this);
  Beleg = neu<QLineEdit>(b, "Beleg", {x0 + 168, 164, 70, 22}, QStringLiteral("Beleg (Nummer oder Text)"));
  SpeedButton1 = knopf(b, "SpeedButton1", QStringLiteral("…"), {x0 + 240, 164, 22, 22}, QStringLiteral("Belegnummer aus Dateiauswahl übernehmen."));
  Buchtext = neu<QComboBox>(b, "Buchtext", {x0 + 266, 164, 300, 22},
                                QStringLiteral("Buchungstext kann aus Vorlage gewählt werden. 2xClick bei Kontobezeichnung übernimmt Kontobezeichnung als Buchungstext."));
  Buchtext->setEditable(true);
  Buchtext->setInsertPolicy(QComboBox::NoInsert);
  Buchtext->lineEdit()->setMaxLength(50);
  Buchtext->setMaxVisibleItems(16);

  DatumMinus = knopf(b, "DatumMinus", QStringLiteral("-"), {x0, 188, 20, 18}, QStringLiteral("|Vortag"));
  DatumPlus = knopf(b, "DatumPlus", QStringLiteral("+"), {x0 + 22, 188, 20, 18}, QStringLiteral("|Nächster Tag"));
  AnrMinus = knopf(b, "AnrMinus", QStringLiteral("-"), {x0 + 84, 188, 20, 18}, QStringLiteral("|Anr-1"));
  AnrPlus = knopf(b, "AnrPlus", QStringLiteral("+"), {x0 + 106, 188, 20, 18}, QStringLiteral("|Nächste Anr"));
  B_BelegALT = knopf(b, "B_BelegALT", QStringLiteral("x"), {x0 + 168, 188, 20, 18}, QStringLiteral("|Beleg RÜCKGÄNGIG"));
  BelegMinus = knopf(b, "BelegMinus", QStringLiteral("-"), {x0 + 190, 188, 20, 18}, QStringLiteral("|Zuletzt gebuchter Beleg-TEXT"));
  BelegPlus = knopf(b, "BelegPlus", QStringLiteral("+"), {x0 + 212, 188, 20, 18}, QStringLiteral("|Letzte BelegNUMMER+1"));
  B_StoVorlage = neu<QPushButton>(b, "B_StoVorlage", {x0 + 266, 188, 148, 20},
                                      QStringLiteral("|Buchungstext als Vorlage in Datei \"Vorlage.txt\" speichern."));
  B_StoVorlage->setText(QStringLiteral("Vorlagentext speichern"));
  B_delVorlage = neu<QPushButton>(b, "B_delVorlage", {x0 + 418, 188, 148, 20},
                                      QStringLiteral("|Buchungstext aus Vorlagendatei \"Vorlage.txt\" löschen."));
  B_delVorlage->setText(QStringLiteral("Vorlagentext löschen"));
  for (QPushButton* k : {B_StoVorlage, B_delVorlage}) k->setFocusPolicy(Qt::NoFocus);

  beschriftung(b, QStringLiteral("Bnr"), {xAlt + 50, 226, 28, 14});
  Bnr = anzeige(b, "Bnr", {xNeu, 222, 78, 22}, QStringLiteral("Buchungsnummer"));
  Bnr->setEnabled(false);
  Bnr->setAlignment(Qt::AlignRight);
  Ok = anzeige(b, "Ok", {xBudget, 222, 30, 22},
               QStringLiteral("Buchungskennzeichen ( ~ vorbereitet, = gebucht, # gesichert ) .  Klick um Daten zu prüfen oder Buchungsschutz aufzuheben."));
  Ok->setAlignment(Qt::AlignCenter);
  ListBoxUst = neu<QListWidget>(b, "ListBoxUst", {0, 0, 10, 10});
  ListBoxUst->hide();

  // Tab order of the entry fields; everything else in the area is no tab stop.
  QWidget* reihe[] = {JournalPlus, SollKnt, HabenKnt, SollBetrag, HabenBetrag, Datum, Anr, Beleg, Buchtext};
  for (size_t i = 1; i < std::size(reihe); ++i) QWidget::setTabOrder(reihe[i - 1], reihe[i]);
  for (QWidget* w : reihe) w->installEventFilter(this);
  for (QWidget* w : {static_cast<QWidget*>(SollKnt), static_cast<QWidget*>(HabenKnt), static_cast<QWidget*>(Buchtext)})
    static_cast<QComboBox*>(w)->lineEdit()->installEventFilter(this);
  for (QWidget* w : {static_cast<QWidget*>(meldung), static_cast<QWidget*>(sollName), static_cast<QWidget*>(habenName)})
    w->installEventFilter(this);

  const auto fuelle = [this](QStandardItemModel& m) {
    m.removeRows(0, m.rowCount());
    for (int64_t i = 0; i < lxq::umfeld::kontenAnzahl(); ++i) {
      const lx::Konto k = lxq::umfeld::konto(i);
      QList<QStandardItem*> z;
      z << new QStandardItem(q(k.Knr)) << new QStandardItem(q(k.Typ))
        << new QStandardItem(k.UstP ? QString::number(*k.UstP) : QString()) << new QStandardItem(betragText(lx::wert(k.Saldo)))
        << new QStandardItem(q(k.Name));
      z[3]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      m.appendRow(z);
    }
  };
  SollKnt->fuelle = fuelle;
  HabenKnt->fuelle = fuelle;
  for (Kontofeld* k : {SollKnt, HabenKnt})
    connect(k, qOverload<int>(&QComboBox::activated), this, [this, k](int) { verlasse(k); });
  connect(Buchtext, qOverload<int>(&QComboBox::activated), this, [this](int) { uebernimm(Buchtext); });
  connect(Buchtext, &QComboBox::editTextChanged, this, [this](const QString& t) {
    setzeFarben(Buchtext, lx::buchtextFarbe(s(t)));  // BuchtextChange
  });
  SollBetrag->abgelegt = [this](const QString& t, bool hat) { abgelegt(SollBetrag, t, hat); };
  HabenBetrag->abgelegt = [this](const QString& t, bool hat) { abgelegt(HabenBetrag, t, hat); };
  SollBetrag->setAcceptDrops(true);
  HabenBetrag->setAcceptDrops(true);

  connect(JournalPlus, &QPushButton::clicked, this, &T_Buchen::JournalPlusClick);
  connect(JournalMinus, &QPushButton::clicked, this, &T_Buchen::JournalMinusClick);
  connect(JournalEinfuegen, &QPushButton::clicked, this, &T_Buchen::JournalEinfuegenClick);
  connect(JournalLoeschen, &QToolButton::clicked, this, &T_Buchen::JournalLoeschenClick);
  connect(DatumMinus, &QToolButton::clicked, this, &T_Buchen::DatumMinusClick);
  connect(DatumPlus, &QToolButton::clicked, this, &T_Buchen::DatumPlusClick);
  connect(AnrMinus, &QToolButton::clicked, this, &T_Buchen::AnrMinusClick);
  connect(AnrPlus, &QToolButton::clicked, this, &T_Buchen::AnrPlusClick);
  connect(BelegMinus, &QToolButton::clicked, this, &T_Buchen::BelegMinusClick);
  connect(BelegPlus, &QToolButton::clicked, this, &T_Buchen::BelegPlusClick);
  connect(B_BelegALT, &QToolButton::clicked, this, &T_Buchen::B_BelegALTClick);
  connect(SpeedButton1, &QToolButton::clicked, this, &T_Buchen::BelegDblClick);
  connect(B_StoVorlage, &QPushButton::clicked, this, &T_Buchen::B_StoVorlageClick);
  connect(B_delVorlage, &QPushButton::clicked, this, &T_Buchen::B_delVorlageClick);
  connect(BetragPlus, &QToolButton::clicked, this, &T_Buchen::BetragPlusClick);
  connect(B_2ATS, &QToolButton::clicked, this, &T_Buchen::B_2ATSClick);
  connect(B_2EURO, &QToolButton::clicked, this, &T_Buchen::B_2EUROClick);
  connect(Button1, &QToolButton::clicked, this, &T_Buchen::Button1Click);
  connect(B_suche, &QToolButton::clicked, this, &T_Buchen::B_sucheClick);
  connect(SucheKonto, &QToolButton::clicked, this, &T_Buchen::SucheKontoClick);
  connect(KontoWechsel, &QToolButton::clicked, this, &T_Buchen::KontoWechselClick);
  connect(B_ust, &QPushButton::clicked, this, &T_Buchen::B_ustClick);
  connect(BuchenVerboten, &QToolButton::clicked, this, &T_Buchen::BuchenVerbotenClick);
  Ok->installEventFilter(this);
  Ok->setCursor(Qt::PointingHandCursor);

  for (QLineEdit* e : {static_cast<QLineEdit*>(SollBetrag), static_cast<QLineEdit*>(HabenBetrag), Anr})
    e->setAlignment(Qt::AlignRight);
  setzeInhalt(inhalt);
  // The client area fits the content: 578 x 291 pixels inside the window's frame.
  const QMargins rand = contentsMargins();
  resize(578 + rand.left() + rand.right() + 4, 291 + rand.top() + rand.bottom() + 4);
}

// --- showing the model ---------------------------------------------------------------------

QWidget* T_Buchen::feld(Steuerelement s) const {
  switch (s) {
    case Steuerelement::JournalPlus: return JournalPlus;
    case Steuerelement::JournalEinfuegen: return JournalEinfuegen;
    case Steuerelement::SollKnt: return SollKnt;
    case Steuerelement::HabenKnt: return HabenKnt;
    case Steuerelement::SollBetrag: return SollBetrag;
    case Steuerelement::HabenBetrag: return HabenBetrag;
    case Steuerelement::Datum: return Datum;
    case Steuerelement::Anr: return Anr;
    case Steuerelement::Beleg: return Beleg;
    case Steuerelement::Buchtext: return Buchtext;
    case Steuerelement::Keines: break;
  }
  return nullptr;
}

Steuerelement T_Buchen::element(QObject* o) const {
  for (Steuerelement s : {Steuerelement::JournalPlus, Steuerelement::JournalEinfuegen, Steuerelement::SollKnt,
                          Steuerelement::HabenKnt, Steuerelement::SollBetrag, Steuerelement::HabenBetrag,
                          Steuerelement::Datum, Steuerelement::Anr, Steuerelement::Beleg, Steuerelement::Buchtext}) {
    QWidget* w = feld(s);
    if (o == w) return s;
    if (auto* c = qobject_cast<QComboBox*>(w); c && o == c->lineEdit()) return s;
  }
  return Steuerelement::Keines;
}

void T_Buchen::zeige() {
  const bool vorher = still_;
  still_ = true;
  const lx::JournalZeile& z = modell_->zeile();
  const lx::BuchenWerte& w = modell_->werte();
  lx::Kontenplan& plan = talpo_.buecher().kontenplan();
  const auto kontoZeigen = [&](const std::string& knr, Kontofeld* feld, QLineEdit* typ, QLineEdit* name,
                               QLineEdit* budget, QLineEdit* saldo) {
    const std::optional<lx::Konto> k = knr.empty() ? std::nullopt : plan.finde(knr);
    if (feld) {
      const QSignalBlocker sperre(feld);
      feld->setEditText(q(knr));
      if (!feld->hasFocus()) feld->lineEdit()->setCursorPosition(0);  // the number from its start
    }
    typ->setText(k ? q(k->Typ) : QString());
    name->setText(k ? q(k->Name) : QString());
    if (budget) budget->setText(k ? betragText(k->Budget) : QString());
    saldo->setText(k ? betragText(lx::wert(k->Saldo)) : QString());
    if (!feld) name->setCursorPosition(0);
  };
  kontoZeigen(z.SollKnt, SollKnt, sollTyp, sollName, sollBudget, sollSaldo);
  kontoZeigen(z.HabenKnt, HabenKnt, habenTyp, habenName, habenBudget, habenSaldo);
  kontoZeigen(z.UstKnt, nullptr, ustTyp, ustName, nullptr, ustSaldo);
  UstKnt->setText(q(z.UstKnt));
  SollBetrag->setText(q(lx::formatiere(z.SollBetrag, lx::BetragFormat::Einfach)));
  HabenBetrag->setText(q(lx::formatiere(z.HabenBetrag, lx::BetragFormat::Einfach)));
  SollSaldo2->setText(betragText(z.SollSaldo2));
  HabenSaldo2->setText(betragText(z.HabenSaldo2));
  UstSaldo2->setText(betragText(z.UstSaldo2));
  ustSoll->setText(betragText(z.UstSoll));
  UstHaben->setText(betragText(z.UstHaben));
  UstP->setText(z.UstP ? QString::number(*z.UstP) : QString());
  sollbudgetP->setText(q(w.sollbudgetP));
  HabenBudgetP->setText(q(w.HabenBudgetP));
  Datum->setText(q(lx::formatiere(z.Datum)));
  Anr->setText(z.Anr ? QString::number(*z.Anr) : QString());
  Beleg->setText(q(z.Beleg));
  {
    const QSignalBlocker sperre(Buchtext);
    Buchtext->clear();
    for (const std::string& v : w.vorlagen) Buchtext->addItem(q(v));
    Buchtext->setCurrentIndex(-1);
    Buchtext->setEditText(q(z.Buchtext));
  }
  Bnr->setText(z.Bnr ? QString::number(*z.Bnr) : QString());
  Ok->setText(q(z.Ok));

  meldung->setText(q(w.meldung));  // meldungChange: the colours follow the first character
  meldung->setCursorPosition(0);
  const lx::MeldungsFarben mf = lx::meldungsFarben(w.meldung);
  setzeFarben(meldung, mf.hintergrund, mf.schrift);
  setzeFarben(SollKnt, lx::Farbe::Aqua);
  setzeFarben(HabenKnt, lx::Farbe::Aqua);
  setzeFarben(SollBetrag, w.farbeSollBetrag);
  setzeFarben(HabenBetrag, w.farbeHabenBetrag);
  setzeFarben(Datum, w.farbeDatum);
  setzeFarben(Anr, w.farbeAnr);
  setzeFarben(Beleg, lx::Farbe::Aqua);
  setzeFarben(Buchtext, w.farbeBuchtext);
  still_ = vorher;
}

void T_Buchen::zeigeFokus() {
  if (!fokusWunsch_) return;
  QWidget* w = feld(*fokusWunsch_);
  fokusWunsch_.reset();
  if (!w || w->hasFocus()) return;
  // The model has checked what it needed: leaving the old field runs no exit now.
  const bool vorher = still_;
  still_ = true;
  w->setFocus(Qt::OtherFocusReason);
  still_ = vorher;
  betrete(w);
}

void T_Buchen::arbeite(const std::function<void()>& f, bool mitAusgang) {
  QWidget* fokus = QApplication::focusWidget();
  if (fokus && element(fokus) != Steuerelement::Keines) {
    QWidget* w = feld(element(fokus));
    if (mitAusgang) verlasse(w);
    else uebernimm(w);
  }
  ++arbeitet_;
  try {
    f();
  } catch (const lx::Fehler& e) {
    talpo_.rueckfrage().meldung(e.what());
  }
  --arbeitet_;
  zeige();
  zeigeFokus();
}

void T_Buchen::uebernimm(QWidget* w) {
  if (w == JournalPlus || w == JournalEinfuegen) return;  // buttons: no text for the line
  lx::JournalZeile& z = modell_->zeile();
  lx::Rueckfrage& r = talpo_.rueckfrage();
  const auto text = [&](QWidget* f) {
    if (auto* c = qobject_cast<QComboBox*>(f)) return c->currentText();
    return static_cast<QLineEdit*>(f)->text();
  };
  const std::string t = lx::trimme(s(text(w)));
  if (w == SollKnt) z.SollKnt = lx::schneide(lx::grossSchreiben(t), 10);
  else if (w == HabenKnt) z.HabenKnt = lx::schneide(lx::grossSchreiben(t), 10);
  else if (w == SollBetrag || w == HabenBetrag) {
    lx::BetragFeld& ziel = w == SollBetrag ? z.SollBetrag : z.HabenBetrag;
    if (t.empty()) {
      ziel.reset();
    } else if (auto b = lx::parseBetrag(t)) {
      ziel = b;
    } else {
      r.meldung("'" + t + "' ist kein gültiger Gleitkommawert");
      static_cast<QLineEdit*>(w)->setText(q(lx::formatiere(ziel, lx::BetragFormat::Einfach)));
    }
  } else if (w == Datum) {
    if (t.empty()) {
      z.Datum.reset();
    } else if (auto d = lx::parseDatum(t)) {
      z.Datum = *d;
    } else {
      r.meldung("'" + t + "' ist kein gültiges Datum");
      Datum->setText(q(lx::formatiere(z.Datum)));
    }
  } else if (w == Anr) {
    const auto n = lx::parseGanzzahl(t);
    if (t.empty()) {
      z.Anr.reset();
    } else if (n && *n >= INT16_MIN && *n <= INT16_MAX) {
      z.Anr = static_cast<int16_t>(*n);
    } else {
      r.meldung("'" + t + "' ist kein gültiger Integerwert");
      Anr->setText(z.Anr ? QString::number(*z.Anr) : QString());
    }
  } else if (w == Beleg) {
    z.Beleg = lx::schneide(s(Beleg->text()), 8);
  } else if (w == Buchtext) {
    z.Buchtext = lx::schneide(s(Buchtext->currentText()), 50);
  }
}

void T_Buchen::verlasse(QWidget* w) {
  uebernimm(w);
  ++arbeitet_;
  try {
    if (w == SollBetrag) modell_->SollBetragExit();
    else if (w == HabenBetrag) modell_->HabenBetragExit();
    else modell_->SollKntExit();
  } catch (const lx::Fehler& e) {
    talpo_.rueckfrage().meldung(e.what());
  }
  --arbeitet_;
  zeige();
}

void T_Buchen::betrete(QWidget* w) {
  const Steuerelement el = element(w);
  if (el != Steuerelement::Keines) modell_->setzeFokus(el);
  if (w == Datum) {
    // DatumEnter: the day part selected.
    QTimer::singleShot(0, Datum, [this] {
      const int punkt = Datum->text().indexOf(QLatin1Char('.'));
      Datum->setSelection(0, punkt < 0 ? Datum->text().size() : punkt);
    });
  } else {
    // Entering a field selects its text, so that typing replaces it.
    QLineEdit* e = qobject_cast<QComboBox*>(w) ? static_cast<QComboBox*>(w)->lineEdit() : qobject_cast<QLineEdit*>(w);
    if (e) QTimer::singleShot(0, e, [e] { e->selectAll(); });
  }
  if (w == SollBetrag || w == HabenBetrag) {
    modell_->SollBetragEnter();
  } else if (w == Buchtext) {
    const bool autoinsert = _init ? _init->autoinsert->isChecked() : lx::autoinsert(*ini_);
    lx::BuchtextEnter(*modell_, talpo_.buecher().kontenplan(), autoinsert);
    zeige();
    Buchtext->lineEdit()->selectAll();
    zeigeFokus();
  }
}

// --- events --------------------------------------------------------------------------------

bool T_Buchen::eventFilter(QObject* o, QEvent* e) {
  if (!modell_) return Kindfenster::eventFilter(o, e);
  const Steuerelement el = element(o);
  switch (e->type()) {
    case QEvent::FocusIn:
      if (o == meldung) {
        QTimer::singleShot(0, JournalPlus, [this] { JournalPlus->setFocus(); });
      } else if (el != Steuerelement::Keines && !still_ && feld(el) == o) {
        betrete(feld(el));
      }
      break;
    case QEvent::FocusOut: {
      const auto grund = static_cast<QFocusEvent*>(e)->reason();
      // An editable drop-down list reports the change of focus on its edit line.
      if (el != Steuerelement::Keines && !still_ && arbeitet_ == 0 && !feld(el)->hasFocus() &&
          grund != Qt::PopupFocusReason && grund != Qt::ActiveWindowFocusReason && el != Steuerelement::JournalPlus &&
          el != Steuerelement::JournalEinfuegen)
        verlasse(feld(el));
      break;
    }
    case QEvent::MouseButtonDblClick:
      if (o == sollName) sollNameDblClick();
      else if (o == habenName) habenNameDblClick();
      else if (o == Beleg) BelegDblClick();
      else if (o->objectName() == QLatin1String("PanelBuchen")) ScrollBoxDblClick();
      else break;
      return true;
    case QEvent::MouseButtonPress:
      if (o == L_beleg) {
        L_belegClick();
        return true;
      }
      if (o == Ok && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        OkClick();
        return true;
      }
      break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      if (el == Steuerelement::Keines) break;
      auto* k = static_cast<QKeyEvent*>(e);
      // Alt+D, U, T, S, W and < press their buttons wherever the focus is in the window.
      if (k->modifiers() & Qt::AltModifier) {
        const int taste = k->key();
        std::function<void()> aktion;
        if (taste == Qt::Key_D) aktion = [this] { JournalPlusClick(); };
        else if (taste == Qt::Key_U) aktion = [this] { JournalMinusClick(); };
        else if (taste == Qt::Key_T) aktion = [this] { KontoWechselClick(); };
        else if (taste == Qt::Key_S) aktion = [this] { B_sucheClick(); };
        else if (taste == Qt::Key_W) aktion = [this] { SucheKontoClick(); };
        else if (taste == Qt::Key_Less) aktion = [this] { BetragPlusClick(); };
        else if (taste == Qt::Key_H) aktion = [this] { HabenKnt->setFocus(Qt::ShortcutFocusReason); };
        if (!aktion) break;
        e->accept();
        if (e->type() == QEvent::KeyPress) aktion();
        return true;
      }
      if (e->type() != QEvent::KeyPress) break;
      if (SollKnt->offen() || HabenKnt->offen()) break;
      const int taste = k->key();
      const QString t = k->text();
      if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
        if (el == Steuerelement::Buchtext && Buchtext->view()->isVisible()) break;
        focusNextChild();
        return true;
      }
      if (t == QLatin1String(" ") && (el == Steuerelement::SollKnt || el == Steuerelement::HabenKnt)) {
        B_sucheClick();
        return true;
      }
      const bool plus = t == QLatin1String("+"), minus = t == QLatin1String("-");
      if (el == Steuerelement::Datum && (plus || minus)) {
        plus ? DatumPlusClick() : DatumMinusClick();
        return true;
      }
      if (el == Steuerelement::Anr && (plus || minus)) {
        plus ? AnrPlusClick() : AnrMinusClick();
        return true;
      }
      if (el == Steuerelement::Beleg && (plus || minus || t == QLatin1String("#"))) {
        if (plus) BelegPlusClick();
        else if (minus) BelegMinusClick();
        else L_belegClick();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return Kindfenster::eventFilter(o, e);
}

// --- handlers ------------------------------------------------------------------------------

void T_Buchen::JournalPlusClick() {
  arbeite([this] { modell_->JournalPlusClick(); }, true);
}
void T_Buchen::JournalMinusClick() {
  arbeite([this] { modell_->JournalMinusClick(); });
}
void T_Buchen::JournalEinfuegenClick() {
  arbeite([this] { modell_->JournalEinfuegenClick(true); });
}
void T_Buchen::JournalLoeschenClick() {
  arbeite([this] { modell_->JournalLoeschenClick(); });
}
void T_Buchen::DatumMinusClick() {
  arbeite([this] { modell_->DatumMinusClick(); });
}
void T_Buchen::DatumPlusClick() {
  arbeite([this] { modell_->DatumPlusClick(); });
}
void T_Buchen::AnrMinusClick() {
  arbeite([this] { modell_->AnrMinusClick(); });
}
void T_Buchen::AnrPlusClick() {
  arbeite([this] { modell_->AnrPlusClick(); });
}
// The document buttons only set the field's text; the line takes it when the field is left.
void T_Buchen::BelegMinusClick() {
  Beleg->setFocus();
  Beleg->setText(QString::number(modell_->werte().BelegNR));
}
void T_Buchen::BelegPlusClick() {
  Beleg->setFocus();
  Beleg->setText(QString::number(modell_->werte().BelegNR + 1));
}
void T_Buchen::B_BelegALTClick() { Beleg->setText(q(modell_->werte().BelegALT)); }

void T_Buchen::B_StoVorlageClick() {
  arbeite([this] {
    std::vector<std::string>& v = modell_->werte().vorlagen;
    lx::nimmVorlageAuf(v, modell_->zeile().Buchtext);
    modell_->setzeFokusWunsch(Steuerelement::Buchtext);
    lx::schreibeVorlagen(talpo_.arbeitsverzeichnis(), v);
  });
}

void T_Buchen::B_delVorlageClick() {
  arbeite([this] {
    std::vector<std::string>& v = modell_->werte().vorlagen;
    lx::entferneVorlage(v, lx::findeVorlage(v, modell_->zeile().Buchtext));
    modell_->setzeFokusWunsch(Steuerelement::Buchtext);
    lx::schreibeVorlagen(talpo_.arbeitsverzeichnis(), v);
  });
}

void T_Buchen::sollNameDblClick() {
  arbeite([this] { lx::kontonameAlsBuchtext(*modell_, talpo_.buecher().kontenplan(), false); });
}
void T_Buchen::habenNameDblClick() {
  arbeite([this] { lx::kontonameAlsBuchtext(*modell_, talpo_.buecher().kontenplan(), true); });
}

void T_Buchen::L_belegClick() { beleganzeige(Beleg->text()); }

void T_Buchen::beleganzeige(const QString& referenz) {
  lx::Rueckfrage& r = talpo_.rueckfrage();
  const lx::Belegsuche b = lx::sucheBeleg(talpo_.arbeitsverzeichnis(), s(referenz));
  if (b.leer) {
    r.meldung(lx::belegHinweisLeer());
    return;
  }
  // Only files inside the documents folder, opened by the desktop's program for them.
  for (const auto& datei : b.kandidaten)
    if (talpo_.schale().oeffne(QUrl::fromLocalFile(q(datei.string())))) return;
  if (!b.mitEndung) r.meldung(b.fehlmeldung);
}

void T_Buchen::BelegDblClick() {
  const QString ordner = q(lx::belegOrdner(talpo_.arbeitsverzeichnis()).string());
  const QString datei = dateiWahl ? dateiWahl(ordner)
                                  : QFileDialog::getOpenFileName(this, QString(), ordner, QString(), nullptr,
                                                                 QFileDialog::ReadOnly);
  if (!datei.isEmpty()) Beleg->setText(QFileInfo(datei).fileName());
  Beleg->setText(q(lx::belegAusDateiname(s(Beleg->text()))));
}

void T_Buchen::BetragPlusClick() {
  arbeite([this] {
    if (const auto h = lxq::umfeld::hauptbuchzeile()) lx::BetragPlusClick(*modell_, *h);
  });
}

void T_Buchen::abgelegt(Ablagefeld* ziel, const QString& text, bool hatText) {
  ziel->setFocus(Qt::OtherFocusReason);
  const QString wert = hatText ? text : SollBetrag->text();
  ziel->setText(q(lx::abgelegterBetrag(s(wert))));
}

void T_Buchen::B_2ATSClick() {
  arbeite([this] { lx::euroUmrechnung(*modell_, true, s(_init ? _init->EuroKurs->text() : QString::fromStdString(lx::euroKurs(*ini_)))); });
}
void T_Buchen::B_2EUROClick() {
  arbeite([this] { lx::euroUmrechnung(*modell_, false, s(_init ? _init->EuroKurs->text() : QString::fromStdString(lx::euroKurs(*ini_)))); });
}
void T_Buchen::Button1Click() {
  arbeite([this] { lx::Button1Click(*modell_); });
}

void T_Buchen::B_sucheClick() {
  arbeite([this] { lx::beginneKontosuche(*suche_, talpo_.rueckfrage()); });
  sucheWeiter(true);
}

void T_Buchen::SucheKontoClick() { sucheWeiter(false); }

void T_Buchen::sucheWeiter(bool neu) {
  arbeite([&] {
    namespace u = lxq::umfeld;
    const int64_t n = u::kontenAnzahl();
    const lx::Kontotreffer t =
        lx::sucheKonto(*suche_, n, u::konto, neu ? n : u::aktuelleKontozeile(), talpo_.rueckfrage());
    if (n > 0) u::geheZuKonto(talpo_, t.zeile);
    u::journalSuche(q(suche_->begriff), !t.gefunden);
    if (n > 0) lx::uebernimmKonto(*modell_, u::konto(t.zeile).Knr);
  });
}

void T_Buchen::KontoWechselClick() {
  arbeite([this] { lx::KontoWechselClick(*modell_); });
}

void T_Buchen::ScrollBoxDblClick() { lxq::umfeld::wechsleHauptbuch(modell_->zeile().SollKnt, modell_->zeile().HabenKnt); }

// The VAT closing: the return goes to the printer, or without one into a PDF file beside the
// books; the journal shows the inserted closing lines.
void T_Buchen::B_ustClick() {
  arbeite([this] {
    modell_->B_ustClick([this](const lx::Berichtsseite& seite) {
      lxq::drucke(seite, talpo_.arbeitsverzeichnis(), talpo_.rueckfrage());
    });
  });
}

void T_Buchen::BuchenVerbotenClick() {
  arbeite([this] { modell_->BuchenVerbotenClick(); });
}

// A click on Ok: the line is posted first when the journal window shows it in another state,
// then journal and ledger are checked and the protection password asked.
void T_Buchen::OkClick() {
  arbeite([this] { modell_->OkClick(lxq::umfeld::journalOk()); });
}

void T_Buchen::FormDeactivate() {
  if (!modell_) return;
  arbeite([this] { modell_->FormDeactivate(); });
}

void T_Buchen::programmende() {
  if (!modell_) return;
  QWidget* fokus = QApplication::focusWidget();
  if (fokus && element(fokus) != Steuerelement::Keines) uebernimm(feld(element(fokus)));
  modell_->FormDestroy();
}
