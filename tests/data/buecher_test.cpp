#include "data/buecher.h"
#include "data/sicherung.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <optional>

#include <random>

#include "booking/buchungsschutz.h"
#include "data/dateien.h"
#include "data/datenbank.h"
#include "data/passwort.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using test::TempVerzeichnis;

JournalZeile zeile(const std::string& text) {
  JournalZeile z;
  z.Buchtext = text;
  z.Ok = kOkVorbereitet;
  return z;
}

std::vector<std::string> texte(Journal& j) {
  std::vector<std::string> aus;
  j.durchlaufe(1, j.anzahl(), [&](int64_t, const JournalZeile& z) {
    aus.push_back(z.Buchtext);
    return true;
  });
  return aus;
}

TEST(Buecher, FelderBehaltenLeerUndSchneidenWieDieTabellen) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  Buecher b(dir, "tomek");
  JournalZeile z;
  z.Bnr = 7;
  z.SollKnt = "2800BANK";
  z.UstKnt = "";
  z.UstP = 20;
  z.SollBetrag = Betrag::ausZehntausendstel(12399);   // 1,2399 -> 1,23
  z.HabenBetrag = Betrag::ausZehntausendstel(-12399); // -1,2399 -> -1,23
  z.UstHaben = Betrag{};                              // 0,00 is not empty
  z.Buchtext = std::string(50, 'x');
  z.Datum = Datum::aus(2026, 12, 14);
  z.Ok = "=";
  b.journal().haengeAn(z);
  const JournalZeile r = b.journal().lese(1);
  EXPECT_EQ(r.SollBetrag, Betrag::ausCent(123));
  EXPECT_EQ(r.HabenBetrag, Betrag::ausCent(-123));
  EXPECT_FALSE(r.UstSoll.has_value());
  EXPECT_EQ(r.UstHaben, Betrag{});
  EXPECT_EQ(r.Buchtext.size(), 50u);
  EXPECT_EQ(r.Datum, Datum::aus(2026, 12, 14));
  EXPECT_FALSE(r.Anr.has_value());
  EXPECT_EQ(b.verbindung().einzelwert("SELECT count(*) FROM journal WHERE UstKnt IS NULL AND Beleg IS NULL"), 1);

  KontenZeile k;
  k.Knr = "2800BANK";
  k.Bnr = 7;
  k.Buchtext = r.Buchtext;
  k.Beleg = "Belegnummer9";  // 12 characters, kept to 8
  b.konten().einfuegen(k);
  const KontenZeile kr = *b.konten().finde("2800BANK", 7);
  EXPECT_EQ(kr.Buchtext, std::string(45, 'x'));
  EXPECT_EQ(kr.Beleg, "Belegnum");
  EXPECT_THROW(b.konten().einfuegen(k), Fehler);
}

TEST(Buecher, JournalReihenfolgeFolgtEinfuegenAnhaengenLoeschen) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  auto b = std::make_unique<Buecher>(dir, "tomek");
  std::vector<std::string> modell;
  std::mt19937 zufall(4711);
  int nr = 0;
  for (int schritt = 0; schritt < 600; ++schritt) {
    const int art = zufall() % 10;
    const std::string text = "Z" + std::to_string(nr++);
    // Booking numbers out of the lines' order: the order is the journal's, not theirs.
    JournalZeile z = zeile(text);
    z.Bnr = static_cast<int32_t>(zufall() % 1000);
    if (art < 3 || modell.empty()) {
      b->journal().haengeAn(z);
      modell.push_back(text);
    } else if (art < 8) {
      // Many inserts at the very same spot exhaust the gap between two keys.
      const int64_t pos = art < 6 ? 2 : 1 + zufall() % modell.size();
      if (pos > static_cast<int64_t>(modell.size())) continue;
      b->journal().fuegeEinVor(pos, z);
      modell.insert(modell.begin() + (pos - 1), text);
    } else {
      const int64_t pos = 1 + zufall() % modell.size();
      b->journal().loesche(pos);
      modell.erase(modell.begin() + (pos - 1));
    }
  }
  ASSERT_EQ(texte(b->journal()), modell);
  EXPECT_EQ(b->journal().lese(3).Buchtext, modell[2]);
  b.reset();
  Buecher wieder(dir, "tomek");
  EXPECT_EQ(texte(wieder.journal()), modell);
}

