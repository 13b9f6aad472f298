// "lxcli import": one line per entry and a summary, --probe writes nothing, and a process killed
// during the insert leaves the journal as before or with all lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "booking/buchen_hilfen.h"
#include "hilfen/kindprozess.h"
#include "hilfen/lxcli.h"

namespace lx::test {
namespace {

namespace fs = std::filesystem;
const fs::path kDaten = fs::path(QUELL_VERZEICHNIS) / "tests/bankimport/daten";

int64_t journalZeilen(const fs::path& dir) {
  IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  return b.journal().anzahl();
}

TEST(Importbefehl, ZeilenZusammenfassungUndProbe) {
  TempVerzeichnis dir;
  legeKleineBuecherAn(dir);
  ASSERT_EQ(lxcli::test::lxcli(dir, {"status"}).status, 0);  // the first line of the journal
  const int64_t vorher = journalZeilen(dir);
  const std::string datei = (kDaten / "auszug5.mt940.sta").string();

  auto e = lxcli::test::lxcli(dir, {"import", datei, "--probe"});
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.fehler.find("Die IBAN AT611904300234573201 gehört zu keinem Bankkonto."), std::string::npos) << e.fehler;

  e = lxcli::test::lxcli(dir, {"import", datei, "--konto", "1100", "--probe"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus,
            "neu\t13.06.2026\t1.200,00\t1100\t\t1.200,00\t1.200,00\t\t5\t6130001A\tHuber Bau GmbH: Rechnung 2026-117 Danke\tohne Regel\n"
            "neu\t14.06.2026\t-200,00\t\t1100\t200,00\t200,00\t\t5\t40002B01\tWiener Netze GmbH: Strom Juni\tohne Regel\n"
            "neu\t14.06.2026\t-150,00\t\t1100\t150,00\t150,00\t\t5\t40002B02\tBürobedarf Österreicher KG: Papier und Toner\tohne Regel\n"
            "neu\t14.06.2026\t-74,50\t\t1100\t74,50\t74,50\t\t5\t6140003C\tKontoführung 2. Quartal\tohne Regel\n"
            "Format mt940: 4 neu, 0 übersprungen (schon eingelesen), 4 ohne Regel.\n"
            "Probe: nichts übernommen.\n");
  EXPECT_EQ(journalZeilen(dir), vorher);
  // The probe remembers nothing either.
  EXPECT_EQ(IniDatei(dir).liesText("Bankkonten", "AT611904300234573201"), "");

  EXPECT_EQ(lxcli::test::lxcli(dir, {"einstellung", "Bankregeln", "Wiener Netze", "7200"}).status, 0);
  e = lxcli::test::lxcli(dir, {"import", datei, "--konto", "1100"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_NE(e.aus.find("neu\t14.06.2026\t-200,00\t7200\t1100\t166,67\t200,00\t2500\t5\t40002B01\tWiener Netze GmbH: Strom Juni\tRegel Stichwort\n"),
            std::string::npos) << e.aus;
  EXPECT_NE(e.aus.find("Format mt940: 4 neu, 0 übersprungen (schon eingelesen), 3 ohne Regel.\n4 vorbereitete Zeilen ab Journalzeile 1 übernommen.\n"),
            std::string::npos) << e.aus;
  EXPECT_EQ(journalZeilen(dir), vorher + 4);

  // The same statement as camt, without --konto and --format: recognised, all skipped.
  e = lxcli::test::lxcli(dir, {"import", (kDaten / "auszug5.camt053.001.08.xml").string()});
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_NE(e.aus.find("Format camt: 0 neu, 4 übersprungen (schon eingelesen), 0 ohne Regel.\nNichts Neues übernommen.\n"),
            std::string::npos) << e.aus;
  EXPECT_EQ(journalZeilen(dir), vorher + 4);

  EXPECT_EQ(lxcli::test::lxcli(dir, {"import"}).status, 2);
  EXPECT_EQ(lxcli::test::lxcli(dir, {"import", datei, "--format", "pdf"}).status, 2);
}

// kill -9 at moments spread over the run: the journal holds the lines it had or all of them, and
// what it holds matches what a further import takes as imported.
TEST(Importbefehl, AbgebrochenerImportHinterlaesstAllesOderNichts) {
  TempVerzeichnis vorlage;
  legeKleineBuecherAn(vorlage);
  ASSERT_EQ(lxcli::test::lxcli(vorlage, {"status"}).status, 0);
  constexpr int kEintraege = 4000;
  {
    std::ofstream f(vorlage.pfad() / "elba.csv", std::ios::binary);
    for (int i = 0; i < kEintraege; ++i)
      f << (1 + i % 28) << ".06.2026;Eintrag " << i << ";01.06.2026;-" << (1 + i % 500) << ",25;EUR;T" << i << "\r\n";
  }
  const int64_t vorher = journalZeilen(vorlage);
  const auto kopie = [&](const fs::path& ziel) {
    for (const auto& e : fs::directory_iterator(vorlage.pfad())) fs::copy_file(e.path(), ziel / e.path().filename());
  };
  const auto lauf = [&](const fs::path& dir) {
    return starteLxcli(dir, {"import", "elba.csv", "--konto", "1100"});
  };
  // The length of a whole run, measured now.
  int dauer = 0;
  {
    TempVerzeichnis d;
    kopie(d);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(lauf(d), &status, 0);
    dauer = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    ASSERT_EQ(journalZeilen(d), vorher + kEintraege);
  }
  int vorherGesehen = 0, nachherGesehen = 0;
  // A run may take longer than the measured one on a busy machine: after two rounds over the
  // run, the kills come later and later, until the end of the run has been seen.
  for (int i = 0; i < 26 && !(vorherGesehen && nachherGesehen && i >= 8); ++i) {
    TempVerzeichnis d;
    kopie(d);
    const pid_t pid = lauf(d);
    const int warten = i < 16 ? dauer * (i % 8 + 1) / 8 - (i < 8 ? dauer / 16 : 0) : dauer * (i - 14) / 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(warten));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const int64_t n = journalZeilen(d);
    ASSERT_TRUE(n == vorher || n == vorher + kEintraege) << n;
    (n == vorher ? vorherGesehen : nachherGesehen)++;
    const auto probe = lxcli::test::lxcli(d, {"import", "elba.csv", "--konto", "1100", "--probe"});
    const std::string erwartet = n == vorher ? std::to_string(kEintraege) + " neu, 0 übersprungen" : "0 neu, " + std::to_string(kEintraege) + " übersprungen";
    EXPECT_NE(probe.aus.find(erwartet), std::string::npos);
  }
  EXPECT_GT(vorherGesehen, 0);
  EXPECT_GT(nachherGesehen, 0);
}

}  // namespace
}  // namespace lx::test
