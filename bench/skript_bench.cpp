// lxcli scripts that keep the books open: creating a chart of 360 accounts, and posting many
// lines as one step (--alles-oder-nichts) on books of 100,000 posted lines, on disk.
//   build/bench/lxbench --benchmark_filter='Skript(KontenAnlegen|AllesOderNichts)'
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "befehle.h"
#include "data/einstellungen.h"
#include "data/neuebuecher.h"
#include "gebuchte_buecher.h"

namespace {
namespace fs = std::filesystem;
using namespace lx;

int skript(const fs::path& dir, const std::string& text, const std::vector<std::string>& argumente,
           std::string& fehlerText) {
  std::istringstream ein(text);
  std::ostringstream aus, fehler;
  lxcli::Umgebung u{dir, ein, aus, fehler};
  const int status = lxcli::fuehreAus(argumente, u);
  fehlerText = fehler.str();
  return status;
}

// "konto neu" for 360 accounts in one script on new books.
void SkriptKontenAnlegen(benchmark::State& s) {
  std::ostringstream text;
  for (int i = 0; i < 360; ++i)
    text << "konto neu --Knr K" << i << " --Typ A --Name 'Aufwand " << i << "' --Gruppe AAH0 --UstKnt 2500 --UstP 20\n";
  const fs::path dir = fs::temp_directory_path() / "lx-bench-konten";
  for (auto _ : s) {
    s.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    legeNeueBuecherAn(dir, true);
    s.ResumeTiming();
    std::string fehler;
    if (skript(dir, text.str(), {"skript", "-"}, fehler) != 0) s.SkipWithError(fehler.c_str());
  }
  s.SetItemsProcessed(s.iterations() * 360);
}

// n postings as one step on a copy of books with 100,000 posted lines; items per second is
// postings per second, on the clock (the commit waits for the disk).
void SkriptAllesOderNichts(benchmark::State& s) {
  const int n = static_cast<int>(s.range(0));
  std::ostringstream text;
  for (int i = 0; i < n; ++i)
    text << "zeile --SollKnt 7200 --HabenKnt 2800 --HabenBetrag " << (10 + i % 500)
         << ",00 --Datum 02.01.2026 --Buchtext \"Ausgabe " << i << "\"\ndn\n";
  const fs::path vorlage = bench::gebuchteBuecher(100000);
  const fs::path dir = fs::temp_directory_path() / "lx-bench-stapel";
  for (auto _ : s) {
    s.PauseTiming();
    fs::remove_all(dir);
    fs::copy(vorlage, dir, fs::copy_options::recursive);
    s.ResumeTiming();
    std::string fehler;
    if (skript(dir, text.str(), {"skript", "-", "--alles-oder-nichts"}, fehler) != 0)
      s.SkipWithError(fehler.c_str());
  }
  s.SetItemsProcessed(s.iterations() * n);
}

}  // namespace

BENCHMARK(SkriptKontenAnlegen)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SkriptAllesOderNichts)->Arg(10000)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