TEST(Buecher, JournalFindetBuchungsnummer) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  Buecher b(dir, "tomek");
  for (int i = 1; i <= 5; ++i) {
    JournalZeile z = zeile("z" + std::to_string(i));
    z.Bnr = i;
    b.journal().haengeAn(z);
  }
  b.journal().fuegeEinVor(3, zeile("neu"));
  EXPECT_EQ(b.journal().findeBnr(3), 4);
  EXPECT_EQ(b.journal().findeBnr(1), 1);
  EXPECT_FALSE(b.journal().findeBnr(9));
  EXPECT_THROW(b.journal().lese(0), Fehler);
  EXPECT_THROW(b.journal().lese(7), Fehler);
}

TEST(Buecher, KontenplanSuchtGenauNachAnfangUndOhneFall) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  Buecher b(dir, "tomek");
  for (const char* knr : {"37FIAM", "2800", "25USTÜBER", "3700", "ea"}) {
    Konto k;
    k.Knr = knr;
    k.Typ = "U";
    b.kontenplan().einfuegen(k);
  }
  std::vector<std::string> reihe;
  for (const Konto& k : b.kontenplan().alle()) reihe.push_back(k.Knr);
  EXPECT_EQ(reihe, (std::vector<std::string>{"25USTÜBER", "2800", "3700", "37FIAM", "ea"}));
  EXPECT_TRUE(b.kontenplan().finde("2800"));
  EXPECT_FALSE(b.kontenplan().finde("280"));
  EXPECT_EQ(b.kontenplan().findeAnfang("37", false)->Knr, "3700");
  EXPECT_EQ(b.kontenplan().findeAnfang("37f", true)->Knr, "37FIAM");
  EXPECT_FALSE(b.kontenplan().findeAnfang("37f", false));
  EXPECT_EQ(b.kontenplan().findeAnfang("25ustü", true)->Knr, "25USTÜBER");
  EXPECT_EQ(b.kontenplan().findeAnfang("E", true)->Knr, "ea");
  EXPECT_THROW(b.kontenplan().einfuegen(*b.kontenplan().finde("2800")), Fehler);

  Konto leer;  // the chart's placeholder record has an empty Knr
  b.kontenplan().einfuegen(leer);
  EXPECT_EQ(b.kontenplan().alle().front().Knr, "");
  Konto k = *b.kontenplan().finde("3700");
  k.Knr = "3710";
  b.kontenplan().aendern("3700", k);
  EXPECT_FALSE(b.kontenplan().finde("3700"));
  EXPECT_TRUE(b.kontenplan().finde("3710"));
}

TEST(Buecher, HauptbuchAbsteigendNeuesteZuerst) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  Buecher b(dir, "tomek");
  for (int bnr : {3, 1, 12, 2}) {
    KontenZeile z;
    z.Knr = "2800";
    z.Bnr = bnr;
    z.Saldo = Betrag::ausGanzen(bnr);
    b.konten().einfuegen(z);
  }
  KontenZeile andere;
  andere.Knr = "2700";
  andere.Bnr = 5;
  b.konten().einfuegen(andere);
  std::vector<int> ab;
  for (const auto& z : b.konten().zeilen("2800", Reihenfolge::Absteigend)) ab.push_back(z.Bnr);
  EXPECT_EQ(ab, (std::vector<int>{12, 3, 2, 1}));
  EXPECT_EQ(b.konten().letzte("2800")->Saldo, Betrag::ausGanzen(12));
  EXPECT_TRUE(b.konten().zeilen("9999", Reihenfolge::Absteigend).empty());
  EXPECT_FALSE(b.konten().letzte("9999"));
}

