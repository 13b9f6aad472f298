// Opening the overview on the books of a year of 100,000 posted lines (300,000 ledger lines):
// the figures of all five charts from one pass over the journal. Goal: under 0,3 s.
//   build/bench/lxbench --benchmark_filter=Uebersicht --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "data/buecher.h"
#include "data/passwort.h"
#include "gebuchte_buecher.h"
#include "uebersicht/uebersicht.h"

namespace {
using namespace lx;

// The books open (the window's case: the program holds them); only the figures are timed.
void UebersichtOffeneBuecher(benchmark::State& s) {
  const auto dir = bench::gebuchteBuecher(static_cast<int>(s.range(0)));
  const IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  for (auto _ : s) {
    const Uebersicht u = uebersicht(b, ini);
    benchmark::DoNotOptimize(u.gebuchteZeilen);
  }
}

// "lxcli uebersicht": opening the books included.
void UebersichtMitOeffnen(benchmark::State& s) {
  const auto dir = bench::gebuchteBuecher(static_cast<int>(s.range(0)));
  for (auto _ : s) {
    const IniDatei ini(dir);
    Buecher b(dir, tabellenpasswort(ini));
    const Uebersicht u = uebersicht(b, ini);
    benchmark::DoNotOptimize(u.gebuchteZeilen);
  }
}

}  // namespace

BENCHMARK(UebersichtOffeneBuecher)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(UebersichtMitOeffnen)->Arg(100000)->Unit(benchmark::kMillisecond);
