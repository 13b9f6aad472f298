/*
 * Builds the help window: a contents tree made from the h2 and h3 headings of the loaded file, a
 * text browser with history, and a search that marks every match and steps through them. Each tree
 * item stores its heading's anchor and block number, which clicking, scrolling and zeige use to
 * link tree and text. A widget's help context is a dynamic property looked up along its parents,
 * and an application-wide event filter turns F1 into a call with the focused widget. lxq::Hilfe
 * creates the window on first use and lends it to an open modal dialog until that dialog hides.
 */
#include "app/lxhilfefenster.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/dokumente.h"
#include "app/lxhilfen.h"

namespace {

constexpr const char* kEigenschaft = "hilfekontext";

// The anchor of a heading block: the name its text carries (an id of the heading or an
// <a name> inside it).
QString ankerVon(const QTextBlock& b) {
  // Returns the first anchor name among the block's fragments; a heading without one yields an
  // empty string and is left out of the contents.
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QStringList namen = it.fragment().charFormat().anchorNames();
    if (!namen.isEmpty()) return namen.front();
  }
  return {};
}

}  // namespace

T_Hilfe::T_Hilfe(QWidget* eltern) : QWidget(eltern, Qt::Window) {
  setObjectName(QStringLiteral("_Hilfe"));
  setWindowTitle(QStringLiteral("Talpo – Hilfe"));
  if (eltern) setWindowIcon(eltern->windowIcon());

  inhalt_ = new QTreeWidget;
  inhalt_->setObjectName(QStringLiteral("Inhalt"));
  inhalt_->setHeaderLabel(QStringLiteral("Inhalt"));
  inhalt_->header()->setStretchLastSection(true);
  inhalt_->setRootIsDecorated(true);
  lxq::setzeHinweis(inhalt_, QStringLiteral("Inhalt|Ein Klick auf ein Thema zeigt seinen Abschnitt."));

  browser_ = new QTextBrowser;
  browser_->setObjectName(QStringLiteral("Hilfetext"));
  browser_->setOpenExternalLinks(true);

  suchfeld_ = new QLineEdit;
  suchfeld_->setObjectName(QStringLiteral("Suche"));
  suchfeld_->setPlaceholderText(QStringLiteral("Wort suchen …"));
  suchfeld_->setClearButtonEnabled(true);
  lxq::setzeHinweis(suchfeld_, QStringLiteral("Suchen|Wort eingeben; Eingabetaste springt zur nächsten Stelle."));
  auto* weiter = new QPushButton(QStringLiteral("&Weitersuchen"));
  weiter->setObjectName(QStringLiteral("Weitersuchen"));
  ergebnis_ = new QLabel;
  ergebnis_->setObjectName(QStringLiteral("Suchergebnis"));
  ergebnis_->setMinimumWidth(ergebnis_->fontMetrics().horizontalAdvance(QStringLiteral("„xxxxxxxxxx“ nicht gefunden")));
  auto* zurueck = new QPushButton(QStringLiteral("◀ &Zurück"));
  zurueck->setObjectName(QStringLiteral("Zurueck"));
  auto* vor = new QPushButton(QStringLiteral("&Vor ▶"));
  vor->setObjectName(QStringLiteral("Vor"));
  auto* anfang = new QPushButton(QStringLiteral("&Inhalt"));
  anfang->setObjectName(QStringLiteral("Anfang"));
  zurueck->setEnabled(false);
  vor->setEnabled(false);

  auto* leiste = new QHBoxLayout;
  leiste->addWidget(zurueck);
  leiste->addWidget(vor);
  leiste->addWidget(anfang);
  leiste->addSpacing(16);
  auto* suchen = new QLabel(QStringLiteral("&Suchen:"));
  suchen->setBuddy(suchfeld_);
  leiste->addWidget(suchen);
  leiste->addWidget(suchfeld_, 1);
  leiste->addWidget(weiter);
  leiste->addWidget(ergebnis_);

  auto* rechts = new QWidget;
  auto* rechtsLayout = new QVBoxLayout(rechts);
  rechtsLayout->setContentsMargins(0, 0, 0, 0);
  rechtsLayout->addLayout(leiste);
  rechtsLayout->addWidget(browser_, 1);

  auto* teiler = new QSplitter(Qt::Horizontal);
  teiler->addWidget(inhalt_);
  teiler->addWidget(rechts);
  teiler->setStretchFactor(0, 0);
  teiler->setStretchFactor(1, 1);
  teiler->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(teiler);

  connect(inhalt_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* e) {
    const QString anker = e->data(0, Qt::UserRole).toString();
    if (!anker.isEmpty()) browser_->scrollToAnchor(anker);
  });
  // Enter or a double click on an item runs the same scrolling as a click, because the activation
  // is forwarded as a click signal.
  connect(inhalt_, &QTreeWidget::itemActivated, inhalt_, &QTreeWidget::itemClicked);
  connect(suchfeld_, &QLineEdit::returnPressed, this, [this] { suche(suchfeld_->text()); });
  connect(weiter, &QPushButton::clicked, this, [this] { suche(suchfeld_->text()); });
  connect(suchfeld_, &QLineEdit::textEdited, this, [this](const QString& t) {
    // A new word is looked for from the top.
    QTextCursor c = browser_->textCursor();
    c.movePosition(QTextCursor::Start);
    browser_->setTextCursor(c);
    suche(t);
  });
  connect(zurueck, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(vor, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(anfang, &QPushButton::clicked, this, [this] { zeige(0); });
  connect(browser_, &QTextBrowser::backwardAvailable, zurueck, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, vor, &QWidget::setEnabled);
  // Every scroll, whether by the user, a search or an anchor jump, updates the marked contents
  // entry.
  connect(browser_->verticalScrollBar(), &QScrollBar::valueChanged, this, &T_Hilfe::folgeInhalt);

  QSize groesse(1000, 720);
  // Caps the start size at nine tenths of the available primary screen; e.g. a 1024x768 area gives
  // 922x691 (rounded) instead of 1000x720.
  if (const QScreen* bildschirm = QApplication::primaryScreen())
    groesse = groesse.boundedTo(bildschirm->availableGeometry().size() * 9 / 10);
  resize(groesse);
  teiler->setSizes({groesse.width() * 3 / 10, groesse.width() * 7 / 10});
}

void T_Hilfe::lade(const std::filesystem::path& datei) {
  // Loading the same file again is skipped, so the reader keeps place and history; a new file
  // starts with empty history and a rebuilt tree.
  if (datei == datei_) return;
  datei_ = datei;
  browser_->setSource(QUrl::fromLocalFile(lxq::q(datei.string())));
  browser_->clearHistory();
  baueInhalt();
}

// The table of contents from the headings of the help file: h2 at the top level, h3 below.
void T_Hilfe::baueInhalt() {
  inhalt_->clear();
  QTreeWidgetItem* oben = nullptr;
  // An h3 before any h2 becomes a top-level item, and later h3 items hang under the last h2;
  // UserRole holds the anchor and UserRole+1 the block number that folgeInhalt compares.
  for (QTextBlock b = browser_->document()->begin(); b.isValid(); b = b.next()) {
    const int ebene = b.blockFormat().headingLevel();
    if (ebene < 2 || ebene > 3) continue;
    const QString anker = ankerVon(b);
    if (anker.isEmpty()) continue;
    QTreeWidgetItem* e = ebene == 2 || !oben ? new QTreeWidgetItem(inhalt_) : new QTreeWidgetItem(oben);
    if (ebene == 2) oben = e;
    e->setText(0, b.text().simplified());
    e->setToolTip(0, e->text(0));
    e->setData(0, Qt::UserRole, anker);
    e->setData(0, Qt::UserRole + 1, b.blockNumber());
  }
}

// The table of contents marks the section at the top of the text.
void T_Hilfe::folgeInhalt() {
  // The block under a point just inside the viewport's top-left corner is the one at the top of
  // the visible text.
  const QTextBlock oben = browser_->cursorForPosition(QPoint(4, 4)).block();
  QTreeWidgetItem* gefunden = nullptr;
  for (QTreeWidgetItemIterator it(inhalt_); *it; ++it) {
    // Tree order follows document order, so the last heading not below the top block is the
    // current section; e.g. headings at blocks 3, 10 and 25 with top block 12 select the one at
    // 10.
    if ((*it)->data(0, Qt::UserRole + 1).toInt() > oben.blockNumber()) break;
    gefunden = *it;
  }
  if (gefunden && gefunden != inhalt_->currentItem()) {
    const QSignalBlocker still(inhalt_);
    inhalt_->setCurrentItem(gefunden);
    inhalt_->scrollToItem(gefunden);
  }
}

void T_Hilfe::zeige(int kontext) {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  const QString anker = lxq::q(lx::hilfeanker(kontext));
  // An unknown context shows the contents.
  bool bekannt = false;
  // A context counts as known only when some tree item carries its anchor, so an anchor missing
  // from the loaded file falls back to the top.
  for (QTreeWidgetItemIterator it(inhalt_); *it && !bekannt; ++it)
    bekannt = (*it)->data(0, Qt::UserRole).toString() == anker;
  if (kontext == 0 || !bekannt) {
    browser_->verticalScrollBar()->setValue(0);
    folgeInhalt();
  } else {
    browser_->scrollToAnchor(anker);
  }
}

// Marks every occurrence of the trimmed word and selects the next one, returning the count; an
// empty word clears the marks and the message and returns 0.
int T_Hilfe::suche(const QString& wort) {
  QList<QTextEdit::ExtraSelection> markiert;
  const QString w = wort.trimmed();
  if (w.isEmpty()) {
    browser_->setExtraSelections(markiert);
    ergebnis_->clear();
    return 0;
  }
  QTextDocument* doc = browser_->document();
  QTextCharFormat gelb;
  gelb.setBackground(QColor(255, 230, 80));
  // Each find starts after the previous match, with find's default flags, so the search ignores
  // case.
  for (QTextCursor c = doc->find(w, 0); !c.isNull(); c = doc->find(w, c)) markiert.append({c, gelb});
  browser_->setExtraSelections(markiert);
  if (markiert.isEmpty()) {
    ergebnis_->setText(QStringLiteral("„%1“ nicht gefunden").arg(w));
    return 0;
  }
  // The next place after the cursor, the first one after the last.
  const int ab = browser_->textCursor().selectionEnd();
  // e.g. matches starting at 5, 40 and 90, with the match 40–45 selected, give ab 45 and nr 2,
  // shown as "Stelle 3 von 3"; with ab past 90, nr wraps to 0.
  int nr = 0;
  while (nr < markiert.size() && markiert[nr].cursor.selectionStart() < ab) ++nr;
  if (nr == markiert.size()) nr = 0;
  browser_->setTextCursor(markiert[nr].cursor);
  // The place in the upper third of the text, where the eye looks first.
  QScrollBar* leiste = browser_->verticalScrollBar();
  // Scrolls by the cursor's distance from a third of the viewport height; e.g. a cursor top at 500
  // in a 600-pixel viewport scrolls 300 further.
  leiste->setValue(leiste->value() + browser_->cursorRect().top() - browser_->viewport()->height() / 3);
  ergebnis_->setText(QStringLiteral("Stelle %1 von %2").arg(nr + 1).arg(markiert.size()));
  return static_cast<int>(markiert.size());
}

namespace lxq {

int hilfekontext(const QWidget* w, int vorgabe) {
  // The nearest widget with the property wins, so a dialog's context covers its children unless a
  // child sets its own; vorgabe is used only when no ancestor has one.
  for (; w; w = w->parentWidget()) {
    const QVariant k = w->property(kEigenschaft);
    if (k.isValid()) return k.toInt();
  }
  return vorgabe;
}

void setzeHilfekontext(QWidget* w, int kontext) { w->setProperty(kEigenschaft, kontext); }

namespace {

class Hilfetaste : public QObject {
 public:
  Hilfetaste(QObject* besitzer, std::function<void(QWidget*)> zeige) : QObject(besitzer), zeige_(std::move(zeige)) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* taste = static_cast<QKeyEvent*>(e);
    // Only a plain F1 is taken; with any modifier the key passes on.
    if (taste->key() != Qt::Key_F1 || taste->modifiers() != Qt::NoModifier) return false;
    // The key reaches the window first and then the focused widget; the widget decides.
    auto* ziel = qobject_cast<QWidget*>(o);
    if (!ziel || qobject_cast<T_Hilfe*>(ziel->window())) return false;
    zeige_(ziel);
    return true;
  }

 private:
  std::function<void(QWidget*)> zeige_;
};

// Gives the help window back to its owner when the modal dialog that held it closes.
class Rueckgabe : public QObject {
 public:
  Rueckgabe(QWidget* dialog, T_Hilfe* fenster, QWidget* eltern)
      : QObject(dialog), fenster_(fenster), eltern_(eltern) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // setParent hides the window, so it is shown again only if it was visible, with its geometry
    // kept; the filter then deletes itself.
    if (e->type() == QEvent::Hide && fenster_) {
      const bool sichtbar = fenster_->isVisible();
      const QRect lage = fenster_->geometry();
      fenster_->setParent(eltern_, Qt::Window);
      fenster_->setGeometry(lage);
      if (sichtbar) fenster_->show();
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<T_Hilfe> fenster_;
  QWidget* eltern_;
};

}  // namespace

void installiereHilfetaste(QObject* besitzer, std::function<void(QWidget*)> zeige) {
  qApp->installEventFilter(new Hilfetaste(besitzer, std::move(zeige)));
}

Hilfe::Hilfe(std::filesystem::path verzeichnis, lx::Rueckfrage& r, QWidget* eltern)
    : programmverzeichnis(std::move(verzeichnis)), r_(r), eltern_(eltern) {}

// QPointer yields null when the window is already gone, and deleting null does nothing.
Hilfe::~Hilfe() { delete fenster_.data(); }

bool Hilfe::zeige(int kontext) {
  const lx::Dokument datei = lx::hilfedatei(programmverzeichnis);
  // A missing help file is reported with the document's own message, and no window is created.
  if (!QFileInfo(q(datei.ziel)).isFile()) {
    r_.meldung(datei.fehlmeldung);
    return false;
  }
  if (!fenster_) fenster_ = new T_Hilfe(eltern_);
  QWidget* modal = QApplication::activeModalWidget();
  // While a modal dialog is open, windows outside it get no input, so the help window moves under
  // the dialog once, and a Rueckgabe on the dialog hands it back to eltern_.
  if (modal && fenster_->parentWidget() != modal && !modal->isAncestorOf(fenster_)) {
    const QRect lage = fenster_->geometry();
    fenster_->setParent(modal, Qt::Window);
    fenster_->setGeometry(lage);
    modal->installEventFilter(new Rueckgabe(modal, fenster_, eltern_));
  }
  fenster_->lade(datei.ziel);
  fenster_->zeige(kontext);
  return true;
}

}  // namespace lxq
