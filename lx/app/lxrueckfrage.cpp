#include "app/lxrueckfrage.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/lxhilfen.h"

namespace lxq {
namespace {
QString titel() { return QApplication::applicationName(); }
}  // namespace

void QtRueckfrage::meldung(std::string_view text) {
  QMessageBox box(QMessageBox::Information, titel(), q(text), QMessageBox::Ok, eltern_);
  // A message of several items keeps one line per item: the box wraps at half the screen's
  // width, so its text gets the width of its longest line.
  if (text.find('\n') != std::string_view::npos) {
    if (auto* zeilen = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      int breite = 0;
      for (const QString& z : q(text).split(QLatin1Char('\n')))
        breite = std::max(breite, zeilen->fontMetrics().horizontalAdvance(z));
      zeilen->setMinimumWidth(breite + 4);
    }
  }
  box.exec();
}

bool QtRueckfrage::frage(lx::Frage, std::string_view text) {
  return QMessageBox::question(eltern_, titel(), q(text), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
         QMessageBox::Yes;
}

lx::Antwort QtRueckfrage::frageMitAbbruch(lx::Frage, std::string_view text) {
  switch (QMessageBox::question(eltern_, titel(), q(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                QMessageBox::Yes)) {
    case QMessageBox::Yes:
      return lx::Antwort::Ja;
    case QMessageBox::No:
      return lx::Antwort::Nein;
    default:
      return lx::Antwort::Abbrechen;
  }
}

// Only Yes and No are shown; Esc and the close box press a hidden third button, so that closing
// the box is told apart from No.
lx::Antwort QtRueckfrage::frageJaNein(lx::Frage, std::string_view text) {
  QMessageBox box(QMessageBox::Question, titel(), q(text), QMessageBox::Yes | QMessageBox::No, eltern_);
  box.setDefaultButton(QMessageBox::Yes);
  QAbstractButton* weg = box.addButton(QMessageBox::Cancel);
  weg->hide();
  box.setEscapeButton(weg);
  box.exec();
  if (box.clickedButton() == box.button(QMessageBox::Yes)) return lx::Antwort::Ja;
  if (box.clickedButton() == box.button(QMessageBox::No)) return lx::Antwort::Nein;
  return lx::Antwort::Abbrechen;
}

std::optional<std::string> QtRueckfrage::eingabe(lx::Eingabe, std::string_view t, std::string_view prompt,
                                                 std::string_view vorgabe) {
  bool ok = false;
  const QString text = QInputDialog::getText(eltern_, q(t), q(prompt), QLineEdit::Normal, q(vorgabe), &ok);
  if (!ok) return std::nullopt;
  return s(text);
}

std::optional<std::string> QtRueckfrage::passwort(lx::Eingabe, std::string_view t, std::string_view prompt) {
  bool ok = false;
  const QString text = QInputDialog::getText(eltern_, q(t), q(prompt), QLineEdit::Password, QString(), &ok);
  if (!ok) return std::nullopt;
  return s(text);
}

}  // namespace lxq
