// The income-expense statement on the books of a year of 100,000 posted lines (sample chart with
// its company codes and field numbers); the files go to a directory of their own, so that the
// books shared with the other benchmarks stay as they are. Medians:
//   build/bench/lxbench --benchmark_filter=EaRechnung --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/passwort.h"
#include "gebuchte_buecher.h"
#include "reports/earechnung.h"
#include "reports/zeilenziel.h"

namespace {
using namespace lx;

std::filesystem::path dateiverzeichnis() {
  const auto dir = std::filesystem::temp_directory_path() / "lx-bench-ear-dateien";
  std::filesystem::create_directories(dir);
  return dir;
}

// The lines are produced and thrown away: what the statement costs without the files.
struct Verwerfen : Zeilenziel {
  size_t zeilen = 0;
  void beginne(const std::string&) override {}
  void zeile(std::string_view) override { ++zeilen; }
  void fertig() override {}
};

// The books open; only the statement is timed.
void EaRechnungOhneDateien(benchmark::State& s) {
  const auto dir = bench::gebuchteBuecher(static_cast<int>(s.range(0)));
  const IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  for (auto _ : s) {
    SkriptRueckfrage r;
    Verwerfen ziel;
    eaRechnung(b.kontenplan(), b.konten(), ini, dir, ziel, r);
    benchmark::DoNotOptimize(ziel.zeilen);
  }
}

void EaRechnungInDateien(benchmark::State& s) {
  const auto dir = bench::gebuchteBuecher(static_cast<int>(s.range(0)));
  const IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  for (auto _ : s) {
    SkriptRueckfrage r;
    Textdateien ziel(dateiverzeichnis());
    eaRechnung(b.kontenplan(), b.konten(), ini, dir, ziel, r);
  }
}

// What the menu entry or "lxcli ear" costs: opening the books included.
void EaRechnungMitOeffnen(benchmark::State& s) {
  const auto dir = bench::gebuchteBuecher(static_cast<int>(s.range(0)));
  for (auto _ : s) {
    const IniDatei ini(dir);
    Buecher b(dir, tabellenpasswort(ini));
    SkriptRueckfrage r;
    Textdateien ziel(dateiverzeichnis());
    eaRechnung(b.kontenplan(), b.konten(), ini, dir, ziel, r);
  }
}

}  // namespace

BENCHMARK(EaRechnungOhneDateien)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(EaRechnungInDateien)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(EaRechnungMitOeffnen)->Arg(100000)->Unit(benchmark::kMillisecond);
