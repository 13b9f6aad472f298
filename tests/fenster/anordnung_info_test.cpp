// "Nebeneinander" on a screen of 1024x768: every open child window shows its whole content
// (tiled where the tiles are large enough, overlapping otherwise), the chart window's search
// field included. And the info window says only what is true of this build.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRegularExpression>
#include <QScrollArea>
#include <fstream>

#include "app/lxinfo.h"
#include "app/lxkind.h"
#include "fenster/fenstertest.h"
#include "views/lxplan.h"

namespace lx::test {
namespace {

// The part of w that its child window shows, in the coordinates of the MDI area's viewport.
QRect sichtbar(T_Talpo& t, QWidget* w) {
  QRect r(w->mapTo(t.mdi()->viewport(), QPoint(0, 0)), w->size());
  for (QWidget* p = w->parentWidget(); p && p != t.mdi()->viewport(); p = p->parentWidget()) {
    if (auto* bereich = qobject_cast<QScrollArea*>(p))
      r &= QRect(bereich->viewport()->mapTo(t.mdi()->viewport(), QPoint(0, 0)), bereich->viewport()->size());
  }
  return r & t.mdi()->viewport()->rect();
}

TEST(Nebeneinander, ZeigtBei1024x768JedenFensterinhaltGanz) {
  Fensterumgebung u;
  u.talpo->showNormal();
  u.talpo->resize(1024, 768);
  warte();
  for (Kindfenster* k : u.talpo->kindfenster()) k->showNormal();
  warte();
  u.talpo->aktion(QStringLiteral("WindowTileItem"))->trigger();
  warte();

  const QRect bereich = u.talpo->mdi()->viewport()->rect();
  for (Kindfenster* k : u.talpo->kindfenster()) {
    SCOPED_TRACE(k->komponente().toStdString());
    EXPECT_TRUE(bereich.contains(k->geometry())) << k->geometry().x() << "," << k->geometry().y() << " "
                                                 << k->width() << "x" << k->height();
    // The content needs no scrolling where the area can hold it at all.
    const QSize noetig = k->mindestgroesse();
    if (noetig.width() <= bereich.width() && noetig.height() <= bereich.height()) {
      EXPECT_GE(k->width(), noetig.width());
      EXPECT_GE(k->height(), noetig.height());
    }
  }
  if (const QByteArray ziel = qgetenv("LX_BILDER"); !ziel.isEmpty())
    u.talpo->grab().save(QString::fromUtf8(ziel) + QStringLiteral("/nebeneinander-1024x768.png"));
  ASSERT_TRUE(_Kontoplan);
  const QRect suchfeld(_Kontoplan->Suchwort->mapTo(u.talpo->mdi()->viewport(), QPoint(0, 0)), _Kontoplan->Suchwort->size());
  EXPECT_EQ(sichtbar(*u.talpo, _Kontoplan->Suchwort), suchfeld);
}

// No invented address, mail or web address; the version is the build's.
TEST(InfoFenster, ZeigtNurWasWahrIst) {
  Fensterumgebung u;
  std::ifstream cmake(std::string(MUSTER_VERZEICHNIS) + "/../CMakeLists.txt");
  const std::string text((std::istreambuf_iterator<char>(cmake)), std::istreambuf_iterator<char>());
  const QRegularExpressionMatch version =
      QRegularExpression(QStringLiteral("project\\(lx VERSION ([0-9.]+)")).match(QString::fromStdString(text));
  ASSERT_TRUE(version.hasMatch());
  if (const QByteArray ziel = qgetenv("LX_BILDER"); !ziel.isEmpty())
    _Info->grab().save(QString::fromUtf8(ziel) + QStringLiteral("/info.png"));
  QStringList texte;
  for (QLabel* l : _Info->findChildren<QLabel*>()) texte << l->text();
  const QString alles = texte.join(QLatin1Char('\n'));
  for (const char* falsch : {"example", "Postfach", "@", "Siehe Kopfzeile", "Wien"})
    EXPECT_FALSE(alles.contains(QString::fromLatin1(falsch))) << falsch << "\n" << alles.toStdString();
  EXPECT_TRUE(texte.contains(version.captured(1))) << alles.toStdString();
  EXPECT_TRUE(alles.contains(QStringLiteral("GPL-3.0-or-later"))) << alles.toStdString();
  EXPECT_TRUE(alles.contains(QStringLiteral("Quelltext"))) << alles.toStdString();
}

}  // namespace
}  // namespace lx::test