TEST(Buecher, TransaktionUeberMehrereDateienGanzOderGarNicht) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  {
    Buecher b(dir, "tomek");
    b.journal().haengeAn(zeile("bleibt"));
    {
      Buecher::Transaktion t(b);
      b.journal().fuegeEinVor(1, zeile("weg"));
      Konto k;
      k.Knr = "2800";
      b.kontenplan().einfuegen(k);
      KontenZeile z;
      z.Knr = "2800";
      z.Bnr = 1;
      b.konten().einfuegen(z);
    }  // not confirmed: rolled back
    EXPECT_EQ(texte(b.journal()), std::vector<std::string>{"bleibt"});
    EXPECT_EQ(b.kontenplan().anzahl(), 0);
    EXPECT_EQ(b.konten().anzahl(), 0);
    {
      Buecher::Transaktion t(b);
      b.journal().haengeAn(zeile("dazu"));
      Konto k;
      k.Knr = "2800";
      b.kontenplan().einfuegen(k);
      t.bestaetige();
    }
  }
  Buecher b(dir, "tomek");
  EXPECT_EQ(texte(b.journal()), (std::vector<std::string>{"bleibt", "dazu"}));
  EXPECT_EQ(b.kontenplan().anzahl(), 1);
}

// The files of the books folder; the backups' folder is not part of the books.
std::map<std::string, std::string> inhalte(const fs::path& dir) {
  std::map<std::string, std::string> aus;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != "sicherung") aus[e.path().filename().string()] = leseDatei(e.path());
  return aus;
}

TEST(Buecher, FehlerSindDeutschUndLassenDieDateienUnberuehrt) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  { Buecher b(dir, "tomek"); b.journal().haengeAn(zeile("x")); }
  const auto vorher = inhalte(dir);

  try {
    Buecher b(dir, "falsch");
    FAIL();
  } catch (const Fehler& e) {
    EXPECT_STREQ(e.what(), "Die Tabelle \"journal.DB\" lässt sich nicht öffnen: falsches Tabellenpasswort "
                           "oder keine Tabelle dieses Programms.");
  }
  EXPECT_EQ(inhalte(dir), vorher);

  try {
    Buecher::legeAn(dir, "tomek");
    FAIL();
  } catch (const Fehler& e) {
    EXPECT_NE(std::string(e.what()).find("gibt es schon Bücher"), std::string::npos);
  }
  EXPECT_EQ(inhalte(dir), vorher);

  // A foreign file in place of the ledger.
  TempVerzeichnis fremd;
  for (const auto& e : fs::directory_iterator(dir)) fs::copy_file(e.path(), fremd.pfad() / e.path().filename());
  schreibeDateiAtomar(fremd.pfad() / "konten.DB", "Kein Ledger, nur Text.\r\n");
  const auto fremdVorher = inhalte(fremd);
  try {
    Buecher b(fremd, "tomek");
    FAIL();
  } catch (const Fehler& e) {
    EXPECT_STREQ(e.what(), "Die Tabelle \"konten.DB\" lässt sich nicht öffnen: falsches Tabellenpasswort "
                           "oder keine Tabelle dieses Programms.");
  }
  // An empty file opens as an empty database: it is refused as well, and not written to.
  schreibeDateiAtomar(fremd.pfad() / "konten.DB", "");
  EXPECT_THROW(Buecher(fremd, "tomek"), Fehler);
  EXPECT_EQ(fs::file_size(fremd.pfad() / "konten.DB"), 0u);

  fs::remove(fremd.pfad() / "konten.DB");
  try {
    Buecher b(fremd, "tomek");
    FAIL();
  } catch (const Fehler& e) {
    EXPECT_NE(std::string(e.what()).find("Die Tabelle \"konten.DB\" fehlt im Verzeichnis"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(fremd.pfad() / "konten.DB"));
}

TEST(Buecher, KopieDesVerzeichnissesUndDateinamenOhneFall) {
  TempVerzeichnis dir, kopie;
  Buecher::legeAn(dir, "tomek");
  {
    Buecher b(dir, "tomek");
    Konto k;
    k.Knr = "2800";
    k.Saldo = Betrag::ausCent(12345);
    b.kontenplan().einfuegen(k);
    b.journal().haengeAn(zeile("eins"));
  }
  // Copy under other spellings of the names.
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fs::copy_file(e.path(), kopie.pfad() / name);
  }
  Buecher b(kopie, "tomek");
  EXPECT_EQ(b.kontenplan().finde("2800")->Saldo, Betrag::ausCent(12345));
  EXPECT_EQ(b.journal().lese(1).Buchtext, "eins");
}

