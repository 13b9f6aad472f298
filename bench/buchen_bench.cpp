// Posting and reversal on books of 1,000 and 100,000 posted lines, moving the current line,
// inserting and deleting lines and the small buttons there, and posting many lines in one lxcli
// script run. Medians:
//   build/bench/lxbench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/rueckfrage.h"
#include "befehle.h"
#include "booking/buchen.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/neuebuecher.h"
#include "data/passwort.h"
#include "gebuchtebuecher.h"

namespace {
namespace fs = std::filesystem;
using namespace lx;
using lxbench::gebuchteBuecher;

struct Fenster {
  IniDatei ini;
  Buecher b;
  SkriptRueckfrage r;
  BuchenNachbarn n;
  Buchen m;
  explicit Fenster(const fs::path& dir) : ini(dir), b(dir, tabellenpasswort(ini)), m(b, ini, r, n) {
    m.FormCreate();
    JournalZeile& z = m.zeile();
    z.SollKnt = "7200";
    z.HabenKnt = "2800";
    m.SollKntExit();
    z.HabenBetrag = Betrag::ausGanzen(120);
    m.HabenBetragExit();
  }
};

// One "&Dn" on a filled line; the reversal that restores the books is not timed.
void Buchung(benchmark::State& s) {
  Fenster f(gebuchteBuecher(static_cast<int>(s.range(0))));
  for (auto _ : s) {
    f.m.setzeFokus(Steuerelement::JournalPlus);
    if (!f.m.JournalPlusClick()) s.SkipWithError(f.m.werte().meldung.c_str());
    s.PauseTiming();
    f.m.JournalMinusClick();
    s.ResumeTiming();
  }
}

// One "&Up"; the posting that restores the books is not timed.
void Storno(benchmark::State& s) {
  Fenster f(gebuchteBuecher(static_cast<int>(s.range(0))));
  for (auto _ : s) {
    s.PauseTiming();
    f.m.setzeFokus(Steuerelement::JournalPlus);
    f.m.JournalPlusClick();
    s.ResumeTiming();
    if (!f.m.JournalMinusClick()) s.SkipWithError("Storno verweigert");
  }
}

// "&Dn" and "&Up" in turn: the current line moves on to the prepared line after it and back.
void DnUndUp(benchmark::State& s) {
  Fenster f(gebuchteBuecher(static_cast<int>(s.range(0))));
  for (auto _ : s) {
    f.m.setzeFokus(Steuerelement::JournalPlus);
    if (!f.m.JournalPlusClick()) s.SkipWithError(f.m.werte().meldung.c_str());
    f.m.setzeFokus(Steuerelement::Keines);
    if (!f.m.JournalMinusClick()) s.SkipWithError("Storno verweigert");
    f.r.protokoll.clear();
  }
}

// Inserting a line before the current one and deleting it again (the question answered Yes).
void EinfuegenUndLoeschen(benchmark::State& s) {
  Fenster f(gebuchteBuecher(static_cast<int>(s.range(0))));
  const int64_t position = f.m.position();
  for (auto _ : s) {
    f.m.setzeFokus(Steuerelement::JournalEinfuegen);
    if (!f.m.JournalEinfuegenClick(true)) s.SkipWithError("Einfügen verweigert");
    f.m.setzeFokus(Steuerelement::Keines);
    if (!f.m.JournalLoeschenClick()) s.SkipWithError("Löschen verweigert");
    f.r.protokoll.clear();
  }
  if (f.m.position() != position) s.SkipWithError("andere Zeile");
}

// The +/- buttons beside date, statement number and document reference, each followed by
// leaving the field, as typing runs them.
void PlusMinusKnoepfe(benchmark::State& s) {
  Fenster f(gebuchteBuecher(static_cast<int>(s.range(0))));
  for (auto _ : s) {
    f.m.setzeFokus(Steuerelement::Datum);
    f.m.DatumPlusClick();
    f.m.SollKntExit();
    f.m.DatumMinusClick();
    f.m.SollKntExit();
    f.m.setzeFokus(Steuerelement::Anr);
    f.m.AnrPlusClick();
    f.m.SollKntExit();
    f.m.AnrMinusClick();
    f.m.SollKntExit();
    f.m.setzeFokus(Steuerelement::Beleg);
    f.m.BelegPlusClick();
    f.m.SollKntExit();
    f.m.BelegMinusClick();
    f.m.SollKntExit();
    f.r.protokoll.clear();
  }
}

// "lxcli skript" entering and posting lines on empty sample books; items per second is
// postings per second.
void SkriptBuchungen(benchmark::State& s) {
  const int n = static_cast<int>(s.range(0));
  std::ostringstream skript;
  for (int i = 0; i < n; ++i)
    skript << "zeile --SollKnt 7200 --HabenKnt 2800 --HabenBetrag " << (10 + i % 500)
           << ",00 --Datum 02.01.2026 --Beleg " << (i + 1) << " --Buchtext \"Ausgabe " << i << "\"\ndn\n";
  const std::string text = skript.str();
  for (auto _ : s) {
    s.PauseTiming();
    const fs::path dir = fs::temp_directory_path() / "lx-bench-skript";
    fs::remove_all(dir);
    fs::create_directories(dir);
    legeNeueBuecherAn(dir, true);
    IniDatei ini(dir);
    setzeStrengesDatum(ini, false);
    std::istringstream ein(text);
    std::ostringstream aus, fehler;
    lxcli::Umgebung u{dir, ein, aus, fehler};
    s.ResumeTiming();
    if (lxcli::fuehreAus({"skript", "-"}, u) != 0) s.SkipWithError(fehler.str().c_str());
  }
  s.SetItemsProcessed(s.iterations() * n);
}

}  // namespace

BENCHMARK(Buchung)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Storno)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DnUndUp)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(EinfuegenUndLoeschen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlusMinusKnoepfe)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SkriptBuchungen)->Arg(5000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);
