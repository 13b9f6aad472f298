// The data check, the ledger export, the journal and ledger prints, the group sums and the
// consistency check on the year of 100,000 posted lines (300,000 ledger lines), on open books
// (the reports' own time, lines handed out one by one and dropped) and as lxcli runs them
// (opening the books included). Medians:
//   build/bench/lxbench --benchmark_filter=Bericht --benchmark_repetitions=5 \
//     --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "app/rueckfrage.h"
#include "befehle.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "gebuchte_buecher.h"
#include "reports/datenpruefung.h"
#include "reports/hauptbuchexport.h"
#include "booking/buchungsschutz.h"
#include "views/journaldruck.h"
#include "views/kontodruck.h"
#include "views/kontoplandruck.h"

namespace {
namespace fs = std::filesystem;
using namespace lx;

constexpr int kZeilen = 100000;

// A copy of the year of its own: the reports write their files beside the tables, and other
// benchmarks may hold the year's books open meanwhile.
fs::path jahr() {
  const fs::path quelle = lx::bench::gebuchteBuecher(kZeilen);
  const fs::path dir = fs::temp_directory_path() / "lx-bench-berichte-100000";
  if (fs::exists(dir / "fertig")) return dir;
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* datei : {"Talpo.Ini", "journal.DB", "journal1.DB", "kntplan.DB", "konten.DB"})
    fs::copy_file(quelle / datei, dir / datei);
  std::ofstream(dir / "fertig") << "ok\n";
  return dir;
}

void BerichtPruefung(benchmark::State& s) {
  const fs::path dir = jahr();
  IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  const Pruefauftrag auftrag{dir, ustKonten(ini), Datum::heute()};
  for (auto _ : s) {
    SkriptRueckfrage r;
    if (datenpruefung(b, auftrag, r).fehler()) s.SkipWithError("Fehler gemeldet");
  }
}

void BerichtExport(benchmark::State& s) {
  const fs::path dir = jahr();
  IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  for (auto _ : s) {
    SkriptRueckfrage r;
    hauptbuchExport(b, dir, r);
  }
}

// Every line handed out and dropped, as a print to a file or a pipe takes it.
struct Zaehler {
  int64_t zeichen = 0;
  Zeilenabnehmer abnehmer() {
    return [this](const Berichtsseite&, const Berichtszeile& z) { zeichen += static_cast<int64_t>(z.text.size()); };
  }
};

void BerichtKontenModus2(benchmark::State& s) {
  const fs::path dir = jahr();
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  const Druckzeit zeit{*Datum::aus(2026, 3, 14), 9, 5, 7};
  for (auto _ : s) {
    Zaehler z;
    kontoDruck(b, 2, std::nullopt, "Muster", zeit, z.abnehmer());
    benchmark::DoNotOptimize(z.zeichen);
  }
}

void BerichtJournalModus1(benchmark::State& s) {
  const fs::path dir = jahr();
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  const Druckzeit zeit{*Datum::aus(2026, 3, 14), 9, 5, 7};
  for (auto _ : s) {
    SkriptRueckfrage r;
    Zaehler z;
    journalDruck(b.journal(), 1, "Muster", zeit, r, z.abnehmer());
    benchmark::DoNotOptimize(z.zeichen);
  }
}

void BerichtGruppensummen(benchmark::State& s) {
  const fs::path dir = jahr();
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  const Druckzeit zeit{*Datum::aus(2026, 3, 14), 9, 5, 7};
  for (auto _ : s) benchmark::DoNotOptimize(gruppensummenDruck(b.kontenplan(), "Muster", "/tmp", zeit).zeilen().size());
}

void BerichtAbstimmung(benchmark::State& s) {
  const fs::path dir = jahr();
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  for (auto _ : s)
    if (!stimmeAb(b).stimmt()) s.SkipWithError("Journal und Hauptbuch stimmen nicht");
}

// One lxcli verb in-process, as a user runs it.
void verb(benchmark::State& s, const std::vector<std::string>& argumente) {
  const fs::path dir = jahr();
  for (auto _ : s) {
    std::istringstream ein;
    std::ostringstream aus, fehler;
    lxcli::Umgebung u{dir, ein, aus, fehler};
    if (lxcli::fuehreAus(argumente, u) != 0) s.SkipWithError(fehler.str().c_str());
    benchmark::DoNotOptimize(aus.str().size());
  }
}

void BerichtLxcliPruefen(benchmark::State& s) { verb(s, {"pruefen"}); }
void BerichtLxcliExport(benchmark::State& s) { verb(s, {"export"}); }
void BerichtLxcliDruckKontenModus2(benchmark::State& s) { verb(s, {"druck", "konten", "--modus", "2"}); }

}  // namespace

BENCHMARK(BerichtKontenModus2)->Unit(benchmark::kMillisecond);
BENCHMARK(BerichtJournalModus1)->Unit(benchmark::kMillisecond);
BENCHMARK(BerichtGruppensummen)->Unit(benchmark::kMillisecond);
BENCHMARK(BerichtAbstimmung)->Unit(benchmark::kMillisecond);
BENCHMARK(BerichtPruefung)->Unit(benchmark::kMillisecond);
BENCHMARK(BerichtExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BerichtLxcliPruefen)->Unit(benchmark::kMillisecond);
BENCHMARK(BerichtLxcliExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BerichtLxcliDruckKontenModus2)->Unit(benchmark::kMillisecond);