// Root may write into any directory: run as root (as CI is), the body runs in a child process
// under the unprivileged user "nobody", so that the file permissions really apply. The child's
// failures are reported on its output and make its exit status non-zero.
template <typename F>
void ohneRootRechte(F&& f) {
  if (::geteuid() != 0) {
    f();
    return;
  }
  const passwd* niemand = ::getpwnam("nobody");
  ASSERT_NE(niemand, nullptr) << "kein Benutzer \"nobody\"";
  std::fflush(nullptr);
  const pid_t kind = ::fork();
  ASSERT_GE(kind, 0);
  if (kind == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(niemand->pw_gid) != 0 || ::setuid(niemand->pw_uid) != 0 ||
        ::geteuid() == 0)
      ::_exit(3);
    f();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(kind, &status, 0), kind);
  ASSERT_TRUE(WIFEXITED(status)) << "Kindprozess beendet durch Signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 3 ? "Rechte nicht abgegeben" : "Fehler im Kindprozess");
}

TEST(Buecher, SchreibgeschuetztesVerzeichnis) {
  ohneRootRechte([] {
    TempVerzeichnis dir;
    Buecher::legeAn(dir, "tomek");
    const auto vorher = inhalte(dir);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    Buecher b(dir, "tomek");
    EXPECT_THROW(b.journal().haengeAn(zeile("x")), Fehler);
    EXPECT_EQ(b.journal().anzahl(), 0);
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(inhalte(dir), vorher);
    TempVerzeichnis leer;
    fs::permissions(leer, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(Buecher::legeAn(leer, "tomek"), Fehler);
    fs::permissions(leer, fs::perms::owner_all);
  });
}

TEST(Buecher, PasswortWechselGanzOderGarNicht) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  { Buecher b(dir, "tomek"); b.journal().haengeAn(zeile("x")); }
  IniDatei(dir).schreibeText("Mandant", "Name", "M");
  const auto vorher = inhalte(dir);
  // The settings file with the new password cannot be written (a folder stands where it is
  // written): the tables keep their key.
  const fs::path hindernis = dir.pfad() / "Talpo.Ini.vorgang-neu.neu";
  fs::create_directory(hindernis);
  schreibeDateiAtomar(hindernis / "x", "x");
  EXPECT_THROW(Buecher::aenderePasswort(dir, "tomek", "neu"), Fehler);
  fs::remove_all(hindernis);
  EXPECT_EQ(inhalte(dir), vorher);
  EXPECT_THROW(Buecher::aenderePasswort(dir, "falsch", "neu"), Fehler);
  EXPECT_EQ(inhalte(dir), vorher);

  Buecher::aenderePasswort(dir, "tomek", "Geheim 2026");
  EXPECT_THROW(Buecher(dir, "tomek"), Fehler);
  EXPECT_EQ(tabellenpasswort(IniDatei(dir)), "Geheim 2026");
  Buecher b(dir, "Geheim 2026");
  EXPECT_EQ(b.journal().lese(1).Buchtext, "x");
  EXPECT_EQ(inhalte(dir).size(), vorher.size());  // no copies or marker left behind
  // Each change that reached the tables began with a backup under the old key.
  EXPECT_FALSE(sicherungen(dir).empty());
}

}  // namespace
}  // namespace lx

