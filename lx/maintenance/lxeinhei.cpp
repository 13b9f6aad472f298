/*
 * Builds and drives the currency conversion window. The constructor places fixed-position widgets,
 * connects the currency field and the start button, and records the instance in the global
 * _einheit. Each time the window is shown, the fields are filled with the currency text, rate and
 * direction from the working directory's settings file. Each hide, and each start of the
 * conversion, writes them back, but only when the currency and the rate pass their checks.
 * Button1Click hands the shown values to lx::rechneUm, keeps any directory it returns in neu_ and
 * then accepts the window, so the caller can start the program there.
 */
#include "maintenance/lxeinhei.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/lxhilfefenster.h"
#include "app/lxhilfen.h"
#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "maintenance/waehrung.h"

using lxq::q;
using lxq::s;
namespace fs = std::filesystem;

// Points at the window while it exists. The destructor clears it only when it still points at the
// instance being destroyed, and waehrungsumrechnung creates a window only while it is null.
T_einheit* _einheit = nullptr;

namespace {
// Places a label at (x, y) and sizes it to its text. The parent widget owns the label, so callers
// may drop the returned pointer.
QLabel* beschriftung(QWidget* eltern, const QString& text, int x, int y) {
  auto* l = new QLabel(text, eltern);
  l->move(x, y);
  l->adjustSize();
  return l;
}
}  // namespace

