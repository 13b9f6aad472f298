/*
 * A left press notes where it happened; moving past the platform's drag distance with the button
 * still held starts one copy drag carrying the field's text.
 */
#include "views/lxziehfeld.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

void ZiehFeld::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    start_ = e->position().toPoint();
    gedrueckt_ = true;
  }
  QLineEdit::mousePressEvent(e);
}

void ZiehFeld::mouseMoveEvent(QMouseEvent* e) {
  if (!gedrueckt_ || !(e->buttons() & Qt::LeftButton) ||
      (e->position().toPoint() - start_).manhattanLength() < QApplication::startDragDistance())
    return QLineEdit::mouseMoveEvent(e);
  // Cleared so the rest of this press cannot start a second drag.
  gedrueckt_ = false;
  auto* drag = new QDrag(this);
  auto* m = new QMimeData;
  m->setText(text());
  drag->setMimeData(m);
  drag->exec(Qt::CopyAction);
}
