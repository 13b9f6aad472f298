// The change log of a busy year: reading 100,000 entries (each a posting with its journal line,
// three ledger lines and three chart accounts) and checking them against the tables. The cost
// of the log per posting shows in buchen_bench.cpp ("Buchung"), measured before and after.
#include <benchmark/benchmark.h>

#include "gebuchte_buecher.h"
#include "protokoll/protokollansicht.h"
#include "protokoll/protokollpruefung.h"

namespace lx::bench {
namespace {
namespace fs = std::filesystem;

// Every entry with its rows, read in order (what the window and "lxcli protokoll" walk).
void ProtokollLesen(benchmark::State& s) {
  const fs::path dir = gebuchteBuecher(static_cast<int>(s.range(0)), true);
  IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  for (auto _ : s) {
    int64_t n = 0;
    b.protokoll().durchlaufe([&](const ProtokollEintrag& e) {
      n += static_cast<int64_t>(e.zeilen.size());
      return true;
    });
    benchmark::DoNotOptimize(n);
  }
}

// The same entries as the lines that "lxcli protokoll" prints.
void ProtokollZeilen(benchmark::State& s) {
  const fs::path dir = gebuchteBuecher(static_cast<int>(s.range(0)), true);
  IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  for (auto _ : s) {
    size_t n = 0;
    durchlaufeProtokoll(b, {}, [&](const ProtokollEintrag& e) {
      n += eintragsZeilen(e).size();
      return true;
    });
    benchmark::DoNotOptimize(n);
  }
}

// The chain and every row of the tables against its last logged state.
void ProtokollPruefen(benchmark::State& s) {
  const fs::path dir = gebuchteBuecher(static_cast<int>(s.range(0)), true);
  IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  for (auto _ : s) {
    const auto e = pruefeProtokoll(b);
    if (!e.inOrdnung()) s.SkipWithError(e.befunde.front().text.c_str());
  }
}

BENCHMARK(ProtokollLesen)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ProtokollZeilen)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ProtokollPruefen)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lx::bench
