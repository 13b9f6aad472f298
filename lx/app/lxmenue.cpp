/*
 * Creates a named menu action whose trigger runs aktion; the lambda owning aktion lives on the
 * action's connection.
 */
#include "app/lxmenue.h"

#include <QAction>
#include <QMenu>

#include "app/lxhilfen.h"

namespace lxq {

QAction* fuegeMenueEintragHinzu(QMenu* menue, const QString& name, const QString& text, const QString& hinweis,
                                std::function<void()> aktion) {
  QAction* a = menue->addAction(text);
  a->setObjectName(name);
  if (!hinweis.isEmpty()) setzeHinweis(a, hinweis);
  QObject::connect(a, &QAction::triggered, a, [aktion = std::move(aktion)] { aktion(); });
  return a;
}

}  // namespace lxq
