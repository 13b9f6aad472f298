// The ledger export: both sections of "konten.csv" on books made for its edge cases, through
// lxcli, and a file that cannot be replaced.
#include <gtest/gtest.h>

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"
#include "reports/berichtsbuecher.h"
#include "reports/hauptbuchexport.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using namespace test;

// Accounts with and without a rate, a large and an empty balance, one without ledger lines;
// ledger lines with empty fields, a credit, booking numbers past 9 (numeric order) and a line of
// an account missing from the chart, which the export leaves out.
void legeExportbuecherAn(const fs::path& dir) {
  Buecher::legeAn(dir, "tomek");
  Buecher b(dir, "tomek");
  b.kontenplan().einfuegen(konto("2800", "B", "Bank", "", {}, 123450, "GB"));
  b.kontenplan().einfuegen(konto("4000", "E", "Erlöse 20 %", "3500", 20, -123456789, "E2"));
  b.kontenplan().einfuegen(konto("7780", "A", "Bankspesen", "", 0, 0, "B"));
  b.kontenplan().einfuegen(konto("9600", "U", "Privat \"Einlagen\"", "", {}, std::nullopt, ""));
  const Datum jan10 = *Datum::aus(2026, 1, 10);
  hauptbuchzeile(b, "2800", 1, 120000, {}, "4000", "Einnahme Jänner", 1, "A1", jan10);
  hauptbuchzeile(b, "2800", 2, {}, {}, "", "", {}, "", {});
  hauptbuchzeile(b, "2800", 9, 0, 25050, "7780", "Spesen", 2, "", *Datum::aus(2026, 1, 31));
  hauptbuchzeile(b, "2800", 10, 5, {}, "9600", "Zinsen", 12, "B-77", *Datum::aus(2025, 12, 31));
  hauptbuchzeile(b, "4000", 1, {}, 100000, "2800", "Einnahme Jänner", 1, "A1", jan10);
  hauptbuchzeile(b, "4000", 11, {}, 123556789, "2800", "Großkunde", 3, "R-1", *Datum::aus(2026, 2, 15));
  hauptbuchzeile(b, "ZZZ", 5, 100, {}, "2800", "ohne Konto", {}, "", jan10);
}

TEST(Hauptbuchexport, BeideAbschnitteNeuesteBuchungZuerst) {
  TempVerzeichnis dir;
  legeExportbuecherAn(dir);
  schreibeDateiAtomar(dir.pfad() / "Konten.CSV", "alt\r\n");
  Buecher b(dir, "tomek");
  SkriptRueckfrage r;
  hauptbuchExport(b, dir.pfad(), r);
  EXPECT_EQ(r.texte(SkriptRueckfrage::Eintrag::Art::Meldung), std::vector<std::string>{kHauptbuchExportMeldung});
  // The earlier file is replaced under its own name.
  EXPECT_EQ(leseDatei(dir.pfad() / "Konten.CSV"), erwartet("export_konten.csv"));
  EXPECT_FALSE(fs::exists(dir.pfad() / "konten.csv"));
}

TEST(Hauptbuchexport, DateiDieNichtErsetztWerdenKannMeldetNichts) {
  TempVerzeichnis dir;
  legeExportbuecherAn(dir);
  fs::create_directories(dir.pfad() / "konten.csv" / "offen");
  Buecher b(dir, "tomek");
  SkriptRueckfrage r;
  EXPECT_THROW(hauptbuchExport(b, dir.pfad(), r), Fehler);
  EXPECT_TRUE(r.protokoll.empty());
}

}  // namespace
}  // namespace lx

namespace lxcli {
namespace {

TEST(LxcliExport, SchreibtKontenCsvUndDieMeldung) {
  lx::test::TempVerzeichnis dir;
  lx::legeExportbuecherAn(dir);
  const test::Ergebnis e = test::lxcli(dir, {"export"});
  EXPECT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus, std::string(lx::kHauptbuchExportMeldung) + "\n");
  EXPECT_EQ(lx::leseDatei(dir.pfad() / "konten.csv"), lx::test::erwartet("export_konten.csv"));
  EXPECT_EQ(test::lxcli(dir, {"export", "x"}).status, 2);

  std::filesystem::remove(dir.pfad() / "konten.csv");
  std::filesystem::create_directories(dir.pfad() / "konten.csv" / "offen");
  const test::Ergebnis gesperrt = test::lxcli(dir, {"export"});
  EXPECT_EQ(gesperrt.status, 1);
  EXPECT_EQ(gesperrt.aus, "");
  EXPECT_NE(gesperrt.fehler.find("konten.csv"), std::string::npos) << gesperrt.fehler;
}

}  // namespace
}  // namespace lxcli
