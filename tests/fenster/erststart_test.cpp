// The first start in a folder without books: each of the dialog's ways ends in a folder with
// books that open, and a folder with books never sees the dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <cstdlib>
#include <fstream>

#include "app/lxerststart.h"
#include "app/programmstart.h"
#include "data/kontenplan.h"
#include "fenstertest.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;

// Fixture for one run of the first-start dialog. It makes a temp folder with an empty subfolder
// "leer" where the dialog starts, a "temp" subfolder for the sample copy and a last-used list
// under "konfig". It also holds the scripted questions and the folder dialog's answers.
struct Erststartumgebung {
  TempVerzeichnis dir;
  fs::path leer = dir.pfad() / "leer";
  ZuletztBenutzt zuletzt{dir.pfad() / "konfig" / "zuletzt-benutzt.txt"};
  SkriptRueckfrage r;
  QStringList gewaehlteOrdner;  // answers of the folder dialog, in turn
  // Owned here so it lives as long as the lambda that captures this fixture; each oeffne replaces
  // the previous dialog.
  std::unique_ptr<T_Erststart> dialog;

  // Both folders must exist before the dialog opens: "leer" is its starting folder and "temp" is
  // where the sample year is copied (checked in TheSampleYearIsACopyThatOpens).
  Erststartumgebung() {
    fs::create_directories(leer);
    fs::create_directories(dir.pfad() / "temp");
  }
  // Builds a fresh dialog each call. The folder-dialog callback takes the first queued answer, so
  // one answer must be queued in gewaehlteOrdner before each click that opens the folder dialog.
  T_Erststart& oeffne() {
    dialog = std::make_unique<T_Erststart>(leer, zuletzt, MUSTER_VERZEICHNIS, dir.pfad() / "temp", r,
                                           [this](const QString&) { return gewaehlteOrdner.takeFirst(); });
    dialog->show();
    warte();
    return *dialog;
  }
  // Buttons are found by object name, so the strings passed here must match the dialog's
  // objectName values.
  void klicke(const char* knopf) { dialog->findChild<QPushButton*>(QString::fromLatin1(knopf))->click(); }
};

// Uses its own scripted questions so the start's messages stay out of the fixture's protocol; only
// Startergebnis::Bereit counts as opening.
bool oeffnetSich(const fs::path& verzeichnis) {
  SkriptRueckfrage r;
  return starteBuecher(verzeichnis, r).ergebnis == Startergebnis::Bereit;
}