namespace lx {
namespace {

// An open set of books holds its files: a second opener gets a clear message and changes nothing.
TEST(Buecher, ZweiterZugriffWirdAbgewiesen) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  Buecher erster(dir, "tomek");
  erster.journal().haengeAn(zeile("erster"));
  try {
    Buecher zweiter(dir, "tomek");
    zweiter.journal().haengeAn(zeile("zweiter"));
    FAIL() << "zweiter Zugriff nicht abgewiesen";
  } catch (const Fehler& e) {
    EXPECT_NE(std::string(e.what()).find("werden gerade von einem anderen Programm benutzt"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(erster.journal().anzahl(), 1);
  erster.journal().haengeAn(zeile("weiter"));
  EXPECT_EQ(erster.journal().lese(2).Buchtext, "weiter");
}

}  // namespace
}  // namespace lx

namespace lx {
namespace {

// One flipped byte in the middle of a table file: the message names that file.
TEST(Buecher, BeschaedigteTabelleWirdBeiIhremNamenGenannt) {
  for (const char* name : {kKontenDatei, kKontenplanDatei, kJournalDatei}) {
    SCOPED_TRACE(name);
    test::TempVerzeichnis dir;
    for (const auto& e : fs::directory_iterator(fs::path(QUELL_VERZEICHNIS) / "muster"))
      fs::copy_file(e.path(), dir.pfad() / e.path().filename());
    const fs::path datei = dir.pfad() / name;
    std::string inhalt = leseDatei(datei);
    inhalt[inhalt.size() / 4096 / 2 * 4096 + 100] ^= 1;
    schreibeDateiAtomar(datei, inhalt);
    std::string meldung;
    try {
      Buecher b(dir, "tomek");
      b.journal().durchlaufe(1, b.journal().anzahl(), [](int64_t, const JournalZeile&) { return true; });
      b.kontenplan().durchlaufe([](const Konto&) { return true; });
      b.konten().durchlaufe([](const KontenZeile&) { return true; });
    } catch (const Fehler& e) {
      meldung = e.what();
    }
    EXPECT_EQ(meldung.rfind("Die Tabelle \"" + std::string(name) + "\" ", 0), 0u) << meldung;
  }
}

}  // namespace
}  // namespace lx

namespace lx {
namespace {

std::string summenPlan(Buecher& b) {
  Anweisung a(b.verbindung(),
              "EXPLAIN QUERY PLAN SELECT coalesce(sum(SollBetrag), 0), coalesce(sum(HabenBetrag), 0) FROM konten.konten");
  std::string plan;
  while (a.schritt()) plan += a.text(3) + "\n";
  return plan;
}

int64_t summenIndizes(Buecher& b) {
  return b.verbindung().einzelwert(
      "SELECT count(*) FROM konten.sqlite_master WHERE type='index' AND name LIKE 'konten_bnr%'");
}

// The check of journal against ledger at every opening reads the ledger's sums from an index
// over the two amount columns. It must give the table's sums on every book: new books, books
// made before the index (they get it when opened), books where it is missing, and books whose
// ledger amounts were changed outside the program, which the check must still find.
TEST(Buecher, HauptbuchsummenAusDemIndexWieAusDerTabelle) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  const auto betrag = [](int64_t cent) { return std::optional<Betrag>(Betrag::ausCent(cent)); };
  {
    Buecher b(dir, "tomek");
    EXPECT_EQ(summenIndizes(b), 1);
    EXPECT_NE(summenPlan(b).find("COVERING INDEX konten_bnr_summen"), std::string::npos) << summenPlan(b);
    JournalZeile j;
    j.Bnr = 1;
    j.SollKnt = "2800";
    j.HabenKnt = "4000";
    j.SollBetrag = j.HabenBetrag = Betrag::ausCent(12000);
    j.Ok = kOkGebucht;
    b.journal().haengeAn(j);
    const struct {
      const char* knr;
      std::optional<Betrag> soll, haben;
    } zeilen[] = {{"2800", betrag(12000), {}}, {"4000", {}, betrag(10000)}, {"3500", betrag(0), betrag(2000)}};
    for (const auto& z : zeilen) {
      KontenZeile k;
      k.Knr = z.knr;
      k.Bnr = 1;
      k.SollBetrag = z.soll;
      k.HabenBetrag = z.haben;
      b.konten().einfuegen(k);
    }
    EXPECT_TRUE(stimmeAb(b).stimmt());
    // Books from before the index: one over Bnr alone.
    b.verbindung().fuehreAus("DROP INDEX konten.konten_bnr_summen");
    b.verbindung().fuehreAus("CREATE INDEX konten.konten_bnr ON konten(Bnr)");
  }
  {
    Buecher b(dir, "tomek");
    EXPECT_EQ(summenIndizes(b), 1);  // made again at opening, in place of the old one
    EXPECT_NE(summenPlan(b).find("COVERING INDEX konten_bnr_summen"), std::string::npos) << summenPlan(b);
    EXPECT_EQ(b.konten().summen(), (std::pair{Betrag::ausCent(12000), Betrag::ausCent(12000)}));
    EXPECT_TRUE(stimmeAb(b).stimmt());
    // An amount changed in the table by hand, with and without the index: found either way.
    b.verbindung().fuehreAus("UPDATE konten.konten SET HabenBetrag = 2100 WHERE Knr = '3500'");
    for (bool mitIndex : {true, false}) {
      SCOPED_TRACE(mitIndex);
      if (!mitIndex) b.verbindung().fuehreAus("DROP INDEX konten.konten_bnr_summen");
      EXPECT_EQ(b.konten().summen(), (std::pair{Betrag::ausCent(12000), Betrag::ausCent(12100)}));
      EXPECT_FALSE(stimmeAb(b).stimmt());
    }
  }
}


// The journal's sums in the check at every opening come from one pass over the index that covers
// their columns, in the index's order. They must equal the walk in journal order that stops at
// the first line neither posted nor secured, on every journal: lines posted after such a line,
// amounts changed by hand into other types, sums at the edge of 64 bits; with and without the
// index, and on books made before it (they get it at opening).
std::string journalsummenPlan(Buecher& b) {
  Anweisung a(b.verbindung(), "EXPLAIN QUERY PLAN SELECT lx_journalsummen(Pos, Ok, SollBetrag, UstSoll, HabenBetrag, "
                              "UstHaben) FROM main.journal");
  std::string plan;
  while (a.schritt()) plan += a.text(3) + "\n";
  return plan;
}

// The walk in journal order, as the check always read the sums; nullopt where they overflow.
std::optional<std::pair<int64_t, int64_t>> summenImDurchlauf(Buecher& b) {
  Anweisung a(b.verbindung(), "SELECT Ok IN ('=', '#'), coalesce(SollBetrag, 0) + coalesce(UstSoll, 0), "
                              "coalesce(HabenBetrag, 0) + coalesce(UstHaben, 0) FROM main.journal ORDER BY Pos");
  int64_t soll = 0, haben = 0;
  while (a.schritt() && a.zahl(0) == 1)
    if (__builtin_add_overflow(soll, a.zahl(1), &soll) || __builtin_add_overflow(haben, a.zahl(2), &haben))
      return std::nullopt;
  return std::pair{soll, haben};
}

TEST(Buecher, JournalsummenAusDemIndexWieImDurchlauf) {
  const std::string gross = std::to_string(std::numeric_limits<int64_t>::max() / 2 + 1);
  const std::string max = std::to_string(std::numeric_limits<int64_t>::max());
  const struct {
    const char* name;
    // Pos, Bnr, Ok, SollBetrag, UstSoll, HabenBetrag, UstHaben of each line, as SQL values
    std::vector<std::string> zeilen;
  } faelle[] = {
      {"gebucht, dann vorbereitet",
       {"10, 1, '=', 12000, 2400, 14400, NULL", "20, 2, '#', 500, NULL, NULL, 500", "30, 3, '~', 999, 1, 999, 1"}},
      {"leer", {}},
      {"gebucht nach einer offenen Zeile",
       {"10, 1, '=', 100, NULL, 100, NULL", "20, 2, '~', 7, NULL, 7, NULL", "30, 3, '=', 5000, NULL, 4000, NULL"}},
      {"gebucht nach einer Zeile ohne Ok, Bnr absteigend",
       {"10, 9, '=', 100, NULL, 100, NULL", "20, 5, NULL, 7, NULL, 7, NULL", "30, 1, '#', 5000, NULL, 4000, NULL"}},
      {"Ok als Blob und als Zahl", {"10, 1, '=', 100, NULL, 100, NULL", "20, 2, x'3D', 1, NULL, 1, NULL",
                                    "30, 3, 61, 1, NULL, 1, NULL", "40, 4, '=', 3, NULL, 3, NULL"}},
      {"Betraege von Hand als Text und mit Nachkommastellen",
       {"10, 1, '=', '12', NULL, 100.5, 0.5", "20, 2, '=', 1.75, 1.75, 'x', NULL", "30, 3, '~', NULL, NULL, NULL, NULL"}},
      {"Summen ueber 64 Bit", {"10, 1, '=', " + gross + ", NULL, 1, NULL", "20, 2, '=', " + gross + ", NULL, 1, NULL"}},
      {"Zwischensummen an der Grenze",
       {"10, 1, '=', " + max + ", NULL, 1, NULL", "20, 2, '=', -" + max + ", NULL, 1, NULL",
        "30, 3, '=', 5, NULL, 1, NULL"}},
      {"Zeilensumme ueber 64 Bit", {"10, 1, '=', " + max + ", 1, 0, 0"}},
      {"Summe von 2 hoch 64, umgebrochen 0",
       {"10, 1, '=', " + max + ", NULL, 0, 0", "20, 2, '=', " + max + ", NULL, 0, 0", "30, 3, '=', 2, NULL, 0, 0"}},
  };
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.name);
    TempVerzeichnis dir;
    Buecher::legeAn(dir, "tomek");
    {
      // Written as by hand, past the program (and its change log).
      Verbindung v(dir.pfad() / "journal.DB", "tomek", false);
      for (const std::string& z : fall.zeilen)
        v.fuehreAus("INSERT INTO journal (Pos, Bnr, Ok, SollBetrag, UstSoll, HabenBetrag, UstHaben) VALUES (" + z + ")");
    }
    Buecher b(dir, "tomek");
    for (const bool mitIndex : {true, false}) {
      SCOPED_TRACE(mitIndex ? "mit Index" : "ohne Index");
      if (mitIndex) EXPECT_NE(journalsummenPlan(b).find("COVERING INDEX journal_bnr_summen"), std::string::npos);
      else b.verbindung().fuehreAus("DROP INDEX main.journal_bnr_summen");
      // Sums beyond 64 bits or beyond the largest amount are refused.
      std::optional<std::pair<Betrag, Betrag>> erwartet;
      try {
        if (const auto s = summenImDurchlauf(b)) erwartet = std::pair{Betrag::ausCent(s->first), Betrag::ausCent(s->second)};
      } catch (const Fehler&) {
      }
      if (erwartet) EXPECT_EQ(b.journal().summenGebucht(), *erwartet);
      else EXPECT_THROW(b.journal().summenGebucht(), Fehler);
    }
  }
}

TEST(Buecher, AlteBuecherBekommenDenJournalsummenIndex) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  {
    Buecher b(dir, "tomek");
    b.verbindung().fuehreAus("DROP INDEX main.journal_bnr_summen");
    b.verbindung().fuehreAus("CREATE INDEX main.journal_bnr ON journal(Bnr)");
  }
  Buecher b(dir, "tomek");
  Anweisung a(b.verbindung(), "SELECT group_concat(name) FROM main.sqlite_master WHERE type='index' AND name LIKE 'journal_bnr%'");
  ASSERT_TRUE(a.schritt());
  EXPECT_EQ(a.text(0), "journal_bnr_summen");
  EXPECT_NE(journalsummenPlan(b).find("COVERING INDEX journal_bnr_summen"), std::string::npos);
}

}  // namespace
}  // namespace lx
