// A change of several files: what the record on disk says decides after a crash. "fertig"
// finishes the change (new versions in place, files that go removed), anything else undoes it
// (kept copies back); the leftovers go either way, and a repeated recovery changes nothing more.
#include "data/vorgang.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "data/dateien.h"
#include "data/dateikopie.h"
#include "data/datenbank.h"
#include "maintenance/neubau.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

std::map<std::string, std::string> inhalt(const fs::path& dir) {
  std::map<std::string, std::string> d;
  for (const auto& e : fs::directory_iterator(dir)) d[e.path().filename().string()] = leseDatei(e.path());
  return d;
}

void lege(const fs::path& dir, const std::map<std::string, std::string>& dateien) {
  for (const auto& [name, text] : dateien) schreibeDateiAtomar(dir / name, text);
}

TEST(Vorgang, DieAufzeichnungEntscheidetNachEinemAbbruch) {
  struct Fall {
    const char* name;
    std::map<std::string, std::string> vorher;  // what the crash left, the record included
    std::map<std::string, std::string> danach;
    bool einstellungen;
  };
  const std::string kopf = "lx Vorgang 1\n";
  const Fall faelle[] = {
      {"offen: die bewahrte Kopie kommt zurück, neue Fassungen und ihre Journale gehen",
       {{"lx.vorgang", kopf + "offen\nalt a.DB\nalt Talpo.Ini\nneu b.DB\n"},
        {"a.DB", "halb geändert"}, {"a.DB-journal", "heiß"}, {"a.DB.vorgang-alt", "alt a"},
        {"Talpo.Ini", "neu"}, {"Talpo.Ini.vorgang-alt", "alt ini"},
        {"b.DB", "alt b"}, {"b.DB.vorgang-neu", "neu b"}, {"b.DB.vorgang-neu-mj1234", "x"}},
       {{"a.DB", "alt a"}, {"Talpo.Ini", "alt ini"}, {"b.DB", "alt b"}},
       true},
      {"fertig: neue Fassungen an ihren Platz, das Journal der alten Datei und die Kopien gehen",
       {{"lx.vorgang", kopf + "fertig\nalt a.DB\nneu b.DB\nweg c.txt\nneu d.txt\n"},
        {"a.DB", "neu a"}, {"a.DB.vorgang-alt", "alt a"},
        {"b.DB", "alt b"}, {"b.DB-journal", "heiß"}, {"b.DB.vorgang-neu", "neu b"},
        {"c.txt", "geht"}, {"d.txt.vorgang-neu", "neu d"}},
       {{"a.DB", "neu a"}, {"b.DB", "neu b"}, {"d.txt", "neu d"}},
       false},
      {"fertig und schon zum Teil vollzogen: was an seinem Platz ist, bleibt",
       {{"lx.vorgang", kopf + "fertig\nneu b.DB\nneu Talpo.Ini\n"}, {"b.DB", "neu b"}, {"Talpo.Ini.vorgang-neu", "neu ini"},
        {"Talpo.Ini", "alt ini"}},
       {{"b.DB", "neu b"}, {"Talpo.Ini", "neu ini"}},
       true},
      {"offen und schon zum Teil zurückgestellt: was zurück ist, bleibt",
       {{"lx.vorgang", kopf + "offen\nalt a.DB\nalt b.DB\n"}, {"a.DB", "alt a"}, {"b.DB", "geändert"},
        {"b.DB.vorgang-alt", "alt b"}},
       {{"a.DB", "alt a"}, {"b.DB", "alt b"}},
       false},
      {"eine halb geschriebene Aufzeichnung zählt nicht",
       {{"lx.vorgang", kopf + "offen\n"}, {"lx.vorgang.neu", kopf + "fer"}, {"a.DB", "a"}},
       {{"a.DB", "a"}},
       false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    test::TempVerzeichnis dir;
    lege(dir, f.vorher);
    EXPECT_EQ(setzeVorgangFort(dir), f.einstellungen);
    EXPECT_EQ(inhalt(dir), f.danach);
    EXPECT_FALSE(vorgangOffen(dir));
    EXPECT_FALSE(setzeVorgangFort(dir));
    EXPECT_EQ(inhalt(dir), f.danach);
  }
}

// A record that names a file outside the folder or cannot be read leaves everything as it is:
// guessing would lose either the old or the new state.
TEST(Vorgang, EineBeschaedigteAufzeichnungLaesstAllesStehen) {
  for (const std::string aufzeichnung : {"lx Vorgang 1\nfertig\nneu ../a.DB\n", "lx Vorgang 1\nvielleicht\n",
                                         "Müll", "lx Vorgang 1\noffen\nalt a.DB"}) {
    SCOPED_TRACE(aufzeichnung);
    test::TempVerzeichnis dir;
    const std::map<std::string, std::string> vorher = {
        {"lx.vorgang", aufzeichnung}, {"a.DB", "geändert"}, {"a.DB.vorgang-alt", "alt"}};
    lege(dir, vorher);
    EXPECT_THROW(setzeVorgangFort(dir), Fehler);
    EXPECT_EQ(inhalt(dir), vorher);
  }
}

TEST(Vorgang, OhneAbschlussKommtDasAlteZurueckMitAbschlussDasNeue) {
  for (const bool abschliessen : {false, true}) {
    SCOPED_TRACE(abschliessen ? "abgeschlossen" : "verworfen");
    test::TempVerzeichnis dir;
    lege(dir, {{"a.DB", "alt a"}, {"b.DB", "alt b"}, {"c.txt", "alt c"}});
    {
      Vorgang v(dir.pfad());
      EXPECT_TRUE(vorgangOffen(dir));
      v.bewahre(dir.pfad() / "a.DB");
      schreibeDateiAtomar(dir.pfad() / "a.DB", "neu a");
      schreibeDateiAtomar(v.neueFassung(dir.pfad() / "b.DB"), "neu b");
      v.entferneZumSchluss(dir.pfad() / "c.txt");
      if (abschliessen) v.schliesseAb();
    }
    const std::map<std::string, std::string> neu = {{"a.DB", "neu a"}, {"b.DB", "neu b"}};
    const std::map<std::string, std::string> alt = {{"a.DB", "alt a"}, {"b.DB", "alt b"}, {"c.txt", "alt c"}};
    EXPECT_EQ(inhalt(dir), abschliessen ? neu : alt);
  }
}

// Every copy of the program goes through one helper: on a full disk (here the size limit of the
// process) it says so, and nothing half-copied stays. The directory builder's copy used to
// report "File too large" and left its part of the file behind.
TEST(Vorgang, EinVollerDatentraegerWirdGenanntUndNichtsBleibtHalb) {
  test::TempVerzeichnis dir;
  const fs::path buecher = dir.pfad() / "buecher";
  fs::create_directory(buecher);
  lege(buecher, {{"a.DB", std::string(256 * 1024, 'a')}, {"b.txt", "b"}});
  const auto vorher = inhalt(buecher);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &r);
    int fehler = 0;
    try {
      Vorgang v(buecher);
      v.bewahre(buecher / "a.DB");
      fehler |= 1;
    } catch (const fs::filesystem_error& e) {
      if (ursache(e.code()) != "Der Datenträger ist voll") fehler |= 2;
    }
    try {
      Neubau bau(dir.pfad() / "neu");
      bau.kopiere(buecher / "a.DB", "a.DB");
      fehler |= 4;
    } catch (const Fehler& e) {
      if (std::string(e.what()).find("(Der Datenträger ist voll)") == std::string::npos) fehler |= 8;
    }
    _exit(fehler);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(inhalt(buecher), vorher);
  EXPECT_FALSE(fs::exists(dir.pfad() / "neu"));
  for (const auto& e : fs::directory_iterator(dir.pfad())) EXPECT_EQ(e.path().filename(), "buecher");
}

}  // namespace
}  // namespace lx