TEST(Erststart, NewBooksInAChosenFolderWithOrWithoutTheSampleChart) {
  // The fixture is declared inside the loop, so each pass starts from an empty temp folder.
  for (const bool mitMuster : {true, false}) {
    Erststartumgebung u;
    const fs::path ziel = u.dir.pfad() / "Verein 2027";
    fs::create_directories(ziel);
    u.gewaehlteOrdner << QString::fromStdString(ziel.string());
    u.oeffne().findChild<QCheckBox*>(QStringLiteral("mitMuster"))->setChecked(mitMuster);
    u.klicke("neu");
    ASSERT_EQ(u.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(u.dialog->gewaehlt(), ziel);
    EXPECT_TRUE(enthaeltBuecher(ziel));
    ASSERT_TRUE(oeffnetSich(ziel));
    Buecher b(ziel, "tomek");
    // With the sample chart the chart has accounts, without it none; the bool comparison covers
    // both passes.
    EXPECT_EQ(b.kontenplan().anzahl() > 0, mitMuster) << "mitMuster=" << mitMuster;
  }
}

TEST(Erststart, NewBooksAreRefusedWhereBooksExistAndTheDialogStays) {
  Erststartumgebung u;
  const fs::path ziel = u.dir.pfad() / "alt";
  fs::create_directories(ziel);
  kopiereMuster(ziel);
  // The journal's size before the click shows whether the refusal left the existing books
  // untouched.
  const auto vorher = fs::file_size(ziel / "journal.DB");
  u.gewaehlteOrdner << QString::fromStdString(ziel.string());
  u.oeffne();
  u.klicke("neu");
  EXPECT_TRUE(u.dialog->isVisible());
  EXPECT_FALSE(u.dialog->gewaehlt());
  // Exactly one message, the refusal; no question is asked.
  ASSERT_EQ(u.r.protokoll.size(), 1u);
  EXPECT_EQ(u.r.protokoll[0].text, "Im Verzeichnis \"" + ziel.string() + "\" liegen schon Bücher.");
  EXPECT_EQ(fs::file_size(ziel / "journal.DB"), vorher);
}

TEST(Erststart, TheSampleYearIsACopyThatOpens) {
  Erststartumgebung u;
  u.oeffne();
  u.klicke("muster");
  ASSERT_TRUE(u.dialog->gewaehlt());
  const fs::path kopie = *u.dialog->gewaehlt();
  EXPECT_EQ(kopie.parent_path(), u.dir.pfad() / "temp");
  EXPECT_TRUE(fs::exists(kopie / "Talpo.Ini"));
  EXPECT_FALSE(fs::exists(kopie / "lx.sperre"));
  EXPECT_TRUE(oeffnetSich(kopie));
}

TEST(Erststart, OtherBooksFromTheListOfLastUsedOrFromTheFolderDialog) {
  Erststartumgebung u;
  const fs::path a = u.dir.pfad() / "a", b = u.dir.pfad() / "b";
  for (const auto& p : {a, b}) {
    fs::create_directories(p);
    kopiereMuster(p);
  }
  u.zuletzt.merke(a);
  u.zuletzt.merke(b);
  // The folder "geloescht" is remembered but does not exist, so the list offers only a and b.
  u.zuletzt.merke(u.dir.pfad() / "geloescht");  // gone since: not offered
  fs::remove(u.dir.pfad() / "geloescht");
  u.oeffne();
  if (const char* bilder = std::getenv("LX_BILDER"))  // a picture for review
    u.dialog->grab().save(QString::fromStdString((fs::path(bilder) / "erststart.png").string()));
  auto* liste = u.dialog->findChild<QListWidget*>(QStringLiteral("zuletzt"));
  ASSERT_EQ(liste->count(), 2);
  // b was remembered last, so it is row 0 and a is row 1.
  EXPECT_EQ(liste->item(0)->text().toStdString(), b.string());  // newest first
  liste->setCurrentRow(1);
  u.klicke("zuletztOeffnen");
  EXPECT_EQ(u.dialog->gewaehlt(), a);

  // oeffne replaces the dialog, so the same fixture can test the next way out.
  u.gewaehlteOrdner << QString::fromStdString(b.string());
  u.oeffne();
  u.klicke("oeffnen");
  EXPECT_EQ(u.dialog->gewaehlt(), b);

  u.gewaehlteOrdner << QString();  // the folder dialog cancelled: the dialog stays
  u.oeffne();
  u.klicke("oeffnen");
  EXPECT_FALSE(u.dialog->gewaehlt());
  EXPECT_TRUE(u.dialog->isVisible());
}

// Neither an empty folder nor one holding only Talpo.Ini counts as books; a single table file
// does, even an unreadable one.
TEST(Erststart, OnlyAFolderWithoutAnyTableCountsAsWithoutBooks) {
  TempVerzeichnis dir;
  EXPECT_FALSE(enthaeltBuecher(dir));
  std::ofstream(dir.pfad() / "Talpo.Ini") << "[Einstellungen]\r\n";
  EXPECT_FALSE(enthaeltBuecher(dir));
  std::ofstream(dir.pfad() / "KONTEN.db") << "kaputt";  // damaged books are books: access message
  EXPECT_TRUE(enthaeltBuecher(dir));
}

}  // namespace
}  // namespace lx::test
