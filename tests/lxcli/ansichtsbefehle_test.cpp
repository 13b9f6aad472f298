/*
 * Checks the print, account and search verbs of lxcli against sample books laid out in a fresh
 * temporary directory. Most cases run a verb through test::lxcli and compare exit status, standard
 * output and error output with expected text; print pages are compared only after festeZeit pins
 * the printing time. The PDF tests call fuehreAus directly with an Umgebung whose pdf callback
 * records or refuses pages. They then run the built program through the shell and popen to check
 * that its PDFs come from the lxpdf helper. Across these cases status 0 means success, 1 a refused
 * or failed action and 2 a malformed command line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <regex>
#include <sstream>

#include "befehle.h"
#include "data/dateien.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"
#include "views/musterbuecher.h"

namespace lxcli {
namespace {
namespace fs = std::filesystem;

using test::Ergebnis;
using test::lxcli;

// The printed page with the moment of printing replaced by the fixed one of the expected pages.
std::string festeZeit(const std::string& text) {
  // Every time stamp of the form dd.dd.dddd um dd:dd:dd is replaced, so a page printed at
  // 02.01.2027 um 18:30:00 matches the stored page.
  return std::regex_replace(text, std::regex(R"(\d\d\.\d\d\.\d{4} um \d\d:\d\d:\d\d)"), "14.03.2026 um 09:05:07");
}

std::string erwartet(const char* datei) {
  // Expected pages live in the source tree, not in the temporary books.
  return lx::leseDatei(fs::path(QUELL_VERZEICHNIS) / "tests/views/erwartet" / datei);
}

TEST(LxcliAnsichten, DruckWieDieFenster) {
  lx::test::TempVerzeichnis dir;
  lx::test::legeMusterbuecherAn(dir);
  struct Fall {
    std::vector<std::string> argumente;
    const char* datei;
  };
  // Each case pairs an argument list with the stored page it must print exactly.
  const Fall faelle[] = {
      {{"druck", "journal"}, "journal_modus0.txt"},
      {{"druck", "journal", "--modus", "2"}, "journal_modus2.txt"},
      {{"druck", "journal", "--ab", "4"}, "journal_ab4.txt"},
      {{"druck", "konten"}, "konten_modus2.txt"},
      {{"druck", "konten", "--modus", "1"}, "konten_modus1.txt"},
      {{"druck", "konten", "--konto", "2000"}, "konten_modus3.txt"},
      {{"druck", "kontoplan", "--modus", "1"}, "kontoplan_modus1.txt"},
  };
  for (const Fall& f : faelle) {
    const Ergebnis e = lxcli(dir, f.argumente);
    EXPECT_EQ(e.status, 0) << f.datei << e.fehler;
    EXPECT_EQ(festeZeit(e.aus), erwartet(f.datei)) << f.datei;
  }
  // Printing the chart of accounts also leaves kontoplan.csv in the books directory, and its bytes
  // are checked too.
  EXPECT_EQ(lx::leseDatei(dir.pfad() / "kontoplan.csv"), erwartet("kontoplan.csv"));

  const Ergebnis gruppen = lxcli(dir, {"druck", "gruppensummen"});
  // The group totals page names the books directory, which differs on every run, so it is only
  // searched for that line instead of being compared with a stored page.
  EXPECT_NE(gruppen.aus.find(" Pfad: " + dir.pfad().string() + "\n"), std::string::npos);
  EXPECT_EQ(lxcli(dir, {"druck", "journal", "--ab", "0"}).aus, "");  // 0 prints nothing

  // Each malformed call must exit 2: a missing subject, a mode out of range for its page, or an
  // option without its value; falsch.back() names the failing case.
  for (const std::vector<std::string>& falsch :
       std::vector<std::vector<std::string>>{{"druck"},
                                             {"druck", "konten", "--modus", "4"},
                                             {"druck", "kontoplan", "--modus", "2"},
                                             {"druck", "gruppensummen", "--modus", "1"},
                                             {"druck", "journal", "--modus"}})
    EXPECT_EQ(lxcli(dir, falsch).status, 2) << falsch.back();
}

TEST(LxcliAnsichten, KontoNachDenKontoplanregeln) {
  lx::test::TempVerzeichnis dir;
  lx::test::legeMusterbuecherAn(dir);
  struct Fall {
    std::vector<std::string> argumente;
    int status;
    std::string aus;
  };
  // The cases run in order and depend on each other: 2100 is created in the second case and
  // deleted in the eighth, so the ninth deletion finds nothing and exits 1 without output. Without
  // --ja a question takes its default answer Nein and the command exits 1.
  const Fall faelle[] = {
      {{"konto", "neu", "--Knr", "2100", "--Typ", "B", "--Name", "Bank 2", "--UstKnt", "2500", "--Gruppe", "10"},
       1, "Ust Konto nur bei EA-Konten erlaubt. Ust Einträge löschen ? [Nein]\n"},
      {{"konto", "neu", "--Knr", "2100", "--Typ", "B", "--Name", "Bank 2", "--UstKnt", "2500", "--ja"},
       0,
       "Ust Konto nur bei EA-Konten erlaubt. Ust Einträge löschen ? [Ja]\nVORSICHT: Gruppe ist leer!\n"
       "Konto 2100 gespeichert.\n"},
      {{"konto", "aendern", "--Knr", "5000", "--Typ", "U"}, 1,
       " !! VORSICHT Konto ist in Verwendung ! Typ und UST Änderungen nur bei SALDO=0\n"},
      {{"konto", "aendern", "--Knr", "5000", "--Name", "Papier", "--Budget", "2.000,00"}, 0,
       " !! VORSICHT Konto ist in Verwendung ! Typ und UST Änderungen nur bei SALDO=0\nKonto 5000 gespeichert.\n"},
      {{"konto", "schutz", "--Knr", "5000"}, 0, "Konto 5000 hat jetzt den Typ \"a\".\n"},
      {{"konto", "loeschen", "--Knr", "2510"}, 1, "Konto wird verwendet\n"},
      {{"konto", "loeschen", "--Knr", "2100"}, 1, "Konto löschen ?  [Nein]\n"},
      {{"konto", "loeschen", "--Knr", "2100", "--ja"}, 0, "Konto löschen ?  [Ja]\nKonto 2100 gelöscht.\n"},
      {{"konto", "loeschen", "--Knr", "2100", "--ja"}, 1, ""},
      {{"konto", "neu", "--Knr", "4900", "--Typ", "E", "--Name", "Erlöse ohne UstKnt", "--UstP", "20", "--Gruppe",
        "ERH0", "--ja"},
       0,
       "VORSICHT: EA-Konto mit UST-Satz, aber ohne UST-Konto! Buchungen auf dieses Konto werden abgelehnt.\n"
       "Konto 4900 gespeichert.\n"},
      {{"konto", "schutz"}, 2, ""},
      {{"konto", "neu", "--Farbe", "rot"}, 2, ""},
  };
  for (const Fall& f : faelle) {
    const Ergebnis e = lxcli(dir, f.argumente);
    EXPECT_EQ(e.status, f.status) << f.argumente[1] << " " << e.fehler;
    EXPECT_EQ(e.aus, f.aus) << f.argumente[1];
  }
  const std::string plan = lxcli(dir, {"zeige", "kontoplan"}).aus;
  // The final chart line of 5000 shows the effects of earlier cases: type "a" from schutz, the
  // name Papier and the budget 2.000,00.
  EXPECT_NE(plan.find("5000\ta\tPapier\t2500\t20\t100,00\t2.000,00\t20\t0\t1\n"), std::string::npos);
  EXPECT_EQ(plan.find("2100\t"), std::string::npos);
}

TEST(LxcliAnsichten, SucheJournal) {
  lx::test::TempVerzeichnis dir;
  lx::test::legeMusterbuecherAn(dir);
  // The lowercase query finds the line with "Honorar Müller", so the search ignores case for
  // umlauts too.
  const Ergebnis e = lxcli(dir, {"suche", "journal", "müller"});
  EXPECT_EQ(e.status, 0);
  EXPECT_NE(e.aus.find("\n4\t2000\t4000\t3500\t20\t1.200,00\t1.000,00\t0,00\t200,00\tHonorar Müller"), std::string::npos);
  const Ergebnis nichts = lxcli(dir, {"suche", "journal", "Miete"});
  // No match gives status 1 and the message on the error stream.
  EXPECT_EQ(nichts.status, 1);
  EXPECT_EQ(nichts.fehler, "Keine Journalzeile enthält \"Miete\".\n");
}

}  // namespace
}  // namespace lxcli

namespace lxcli {
namespace {

TEST(LxcliAnsichten, DruckAlsPdf) {
  lx::test::TempVerzeichnis dir;
  lx::test::legeMusterbuecherAn(dir);
  std::istringstream ein;
  std::ostringstream aus, fehler;
  // The pdf member is left unset here, which is what makes the first call refuse --pdf.
  Umgebung u{dir, ein, aus, fehler};
  // Without a PDF writer the option is refused.
  EXPECT_EQ(fuehreAus({"druck", "journal", "--pdf", "j.pdf"}, u), 1);
  EXPECT_NE(fehler.str().find("Dieses Programm schreibt keine PDF-Dateien."), std::string::npos);

  std::vector<std::pair<std::string, fs::path>> seiten;
  // Records each page's job title and target path and reports success.
  u.pdf = [&](const lx::Berichtsseite& s, const fs::path& p) {
    seiten.emplace_back(s.jobTitel(), p);
    return true;
  };
  EXPECT_EQ(fuehreAus({"druck", "kontoplan", "--modus", "1", "--pdf", "plan.pdf"}, u), 0);
  EXPECT_EQ(fuehreAus({"druck", "gruppensummen", "--pdf", "gruppen.pdf"}, u), 0);
  EXPECT_EQ(aus.str(), "");  // no text when the page goes into the file
  ASSERT_EQ(seiten.size(), 2u);
  // The target path reaches the writer as an absolute path resolved against the books directory.
  EXPECT_EQ(seiten[0], (std::pair<std::string, fs::path>{"Talpo-Kontoplan", fs::absolute(dir.pfad() / "plan.pdf")}));
  EXPECT_EQ(seiten[1].first, "Talpo-Gruppensummen");
  EXPECT_TRUE(fs::exists(dir.pfad() / "kontoplan.csv"));  // the chart print writes its file as ever
  // The journal and ledger pages, whose lines wait in a temporary file instead of memory, reach
  // the PDF writer whole: the lines of the text print (but for the time in the closing line).
  const auto ohneSchluss = [](std::string t) { return t.substr(0, t.rfind("gedruckt am")); };
  for (const char* was : {"journal", "konten"}) {
    std::string seitenText;
    u.pdf = [&](const lx::Berichtsseite& s, const fs::path&) {
      seitenText = s.text() + "\n";
      return true;
    };
    // The output buffer is cleared before each run so the text print and the PDF run are captured
    // separately.
    aus.str("");
    ASSERT_EQ(fuehreAus({"druck", was}, u), 0) << was;
    const std::string text = aus.str();
    aus.str("");
    ASSERT_EQ(fuehreAus({"druck", was, "--pdf", "x.pdf"}, u), 0) << was;
    EXPECT_EQ(aus.str(), "") << was;
    // More than ten lines makes sure a real page is compared, not two empty strings.
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 10) << was;
    EXPECT_EQ(ohneSchluss(seitenText), ohneSchluss(text)) << was;
  }
  // A writer that reports failure makes the command exit 1.
  u.pdf = [](const lx::Berichtsseite&, const fs::path&) { return false; };
  EXPECT_EQ(fuehreAus({"druck", "journal", "--pdf", "j.pdf"}, u), 1);

  // The program itself renders the page through the printing layer.
  const std::string befehl =
      "cd '" + dir.pfad().string() + "' && '" LXCLI_PFAD "' druck konten --konto 2000 --pdf konto.pdf 2>&1";
  ASSERT_EQ(std::system(befehl.c_str()), 0);
  // A file that starts with the PDF signature shows that the real program produced one.
  EXPECT_EQ(lx::leseDatei(dir.pfad() / "konto.pdf").substr(0, 5), "%PDF-");
}

// Runs a shell command and collects its standard output in chunks of 4096 bytes until fread
// returns 0. The exit status is dropped, so callers append "echo status $?" when they need it; if
// popen fails the result is empty.
std::string ausgabeVon(const std::string& befehl) {
  std::string aus;
  if (FILE* p = ::popen(befehl.c_str(), "r")) {
    char puffer[4096];
    for (size_t n; (n = std::fread(puffer, 1, sizeof puffer, p)) > 0;) aus.append(puffer, n);
    ::pclose(p);
  }
  return aus;
}

// lxcli links no Qt: its PDFs come from the helper lxpdf, found beside the program or in lib/lx/
// of the prefix it was installed into. A missing helper, one that cannot write the file and one
// that breaks off are told apart, and none of them leaves a file.
TEST(LxcliAnsichten, PdfNurUeberDenHelferOhneQtImProgramm) {
  // ldd lists the shared libraries of the program: it must link libsqlcipher and no Qt library.
  const std::string bibliotheken = ausgabeVon("ldd '" LXCLI_PFAD "'");
  EXPECT_NE(bibliotheken.find("libsqlcipher"), std::string::npos) << bibliotheken;
  EXPECT_EQ(bibliotheken.find("libQt"), std::string::npos) << bibliotheken;

  lx::test::TempVerzeichnis dir;
  lx::test::legeMusterbuecherAn(dir);
  // The real helper built beside the program under test, copied in for the cases with empty
  // helperInhalt.
  const fs::path helfer = fs::path(LXCLI_PFAD).parent_path() / "lxpdf";
  struct Fall {
    const char* name;
    std::string helferInhalt;  // empty: lxpdf itself
    const char* ort;           // where the helper lies, relative to bin/; nullptr: none
    int status;
    const char* meldung;
  };
  const Fall faelle[] = {
      {"installiert", "", "../lib/lx", 0, ""},
      {"daneben", "", ".", 0, ""},
      {"fehlt", "", nullptr, 1, "Das Hilfsprogramm \"lxpdf\" für PDF-Dateien fehlt"},
      {"kannNichtSchreiben", "#!/bin/sh\ncat >/dev/null\nexit 1\n", ".", 1, "kann nicht geschrieben werden."},
      {"bruchAb", "#!/bin/sh\nkill -9 $$\n", ".", 1, "ist unerwartet beendet worden"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // Skips the missing-helper case when an installed package provides /usr/lib/lx/lxpdf, because
    // the program would still find a helper.
    if (!f.ort && fs::exists("/usr/lib/lx/lxpdf")) continue;  // an installed package helps out
    const fs::path wurzel = dir.pfad() / f.name;
    fs::create_directories(wurzel / "bin");
    // Each case gets its own copy of the program, so the helper lookup beside it or in lib/lx sees
    // only that case's helper.
    fs::copy_file(LXCLI_PFAD, wurzel / "bin/lxcli");
    if (f.ort) {
      // "../lib/lx" puts the helper at root/lib/lx/lxpdf, "." at root/bin/lxpdf.
      const fs::path ziel = wurzel / "bin" / f.ort / "lxpdf";
      fs::create_directories(ziel.parent_path());
      if (f.helferInhalt.empty()) {
        fs::copy_file(helfer, ziel);
      } else {
        // The fake helpers are shell scripts: one drains its input and exits 1, the other kills
        // itself with SIGKILL.
        lx::schreibeDateiAtomar(ziel, f.helferInhalt);
        // owner_all makes the script executable.
        fs::permissions(ziel, fs::perms::owner_all);
      }
    }
    const std::string pdf = std::string(f.name) + ".pdf";
    // "2>&1 >/dev/null" sends the error messages into the pipe and discards standard output; the
    // echo then appends the exit status.
    const std::string meldung = ausgabeVon("cd '" + dir.pfad().string() + "' && '" + (wurzel / "bin/lxcli").string() +
                                           "' druck kontoplan --pdf " + pdf + " 2>&1 >/dev/null; echo status $?");
    EXPECT_NE(meldung.find("status " + std::to_string(f.status)), std::string::npos) << meldung;
    EXPECT_NE(meldung.find(f.meldung), std::string::npos) << meldung;
    // Success must leave a real PDF; every failure must leave no file at all.
    if (f.status == 0)
      EXPECT_EQ(lx::leseDatei(dir.pfad() / pdf).substr(0, 5), "%PDF-");
    else
      EXPECT_FALSE(fs::exists(dir.pfad() / pdf));
  }
}

}  // namespace
}  // namespace lxcli
