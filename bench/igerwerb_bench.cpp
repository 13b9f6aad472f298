// The acquisitions report on the year of 100,000 posted lines, beside the account print of
// every account on the same books, both as lxcli runs them (opening the books included).
// Medians:
//   build/bench/lxbench --benchmark_filter='IgErwerb|KontenDruck' --benchmark_repetitions=5
//     --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <sstream>

#include "befehle.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "gebuchte_buecher.h"

namespace {

void lauf(benchmark::State& s, const std::vector<std::string>& befehl) {
  const std::filesystem::path dir = lx::bench::gebuchteBuecher(static_cast<int>(s.range(0)));
  for (auto _ : s) {
    std::istringstream ein;
    std::ostringstream aus, fehler;
    lxcli::Umgebung u{dir, ein, aus, fehler};
    if (lxcli::fuehreAus(befehl, u) != 0) s.SkipWithError(fehler.str().c_str());
    benchmark::DoNotOptimize(aus.str().size());
  }
}

void IgErwerb(benchmark::State& s) { lauf(s, {"ig", "--monatlich"}); }
void KontenDruck(benchmark::State& s) { lauf(s, {"druck", "konten", "--modus", "2"}); }

// What the report costs at least: opening the books and reading every journal line once.
void IgErwerbNurJournalLesen(benchmark::State& s) {
  const std::filesystem::path dir = lx::bench::gebuchteBuecher(static_cast<int>(s.range(0)));
  for (auto _ : s) {
    const lx::IniDatei ini(dir);
    lx::Buecher b(dir, lx::tabellenpasswort(ini));
    int64_t zeilen = 0;
    b.journal().durchlaufe(1, b.journal().anzahl(), [&](int64_t, const lx::JournalZeile&) { return ++zeilen > 0; });
    benchmark::DoNotOptimize(zeilen);
  }
}

}  // namespace

BENCHMARK(IgErwerb)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(IgErwerbNurJournalLesen)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(KontenDruck)->Arg(100000)->Unit(benchmark::kMillisecond);
