// The currency conversion of the books of a year of 100,000 posted lines: copying the tables,
// converting every amount, summing up the ledger and the balances again and checking journal
// against ledger. The converted books go to a sub-directory of a copy, so that the books shared
// with the other benchmarks stay as they are. Medians:
//   build/bench/lxbench --benchmark_filter=UmrechnungDerBuecher --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "app/rueckfrage.h"
#include "data/passwort.h"
#include "gebuchte_buecher.h"
#include "maintenance/waehrung.h"

namespace {
using namespace lx;

void UmrechnungDerBuecher(benchmark::State& s) {
  const auto quelle = bench::gebuchteBuecher(static_cast<int>(s.range(0)));
  const auto dir = std::filesystem::temp_directory_path() / "lx-bench-umrechnung";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (const auto& e : std::filesystem::directory_iterator(quelle))
    if (e.is_regular_file()) std::filesystem::copy_file(e.path(), dir / e.path().filename());
  const std::string passwort = tabellenpasswort(IniDatei(dir));
  for (auto _ : s) {
    SkriptRueckfrage r;  // answers Yes: the directory of the run before is replaced
    benchmark::DoNotOptimize(rechneUm(dir, passwort, {"DEM", true, "1,95583"}, r));
  }
}

}  // namespace

BENCHMARK(UmrechnungDerBuecher)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
