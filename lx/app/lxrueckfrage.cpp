#include "app/lxrueckfrage.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "app/lxhilfen.h"

namespace lxq {
namespace {
QString titel() { return QApplication::applicationName(); }
}  // namespace

void QtRueckfrage::meldung(std::string_view text) { QMessageBox::information(eltern_, titel(), q(text)); }

bool QtRueckfrage::frage(std::string_view text) {
  return QMessageBox::question(eltern_, titel(), q(text), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
         QMessageBox::Yes;
}

lx::Antwort QtRueckfrage::frageMitAbbruch(std::string_view text) {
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

std::optional<std::string> QtRueckfrage::eingabe(std::string_view t, std::string_view prompt,
                                                 std::string_view vorgabe) {
  bool ok = false;
  const QString text = QInputDialog::getText(eltern_, q(t), q(prompt), QLineEdit::Normal, q(vorgabe), &ok);
  if (!ok) return std::nullopt;
  return s(text);
}

std::optional<std::string> QtRueckfrage::passwort(std::string_view t, std::string_view prompt) {
  bool ok = false;
  const QString text = QInputDialog::getText(eltern_, q(t), q(prompt), QLineEdit::Password, QString(), &ok);
  if (!ok) return std::nullopt;
  return s(text);
}

}  // namespace lxq
