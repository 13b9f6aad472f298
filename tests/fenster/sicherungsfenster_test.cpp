// Backups from the desktop program: one at every end of the program, and a restore from the
// backups window that the open windows follow.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>

#include "app/lxsicherung.h"
#include "data/dateien.h"
#include "data/sicherung.h"
#include "fenstertest.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;
using Art = SkriptRueckfrage::Eintrag::Art;

TEST(Sicherungsfenster, EveryEndOfTheProgramLeavesABackupAndAFailureOnlySaysSo) {
  for (const bool gelingt : {true, false}) {
    Fensterumgebung u;
    if (!gelingt) {
      // A file where the backups' folder should be: the backup fails, the program ends.
      schreibeDateiAtomar(u.dir.pfad() / "sicherung", "");
    }
    u.r.antworten = {Antwort::Nein};
    u.talpo->aktion("Beenden1")->trigger();
    warte();
    EXPECT_FALSE(u.talpo->isVisible());
    if (gelingt) {
      ASSERT_EQ(sicherungen(u.dir).size(), 1u);
      EXPECT_EQ(leseDatei(sicherungsordner(u.dir) / sicherungen(u.dir)[0].name / "journal.DB"),
                leseDatei(u.dir.pfad() / "journal.DB"));
      EXPECT_TRUE(u.r.texte(Art::Meldung).empty());
    } else {
      ASSERT_EQ(u.r.texte(Art::Meldung).size(), 1u);
      EXPECT_TRUE(u.r.texte(Art::Meldung)[0].starts_with("Die Sicherung nach \"")) << u.r.texte(Art::Meldung)[0];
    }
  }
}

TEST(Sicherungsfenster, RestoreFromTheWindowAsksThenTheBooksAreTheBackupsAgain) {
  Fensterumgebung u;
  const int64_t zeilenVorher = u.talpo->buecher().journal().anzahl();
  T_Sicherung fenster(
      u.dir.pfad(), u.r, [&] { legeSicherungAn(u.talpo->buecher()); },
      [&](const std::string& name) { u.talpo->stelleSicherungWiederHer(name); });
  fenster.findChild<QPushButton*>(QStringLiteral("sichern"))->click();
  ASSERT_EQ(fenster.liste()->topLevelItemCount(), 1);
  // The change log inside journal.DB takes the restore's entry when the books open again: the
  // other tables are the backup's byte for byte, journal.DB ends with that entry.
  const std::string gesichert = leseDatei(u.dir.pfad() / "kntplan.DB") + leseDatei(u.dir.pfad() / "konten.DB");

  {  // a change after the backup: one more prepared line
    Buecher::Transaktion t(u.talpo->buecher());
    u.talpo->buecher().journal().haengeAn(JournalZeile{});
    t.bestaetige();
  }
  ASSERT_EQ(u.talpo->buecher().journal().anzahl(), zeilenVorher + 1);

  u.r.antworten = {Antwort::Nein};
  fenster.findChild<QPushButton*>(QStringLiteral("zurueck"))->click();
  EXPECT_EQ(u.talpo->buecher().journal().anzahl(), zeilenVorher + 1);  // "Nein" changes nothing

  u.r.antworten = {Antwort::Ja};
  fenster.findChild<QPushButton*>(QStringLiteral("zurueck"))->click();
  EXPECT_EQ(u.talpo->buecher().journal().anzahl(), zeilenVorher);
  EXPECT_EQ(leseDatei(u.dir.pfad() / "kntplan.DB") + leseDatei(u.dir.pfad() / "konten.DB"), gesichert);
  std::string letzter;
  u.talpo->buecher().protokoll().durchlaufe([&](const ProtokollEintrag& e) {
    letzter = e.vorgang;
    return true;
  });
  EXPECT_TRUE(letzter.starts_with("Wiederherstellung der Sicherung ")) << letzter;
  EXPECT_EQ(fenster.liste()->topLevelItemCount(), 2);  // the state before the restore
  if (const char* bilder = std::getenv("LX_BILDER")) {  // a picture for review
    fenster.show();
    warte();
    fenster.grab().save(QString::fromStdString((fs::path(bilder) / "sicherungen.png").string()));
  }
  const auto fragen = u.r.texte(Art::Frage);
  ASSERT_EQ(fragen.size(), 2u);
  EXPECT_TRUE(fragen[1].starts_with("Die Bücher auf den Stand der Sicherung vom "));
  EXPECT_TRUE(u.r.texte(Art::Meldung).back().ends_with(" zurückgesetzt."));
}

}  // namespace
}  // namespace lx::test
