/*
 * Tests three parts of the workplace layer. Einstellungsquelle answers each setting from an open
 * settings window's draft while one is set, and otherwise from the settings file. Ereignisse
 * delivers each event to every subscriber, and a subscription lasts as long as its Abo.
 * Arbeitsplatz replaces its open books after a restore or a password change and reports
 * BuecherNeuGeoeffnet once. The helpers oeffne and zeile build a session by hand and a journal
 * line for the Arbeitsplatz tests.
 */
#include "app/arbeitsplatz.h"

#include <gtest/gtest.h>

#include <utility>

#include "app/programmstart.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "data/sicherung.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {

// The settings window with values that differ from the file's in every field.
struct Fensterwerte : Einstellungsentwurf {
  std::string mandant() const override { return "Entwurf GmbH"; }
  bool strengesDatum() const override { return true; }
  bool autoinsert() const override { return true; }
  bool monatsberechnung() const override { return true; }
  std::string euroKurs() const override { return "1,5"; }
  std::vector<std::string> ustKonten() const override { return {"3500"}; }
  std::string programmpfad() const override { return "/opt/entwurf"; }
};

TEST(Einstellungsquelle, NimmtDieUngespeichertenWerteDesFenstersSolangeEsOffenIstSonstDieDatei) {
  test::TempVerzeichnis dir;
  {
    IniDatei ini(dir);
    setzeMandantName(ini, "Datei KG");
    setzeStrengesDatum(ini, false);
    setzeAutoinsert(ini, false);
    setzeMonatsberechnung(ini, false);
    setzeEuroKurs(ini, "13,7603");
    setzeUstKonten(ini, {"2500", "3510"});
    setzeProgrammpfad(ini, "/opt/datei");
  }
  // No draft is set yet, so every getter answers from the file written in the block above.
  Einstellungsquelle q(dir);
  Fensterwerte fenster;
  // Stand gathers all seven getters, so one comparison checks every field at once; the defaulted
  // == compares member by member.
  struct Stand {
    std::string mandant;
    bool strengesDatum, autoinsert, monatsberechnung;
    std::string euroKurs;
    std::vector<std::string> ustKonten;
    std::string programmpfad;
    bool operator==(const Stand&) const = default;
  };
  const auto stand = [&] {
    return Stand{q.mandant(), q.strengesDatum(), q.autoinsert(), q.monatsberechnung(), q.euroKurs(), q.ustKonten(),
                 q.programmpfad()};
  };
  const Stand datei{"Datei KG", false, false, false, "13,7603", {"2500", "3510"}, "/opt/datei"};
  const Stand entwurf{"Entwurf GmbH", true, true, true, "1,5", {"3500"}, "/opt/entwurf"};

  EXPECT_EQ(stand(), datei);
  // Only the pointer is handed over, so fenster has to outlive its use; passing nullptr below
  // returns to the file values.
  q.setzeEntwurf(&fenster);
  EXPECT_EQ(stand(), entwurf);
  q.setzeEntwurf(nullptr);
  EXPECT_EQ(stand(), datei);

  // The file is read at each call: what the settings window saved on closing counts at once.
  {
    IniDatei ini(dir);
    setzeMandantName(ini, "Gespeichert OG");
  }
  EXPECT_EQ(q.mandant(), "Gespeichert OG");
}

TEST(Einstellungsquelle, OhneMandantImFensterUndInDerDateiIstDerDruckkopfLeer) {
  test::TempVerzeichnis dir;
  // The test writes no settings file into this directory, and the printed header name comes back
  // empty.
  EXPECT_EQ(Einstellungsquelle(dir).mandant(), "");
}

TEST(Ereignisse, JederEmpfaengerHoertJedesEreignisGenauEinmalBisSeinAboEndet) {
  Ereignisse e;
  std::vector<std::string> gehoert;
  // Per event, a is heard before b, which shows subscribers are called in the order they
  // subscribed; the digits are the int values of the events.
  Ereignisse::Abo a = e.abonniere([&](Ereignis x) { gehoert.push_back("a" + std::to_string(int(x))); });
  // b is held in an optional so that reset() destroys its Abo mid-test and ends that subscription.
  std::optional<Ereignisse::Abo> b =
      e.abonniere([&](Ereignis x) { gehoert.push_back("b" + std::to_string(int(x))); });
  e.melde(Ereignis::JournalGeaendert);
  e.melde(Ereignis::KontoplanGeaendert);
  EXPECT_EQ(gehoert, (std::vector<std::string>{"a0", "b0", "a2", "b2"}));

  gehoert.clear();
  b.reset();
  e.melde(Ereignis::BuecherNeuGeoeffnet);
  EXPECT_EQ(gehoert, (std::vector<std::string>{"a3"}));

  // Moved: the subscription goes with the Abo, it is neither doubled nor lost.
  gehoert.clear();
  Ereignisse::Abo c = std::move(a);
  e.melde(Ereignis::HauptbuchGeaendert);
  EXPECT_EQ(gehoert, (std::vector<std::string>{"a1"}));
  // Assigning an empty Abo over c ends the subscription c held, and a later event reaches nobody.
  c = Ereignisse::Abo();
  e.melde(Ereignis::HauptbuchGeaendert);
  EXPECT_EQ(gehoert, (std::vector<std::string>{"a1"}));
}

