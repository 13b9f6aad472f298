// The prior-years view on a multi-year journal of 350,000 lines (seven years of 50,000, about a
// quarter of them on the bank account): rebuilding the tables, a new account in the account
// field, and a text search that walks back over every line of the account.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/neuebuecher.h"
#include "maintenance/mehrjahr.h"
#include "maintenance/vorjahre.h"

namespace {
namespace fs = std::filesystem;
using namespace lx;

constexpr int kJahre = 7;
constexpr int kZeilenJeJahr = 50000;
constexpr const char* kPasswort = "tomek";
const char* const kKonten[] = {"2700", "2800", "4000", "4010", "5000", "7200", "7300", "7600", "9600"};

// Made once and kept in the temp directory between runs: …/LX<this year> with the years before.
fs::path arbeitsverzeichnis() {
  const int jahr = Datum::heute().jahr();
  const fs::path wurzel = fs::temp_directory_path() / "lx-bench-vorjahre";
  const fs::path arbeit = wurzel / ("LX" + std::to_string(jahr));
  if (fs::exists(wurzel / "fertig")) return arbeit;
  fs::remove_all(wurzel);
  std::mt19937 zufall(1);
  for (int y = jahr - kJahre; y <= jahr; ++y) {
    const fs::path dir = wurzel / ("LX" + std::to_string(y));
    fs::create_directories(dir);
    legeNeueBuecherAn(dir, true);
    if (y == jahr) break;
    Buecher b(dir, kPasswort);
    Buecher::Transaktion t(b);
    for (int i = 0; i < kZeilenJeJahr; ++i) {
      JournalZeile z;
      z.SollKnt = kKonten[zufall() % 9];
      z.HabenKnt = kKonten[zufall() % 9];
      z.SollBetrag = Betrag::ausCent(zufall() % 100000);
      z.HabenBetrag = z.SollBetrag;
      z.Buchtext = "Buchung Nummer " + std::to_string(i);
      z.Datum = Datum::aus(y, 1 + i % 12, 1);
      z.Ok = kOkGebucht;
      b.journal().haengeAn(z);
    }
    t.bestaetige();
  }
  SkriptRueckfrage r;
  erzeugeMehrjahrestabellen(arbeit, kPasswort, jahr, r);
  std::ofstream(wurzel / "fertig");
  return arbeit;
}

void MehrjahrErzeugen(benchmark::State& state) {
  const fs::path arbeit = arbeitsverzeichnis();
  SkriptRueckfrage r;
  for (auto _ : state) erzeugeMehrjahrestabellen(arbeit, kPasswort, Datum::heute().jahr(), r);
}
BENCHMARK(MehrjahrErzeugen)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the window does when the chart window moves to another account.
void VorjahreKontoWechsel(benchmark::State& state) {
  const fs::path arbeit = arbeitsverzeichnis();
  Buecher b(arbeit, kPasswort);
  Vorjahre v([&](std::string_view t) { return b.kontenplan().findeAnfang(t, true); }, arbeit);
  v.oeffne(kPasswort);
  v.setzeFilter(state.range(0) != 0);
  int i = 0;
  for (auto _ : state) {
    v.setzeKonto(i++ % 2 ? "2800" : "7200");
    benchmark::DoNotOptimize(v.zeile(*v.aktuell()));
  }
  state.counters["Zeilen"] = static_cast<double>(v.anzahl());
}
BENCHMARK(VorjahreKontoWechsel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A text that no line holds: the search walks back over every line shown.
void VorjahreSucheOhneTreffer(benchmark::State& state) {
  const fs::path arbeit = arbeitsverzeichnis();
  Buecher b(arbeit, kPasswort);
  Vorjahre v([&](std::string_view t) { return b.kontenplan().findeAnfang(t, true); }, arbeit);
  v.oeffne(kPasswort);
  v.setzeFilter(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    v.setzeKonto("2800");  // a search that finds nothing ends on another account
    state.ResumeTiming();
    benchmark::DoNotOptimize(v.suche("GIBT ES NICHT"));
  }
  state.counters["Zeilen"] = static_cast<double>(v.anzahl());
}
BENCHMARK(VorjahreSucheOhneTreffer)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