T_einheit::T_einheit(fs::path arbeitsverzeichnis, std::function<lx::Buecher&()> buecher, lx::Rueckfrage& r,
                     QWidget* eltern)
    : QDialog(eltern), verzeichnis_(std::move(arbeitsverzeichnis)), buecher_(std::move(buecher)), r_(r) {
  // The global is set first, so it already refers to this window while the widgets below are
  // built. The window starts hidden and is later shown by exec.
  _einheit = this;
  setObjectName(QStringLiteral("_einheit"));
  setWindowTitle(QStringLiteral("Währungsumrechnung"));
  lxq::setzeHilfekontext(this, kHilfekontext);
  // The fixed size matches the absolute geometries below, since no layout would move the widgets
  // on a resize.
  setFixedSize(503, 245);

  beschriftung(this, QStringLiteral("Neue Währung (Verzeichnis) :"), 8, 12);
  einheit = new QLineEdit(this);
  einheit->setObjectName(QStringLiteral("einheit"));
  einheit->setGeometry(200, 8, 120, 22);
  QLabel* hinweis = beschriftung(this, QStringLiteral("(mindesten ein Zeichen, keine Sonderzeichen)"), 200, 32);
  QFont klein = hinweis->font();
  // The hint and the memo use 85 % of the label font's size; for example, 10 pt becomes 8.5 pt.
  klein.setPointSizeF(klein.pointSizeF() * 0.85);
  hinweis->setFont(klein);
  hinweis->adjustSize();

  beschriftung(this, QStringLiteral("Neues Verzeichnis :"), 8, 54);
  pfadneu = new QLineEdit(this);
  pfadneu->setObjectName(QStringLiteral("pfadneu"));
  pfadneu->setGeometry(200, 50, 295, 22);
  // Only shows the target directory that einheitChange derives; the user cannot edit it.
  pfadneu->setEnabled(false);

  beschriftung(this, QStringLiteral("Beträge  "), 8, 88);
  mal = new QRadioButton(QStringLiteral("multiplizieren mit"), this);
  mal->setObjectName(QStringLiteral("mal"));
  mal->move(70, 78);
  division = new QRadioButton(QStringLiteral("dividieren durch"), this);
  division->setObjectName(QStringLiteral("division"));
  division->move(70, 98);
  kurs = new QLineEdit(this);
  kurs->setObjectName(QStringLiteral("kurs"));
  kurs->setGeometry(220, 86, 90, 22);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(8, 122, 487, 80);
  Memo1->setFont(klein);
  // One paragraph: the field breaks it into its four lines at this width.
  Memo1->setPlainText(QStringLiteral(
      "Die Daten im neuen Verzeichnis können ausgedruckt werden und mit den Daten darf auch ein "
      "neuer Mandat (neues Buchungsjahr) erstellt werden. Die neu erstellte Buchhaltung soll aber "
      "nicht für weitere Buchungen benützt werden, da Rundungsfehler durch die "
      "Währungsumrechnung entstanden sind."));
  Memo1->setEnabled(false);

  Button1 = new QPushButton(QStringLiteral("Umrechnung starten"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(8, 210, 160, 28);
  ok1 = new QCheckBox(QStringLiteral("Daten erfolgreich kopiert"), this);
  ok1->setObjectName(QStringLiteral("ok1"));
  ok1->move(190, 206);
  // Both boxes are progress marks that only the step callback in Button1Click sets.
  ok1->setEnabled(false);
  ok2 = new QCheckBox(QStringLiteral("Währungsumrechnung erfolgreich"), this);
  ok2->setObjectName(QStringLiteral("ok2"));
  ok2->move(190, 224);
  ok2->setEnabled(false);

  // Every keystroke refreshes the target path, while the EURO default applies only when editing
  // ends.
  connect(einheit, &QLineEdit::textChanged, this, &T_einheit::einheitChange);
  connect(einheit, &QLineEdit::editingFinished, this, &T_einheit::einheitExit);
  connect(Button1, &QPushButton::clicked, this, &T_einheit::Button1Click);
  hide();
}

T_einheit::~T_einheit() {
  if (_einheit == this) _einheit = nullptr;
}

// The settings come once each time the window is shown, not at every return of the focus. The
// warning about lines that are not secured comes from the menu entry, before the window opens.
void T_einheit::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormActivate();
}

void T_einheit::hideEvent(QHideEvent* e) {
  FormDeactivate();
  QDialog::hideEvent(e);
}

void T_einheit::FormActivate() {
  // A former result is dropped, so neuesVerzeichnis names a directory only after a conversion
  // during this showing.
  neu_.reset();
  try {
    const lx::IniDatei ini(verzeichnis_);
    einheit->setText(q(lx::waehrungstext(ini)));
    kurs->setText(q(lx::kurs(ini)));
    const bool m = lx::multiplikation(ini);
    mal->setChecked(m);
    division->setChecked(!m);
  } catch (const lx::Fehler& f) {
    // When the settings cannot be read, the error is reported and the fields keep their previous
    // texts.
    r_.meldung(f.what());
  }
  // Recomputed here so the target path follows the loaded currency, and is set even when reading
  // the settings failed.
  einheitChange();
}

void T_einheit::FormDeactivate() {
  // Only values that can serve a conversion are kept; "Umrechnung starten" says what is wrong.
  lx::IniDatei ini(verzeichnis_);
  const lx::Umrechnung u{s(einheit->text()), mal->isChecked(), s(kurs->text())};
  try {
    lx::pruefeEinheit(u.einheit);
    lx::leseKurs(u.kurs);
  } catch (const lx::Fehler&) {
    // An invalid currency or rate means nothing is written and nothing is reported here.
    return;
  }
  try {
    lx::merkeUmrechnung(ini, u);
  } catch (const lx::Fehler& f) {
    // Write failures, unlike invalid values, are reported.
    r_.meldung(f.what());
  }
}

// Derived from the working directory and the currency text exactly as typed, including empty or
// invalid texts.
void T_einheit::einheitChange() { pfadneu->setText(q(lx::neuesVerzeichnisText(verzeichnis_, s(einheit->text())))); }

void T_einheit::einheitExit() {
  // An emptied field falls back to EURO, and the resulting textChanged carries that into the
  // target path.
  if (einheit->text().isEmpty()) einheit->setText(QStringLiteral("EURO"));
}

void T_einheit::Button1Click() {
  // Both marks are cleared first, so a run that fails shows only the steps it reached.
  ok1->setChecked(false);
  ok2->setChecked(false);
  FormDeactivate();  // the copy carries the values the window shows
  try {
    const lx::Umrechnung u{s(einheit->text()), mal->isChecked(), s(kurs->text())};
    // The table password comes from the working directory's settings file. The callback ticks ok1
    // for step 1 and ok2 for any other step, and repaint draws the tick at once while the
    // conversion is still running in this call.
    neu_ = lx::rechneUm(verzeichnis_, lx::tabellenpasswort(lx::IniDatei(verzeichnis_)), u, r_, [this](int schritt) {
      (schritt == 1 ? ok1 : ok2)->setChecked(true);
      repaint();
    });
  } catch (const lx::Fehler& f) {
    r_.meldung(f.what());
    return;
  }
  // Without a returned directory the method ends without a message and leaves the window open.
  if (!neu_) return;
  r_.meldung("Buchhaltung mit neuer Währung wird nun gestartet und aktuelle LX beendet.");
  // accept ends exec in waehrungsumrechnung, which then reads neuesVerzeichnis and starts the
  // program there.
  accept();
}