TEST(Ereignisse, EinEmpfaengerDerWaehrendDerMeldungAboniertOderKuendigtStoertDieAnderenNicht) {
  Ereignisse e;
  std::vector<std::string> gehoert;
  Ereignisse::Abo spaeter, zweiter;
  bool einmal = true;
  Ereignisse::Abo erster = e.abonniere([&](Ereignis) {
    gehoert.push_back("erster");
    // zweiter is cancelled during the first delivery, before its own turn, so the first melde
    // hears only "erster".
    zweiter.kuendige();  // a window that ends its neighbour's subscription
    // std::exchange lets this subscribe only once; the new subscriber misses the event being
    // delivered and hears the next one.
    if (std::exchange(einmal, false)) spaeter = e.abonniere([&](Ereignis) { gehoert.push_back("spaeter"); });
  });
  zweiter = e.abonniere([&](Ereignis) { gehoert.push_back("zweiter"); });
  e.melde(Ereignis::JournalGeaendert);
  EXPECT_EQ(gehoert, std::vector<std::string>{"erster"});
  gehoert.clear();
  e.melde(Ereignis::JournalGeaendert);
  EXPECT_EQ(gehoert, (std::vector<std::string>{"erster", "spaeter"}));

  // An Abo that outlives its observer ends quietly.
  Ereignisse::Abo uebrig;
  {
    Ereignisse kurz;
    // At the end of the test, uebrig is destroyed after kurz; the test passes only if that causes
    // no crash.
    uebrig = kurz.abonniere([](Ereignis) {});
  }
}

// Builds a Sitzung with the same directory and password as the books and hands ownership to the
// Arbeitsplatz.
std::unique_ptr<Sitzung> oeffne(const std::filesystem::path& dir, const std::string& passwort) {
  auto s = std::make_unique<Sitzung>();
  s->verzeichnis = dir;
  s->passwort = passwort;
  s->buecher = std::make_unique<Buecher>(dir, passwort);
  return s;
}

// A journal line with Ok "~" and the given Buchtext; every other field keeps its default.
JournalZeile zeile(const std::string& text) {
  JournalZeile z;
  z.Ok = "~";
  z.Buchtext = text;
  return z;
}

TEST(Arbeitsplatz, NachDemWiederherstellenGibtErDieWiederhergestelltenBuecherUndMeldetEsEinmal) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  {
    IniDatei ini(dir);
    setzeTabellenpasswort(ini, "tomek");
  }
  SkriptRueckfrage r;
  auto ap = std::make_unique<Arbeitsplatz>(dir, r, oeffne(dir, "tomek"));
  int neu = 0;
  // Counts only BuecherNeuGeoeffnet; the bool comparison adds 0 or 1.
  const auto abo = ap->ereignisse().abonniere([&](Ereignis e) { neu += e == Ereignis::BuecherNeuGeoeffnet; });

  ap->buecher().journal().haengeAn(zeile("vor der Sicherung"));
  // The backup holds one journal line, so restoring it drops "danach" and leaves a count of 1.
  const Sicherungsstand s = legeSicherungAn(ap->buecher());
  ap->buecher().journal().haengeAn(zeile("danach"));
  ASSERT_EQ(ap->buecher().journal().anzahl(), 2);

  ap->stelleSicherungWiederHer(s.name);
  EXPECT_EQ(neu, 1);
  // Who holds the workplace reaches the restored books, not the closed ones.
  ASSERT_EQ(ap->buecher().journal().anzahl(), 1);
  EXPECT_EQ(ap->buecher().journal().lese(1).Buchtext, "vor der Sicherung");
  ap->buecher().journal().haengeAn(zeile("weiter"));

  // A backup that does not exist: the same books stay open and usable, nothing is told.
  EXPECT_THROW(ap->stelleSicherungWiederHer("1999-01-01_00-00-00"), Fehler);
  EXPECT_EQ(neu, 1);
  ap->buecher().journal().haengeAn(zeile("nach dem Fehlschlag"));
  // Destroying the workplace closes its books, so a fresh Buecher can open them. The 3 lines are
  // "vor der Sicherung", "weiter" and "nach dem Fehlschlag".
  ap.reset();
  Buecher b(dir, "tomek");
  EXPECT_EQ(b.journal().anzahl(), 3);
}

TEST(Arbeitsplatz, NachDemPasswortwechselSindDieBuecherMitDemNeuenSchluesselOffen) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  SkriptRueckfrage r;
  auto ap = std::make_unique<Arbeitsplatz>(dir, r, oeffne(dir, "tomek"));
  int neu = 0;
  const auto abo = ap->ereignisse().abonniere([&](Ereignis e) { neu += e == Ereignis::BuecherNeuGeoeffnet; });

  // A wrong old password throws, sends no event and keeps the stored password.
  EXPECT_THROW(ap->aenderePasswort("falsch", "neu"), Fehler);
  EXPECT_EQ(neu, 0);
  EXPECT_EQ(ap->tabellenpasswort(), "tomek");
  ap->buecher().journal().haengeAn(zeile("mit altem Schlüssel"));

  ap->aenderePasswort("tomek", "Geheim");
  EXPECT_EQ(neu, 1);
  EXPECT_EQ(ap->tabellenpasswort(), "Geheim");
  ap->buecher().journal().haengeAn(zeile("mit neuem Schlüssel"));
  ap.reset();
  // The books open with "Geheim" and hold both lines, so the line written under the old key was
  // re-keyed too.
  Buecher b(dir, "Geheim");
  EXPECT_EQ(b.journal().anzahl(), 2);
}

TEST(Arbeitsplatz, OhneOffeneBuecherSagtErEsStattAbzustuerzen) {
  test::TempVerzeichnis dir;
  SkriptRueckfrage r;
  // With a null session the workplace exists but has no books.
  Arbeitsplatz ap(dir, r, nullptr);
  EXPECT_FALSE(ap.offen());
  // buecher() throws Fehler instead of dereferencing the missing books.
  EXPECT_THROW(ap.buecher(), Fehler);
  EXPECT_EQ(ap.tabellenpasswort(), "");
}

}  // namespace
}  // namespace lx
