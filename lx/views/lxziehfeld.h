// A read-only field whose text is dragged away when pressed and moved (the ledger window's
// amounts and name, which the booking window takes).
#pragma once

#include <QLineEdit>
#include <QPoint>

class ZiehFeld : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  QPoint start_;
  bool gedrueckt_ = false;
};
