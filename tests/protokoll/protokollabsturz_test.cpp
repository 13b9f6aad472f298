// Postings killed at random moments: afterwards every change of the books has its log entry and
// every entry its change (the check of the log passes), whether the kill fell inside a commit
// (the books go back to before it) or between two (the books keep it).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "booking/buchen_hilfen.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "hilfen/kindprozess.h"
#include "protokoll/protokollpruefung.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;

// A commit under way leaves a rollback journal that begins with the engine's mark (a finished
// one is removed or has its head zeroed); the next opening plays it back.
bool mittenImCommit(const fs::path& dir) {
  static const unsigned char kMarke[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.path().filename().string().ends_with("-journal")) continue;
    std::ifstream f(e.path(), std::ios::binary);
    unsigned char kopf[8] = {};
    if (f.read(reinterpret_cast<char*>(kopf), 8) && std::equal(kopf, kopf + 8, kMarke)) return true;
  }
  return false;
}

TEST(ProtokollAbsturz, GetoeteBuchungenLassenKeineAenderungOhneEintrag) {
  TempVerzeichnis dir;
  legeKleineBuecherAn(dir);
  IniDatei ini(dir.pfad());
  setzeStrengesDatum(ini, false);
  const fs::path skript = dir.pfad() / "buchen.txt";
  {
    std::ofstream s(skript);
    for (int i = 0; i < 300; ++i)
      s << "zeile --SollKnt 7200 --HabenKnt 1100 --HabenBetrag " << (10 + i % 90) << " --Datum " << (1 + i % 28)
        << ".03.2026\ndn\n" << (i % 4 == 0 ? "up\n" : "");
  }
  // How long the program takes to open the books and post the first lines, measured now: on a
  // busy machine everything takes longer, and the kills must still fall among the postings.
  const auto start = std::chrono::steady_clock::now();
  {
    const pid_t pid = starteLxcli(dir, {"status"});
    int status = 0;
    waitpid(pid, &status, 0);
  }
  const int oeffnen = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  std::mt19937 zufall(23);
  int mitten = 0, dazwischen = 0;
  for (int lauf = 0; lauf < 40 && (lauf < 10 || mitten == 0 || dazwischen == 0); ++lauf) {
    const pid_t pid = starteLxcli(dir, {"skript", skript.string(), "--weiter"});
    ASSERT_GT(pid, 0);
    // Short after the opening, in steps finer than one posting.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 * oeffnen + zufall() % (2000 * oeffnen + 1)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    (mittenImCommit(dir) ? mitten : dazwischen)++;
    Buecher b(dir.pfad(), tabellenpasswort(ini));
    const auto e = pruefeProtokoll(b);
    ASSERT_TRUE(e.inOrdnung()) << "Lauf " << lauf << ": " << e.befunde.front().text;
    const auto fehler = verletzteInvarianten(b);
    ASSERT_TRUE(fehler.empty()) << "Lauf " << lauf << ": " << fehler.front();
  }
  EXPECT_GT(mitten, 0);
  EXPECT_GT(dazwischen, 0);
  RecordProperty("mitten", mitten);
  RecordProperty("dazwischen", dazwischen);
}

// "lxcli einstellung" killed at random moments while it changes a settlement account: the file
// holds the old or the new account, and once the books have been opened again the log holds the
// value the file holds (an entry written right after the file, or by that opening), never one the
// file does not hold.
TEST(ProtokollAbsturz, GetoeteEinstellungLaesstKeineAenderungOhneEintrag) {
  TempVerzeichnis dir;
  legeKleineBuecherAn(dir);
  IniDatei ini(dir.pfad());
  const auto start = std::chrono::steady_clock::now();
  {
    const pid_t pid = starteLxcli(dir, {"einstellung", "UstAbrechnungskonten", "Zahllast", "3500"});
    int status = 0;
    waitpid(pid, &status, 0);
  }
  const int dauer = static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
  std::mt19937 zufall(23);
  int alt = 0, neu = 0;
  for (int lauf = 0; lauf < 60 && (lauf < 12 || alt == 0 || neu == 0); ++lauf) {
    const std::string vorher = zahllast(ini), wert = "35" + std::to_string(10 + lauf);
    const pid_t pid = starteLxcli(dir, {"einstellung", "UstAbrechnungskonten", "Zahllast", wert});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(zufall() % (dauer + 1)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string jetzt = zahllast(ini);
    ASSERT_TRUE(jetzt == vorher || jetzt == wert) << "Lauf " << lauf << ": " << jetzt;
    (jetzt == wert ? neu : alt)++;
    Buecher b(dir.pfad(), tabellenpasswort(ini));
    const auto e = pruefeProtokoll(b);
    ASSERT_TRUE(e.inOrdnung()) << "Lauf " << lauf << ": " << e.befunde.front().text;
    std::string geloggt;
    b.protokoll().durchlaufe([&](const ProtokollEintrag& x) {
      for (const ProtokollZeile& z : x.zeilen)
        if (z.schluessel == "UstAbrechnungskonten|Zahllast") geloggt = z.neu;
      return true;
    });
    EXPECT_EQ(geloggt, "Zahllast=" + jetzt) << "Lauf " << lauf;
  }
  EXPECT_GT(alt, 0);
  EXPECT_GT(neu, 0);
  RecordProperty("alt", alt);
  RecordProperty("neu", neu);
}

}  // namespace
}  // namespace lx::test