namespace lx {
namespace {

// A change decided by a flag committed with the tables (the VAT closing) writes its new versions
// while the record still says "offen": killed after the flag was set, the recovery must find them
// named in the record. (They were named only in the "fertig" record: the flag said done, and the
// old files stayed beside the committed lines.) Flag not set: the old files stay.
TEST(Vorgang, EinGesetztesFlagBringtDieNeuenFassungenAnIhrenPlatz) {
  for (const bool gesetzt : {false, true}) {
    SCOPED_TRACE(gesetzt);
    test::TempVerzeichnis dir;
    lege(dir, {{"ustmeldung.txt", "alt"}});
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Vorgang v(dir.pfad());
      v.entscheideMit(dir.pfad() / "flag.db");
      schreibeDateiAtomar(v.neueFassung(dir.pfad() / "ustmeldung.txt"), "neu");
      schreibeDateiAtomar(v.neueFassung(dir.pfad() / "ustmeldung1.txt"), "neu1");
      Verbindung f(dir.pfad() / "flag.db", "", true);
      f.fuehreAus("CREATE TABLE stand(Fertig INTEGER NOT NULL)");
      f.fuehreAus(std::string("INSERT INTO stand VALUES (") + (gesetzt ? "1" : "0") + ")");
      _exit(0);  // as killed: the record still says "offen"
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    setzeVorgangFort(dir.pfad());
    if (gesetzt)
      EXPECT_EQ(inhalt(dir), (std::map<std::string, std::string>{{"ustmeldung.txt", "neu"}, {"ustmeldung1.txt", "neu1"}}));
    else
      EXPECT_EQ(inhalt(dir), (std::map<std::string, std::string>{{"ustmeldung.txt", "alt"}}));
  }
}

}  // namespace
}  // namespace lx
