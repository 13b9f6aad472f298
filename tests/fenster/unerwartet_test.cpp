// The last line of defence of lx: a failure that no handler takes is shown in a German message
// box, and the program goes on (the tests run in the program's own application object).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "app/lxanwendung.h"
#include "booking/lxbuchen.h"
#include "data/dateien.h"
#include "fenstertest.h"

namespace lx::test {
namespace {

// Records the text of every message box that opens while it lives and closes it with "OK";
// weiter runs while the box is open.
struct Boxenwache {
  QStringList texte;
  std::function<void()> weiter;
  QTimer uhr;
  Boxenwache() {
    QObject::connect(&uhr, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box->property("gesehen").toBool()) return;
      box->setProperty("gesehen", true);
      texte << box->text();
      if (const char* bild = std::getenv("LX_UNERWARTET_BILD")) box->grab().save(bild);
      if (weiter) weiter();
      box->button(QMessageBox::Ok)->click();
    });
    uhr.start(20);
  }
};

TEST(LetzteAbwehr, AusnahmeImHandlerZeigtDeutscheMeldungUndDasProgrammLaeuftWeiter) {
  ASSERT_NE(dynamic_cast<lxq::Anwendung*>(QApplication::instance()), nullptr);
  Fensterumgebung u;
  ASSERT_NE(_Buchen, nullptr);
  // A handler that fails as no handler expects: a file of the books that became a folder.
  struct Fall {
    const char* name;
    std::function<void()> wirf;
    QString erwartet;
  };
  const std::string datei = (u.dir.pfad() / "journal.DB").string();
  const Fall faelle[] = {
      {"Dateisystem",
       [&] {
         throw std::filesystem::filesystem_error("open", datei, std::error_code(EISDIR, std::generic_category()));
       },
       QString::fromStdString("Unerwarteter Fehler: Das ist ein Verzeichnis, keine Datei (bei \"" + datei + "\").")},
      {"Fehler der Bücher", [] { throw Fehler("Die Tabelle \"journal.DB\" ist beschädigt."); },
       "Die Tabelle \"journal.DB\" ist beschädigt."},
      {"Programmfehler", [] { throw std::out_of_range("vector::_M_range_check"); },
       "Unerwarteter Fehler: ein Fehler im Programm (technische Angabe: vector::_M_range_check)."},
      {"keine std::exception", [] { throw 42; }, "Unerwarteter Fehler: ein Fehler im Programm."},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    QPushButton knopf(QStringLiteral("Los"), u.talpo.get());
    QObject::connect(&knopf, &QPushButton::clicked, f.wirf);
    knopf.show();
    knopf.setFocus();
    Boxenwache wache;
    // A second failure while the box is open goes to standard error, not into a second box.
    wache.weiter = [&] { QTest::keyClick(&knopf, Qt::Key_Space); };
    QTest::keyClick(&knopf, Qt::Key_Space);
    ASSERT_EQ(wache.texte.size(), 1) << wache.texte.join("|").toStdString();
    EXPECT_TRUE(wache.texte[0].startsWith(f.erwartet + "\n\n")) << wache.texte[0].toStdString();
    EXPECT_TRUE(wache.texte[0].endsWith("Der Vorgang wurde abgebrochen; das Programm arbeitet weiter."));
    EXPECT_FALSE(wache.texte[0].contains("Is a directory"));
    // The same handler fails again the same way: nothing is stuck.
    QTest::keyClick(&knopf, Qt::Key_Space);
    EXPECT_EQ(wache.texte.size(), 2);
  }
  // The program goes on: the booking window takes typed text as before.
  QLineEdit* text = _Buchen->Buchtext->lineEdit();
  text->setFocus();
  text->clear();
  QTest::keyClicks(text, "weiter");
  EXPECT_EQ(text->text(), "weiter");
  EXPECT_TRUE(u.talpo->isVisible());
}

// The working folder deleted while lx runs: every menu entry that writes beside the books
// says so with the file and the cause in German ("No such file or directory" before).
TEST(LetzteAbwehr, GeloeschterArbeitsordnerWirdAufDeutschGemeldet) {
  for (const char* aktion : {"HauptbuchExport1", "Pruefen", "Speichern", "SLKupdate1", "EARechnung1"}) {
    SCOPED_TRACE(aktion);
    Fensterumgebung u;
    Boxenwache wache;
    std::filesystem::remove_all(u.dir.pfad());
    u.talpo->aktion(aktion)->trigger();
    warte();
    EXPECT_TRUE(wache.texte.isEmpty()) << wache.texte.join("|").toStdString();
    const auto meldungen = u.r.texte(SkriptRueckfrage::Eintrag::Art::Meldung);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_NE(meldungen[0].find("\"" + u.dir.pfad().string() + "/"), std::string::npos) << meldungen[0];
    EXPECT_NE(meldungen[0].find("(Datei oder Verzeichnis nicht gefunden)."), std::string::npos) << meldungen[0];
    EXPECT_EQ(meldungen[0].find(std::strerror(ENOENT)), std::string::npos) << meldungen[0];
    EXPECT_TRUE(u.talpo->isVisible());
  }
}

// A start that fails before the main window takes over ends with its message and exit 1.
TEST(LetzteAbwehr, StartfehlerZeigtMeldungUndEndetMitEins) {
  Boxenwache wache;
  int status = 0;
  try {
    throw Fehler("Das aktuelle Verzeichnis ist nicht mehr vorhanden (gelöscht?). Bitte in einem vorhandenen "
                 "Verzeichnis starten.");
  } catch (...) {
    status = lxq::startfehler(std::current_exception());
  }
  EXPECT_EQ(status, 1);
  ASSERT_EQ(wache.texte.size(), 1);
  EXPECT_TRUE(wache.texte[0].startsWith("Das aktuelle Verzeichnis ist nicht mehr vorhanden"));
}

}  // namespace
}  // namespace lx::test
