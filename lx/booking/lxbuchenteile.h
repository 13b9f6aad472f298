// What the parts of the booking window share: the colours of the fields and the amounts shown.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>
#include <optional>

#include "app/lxhilfen.h"
#include "booking/farben.h"
#include "data/betrag.h"

namespace lxq::buchen {

inline QColor farbe(lx::Farbe f) {
  const auto rgb = static_cast<uint32_t>(f);
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

inline void setzeFarben(QWidget* w, lx::Farbe hintergrund, std::optional<lx::Farbe> schrift = std::nullopt) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, farbe(hintergrund));
  if (schrift) p.setColor(QPalette::Text, farbe(*schrift));
  w->setPalette(p);
  if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->setPalette(p);
}

inline QString betragText(const lx::BetragFeld& b) { return q(lx::formatiere(b, lx::BetragFormat::Tausender)); }

}  // namespace lxq::buchen
