// Table operations on books of a busy year: 100,000 journal lines and 300,000 ledger lines,
// encrypted (table password) and plain (empty key) side by side.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "data/buecher.h"

namespace {
namespace fs = std::filesystem;
using namespace lx;

// Each journal line gets three ledger lines, so the books hold 300,000 of them.
constexpr int kJournalZeilen = 100000;
constexpr int kKonten = 200;

// 1 gives the table password; 0 gives the empty key, so the tables are plain.
std::string passwortFuer(int verschluesselt) { return verschluesselt ? "tomek" : ""; }

// Account numbers run from 1000 to 1199 for i from 0 to 199.
std::string knr(int i) { return std::to_string(1000 + i); }

// Made once per variant and kept in the temp directory between runs.
fs::path buecher(int verschluesselt) {
  // Each variant has its own directory. The fertig marker is written only after the commit, so a
  // directory without it is wiped and built again.
  const fs::path dir = fs::temp_directory_path() / (verschluesselt ? "lx-bench-verschluesselt" : "lx-bench-offen");
  if (fs::exists(dir / "fertig")) return dir;
  fs::remove_all(dir);
  fs::create_directories(dir);
  Buecher::legeAn(dir, passwortFuer(verschluesselt));
  Buecher b(dir, passwortFuer(verschluesselt));
  // All accounts and lines go in one transaction, which is confirmed only after the last ledger
  // line.
  Buecher::Transaktion t(b);
  for (int i = 0; i < kKonten; ++i) {
    Konto k;
    k.Knr = knr(i);
    k.Typ = "U";
    k.Name = "Konto " + std::to_string(i);
    k.Saldo = Betrag{};
    b.kontenplan().einfuegen(k);
  }
  // The fixed seed makes every rebuild produce the same books.
  std::mt19937 zufall(1);
  for (int bnr = 1; bnr <= kJournalZeilen; ++bnr) {
    JournalZeile z;
    z.Bnr = bnr;
    const int soll = zufall() % kKonten;  // three different accounts per line
    z.SollKnt = knr(soll);
    // The credit account is 1 to 100 places after the debit account, and the tax account is one
    // place before it, both modulo 200. For soll = 0 this gives credit 1001 to 1100 and tax 1199,
    // so the three never coincide.
    z.HabenKnt = knr((soll + 1 + zufall() % (kKonten / 2)) % kKonten);
    z.UstKnt = knr((soll + kKonten - 1) % kKonten);
    z.UstP = 20;
    // Amounts run from 0 to 999.99, given in cents.
    z.SollBetrag = Betrag::ausCent(zufall() % 100000);
    z.HabenBetrag = z.SollBetrag;
    z.UstSoll = Betrag{};
    z.Buchtext = "Buchung Nummer " + std::to_string(bnr);
    z.Anr = 1;
    z.Beleg = std::to_string(bnr);
    z.Datum = Datum::aus(2026, 1, 1);
    z.Ok = kOkGebucht;
    b.journal().haengeAn(z);
    // Each of the three accounts gets a ledger line with the debit amount and the credit account
    // as counter-account.
    for (const std::string* k : {&z.SollKnt, &z.HabenKnt, &z.UstKnt}) {
      KontenZeile l;
      l.Knr = *k;
      l.Bnr = bnr;
      l.SollBetrag = z.SollBetrag;
      l.GKnt = z.HabenKnt;
      l.Buchtext = z.Buchtext;
      l.Datum = z.Datum;
      l.Saldo = z.SollBetrag;
      b.konten().einfuegen(l);
    }
  }
  t.bestaetige();
  std::ofstream(dir / "fertig") << "ok\n";
  return dir;
}

// Each iteration opens the books again and counts the journal lines. The object is destroyed at
// the end of each pass.
void Oeffnen(benchmark::State& s) {
  const fs::path dir = buecher(s.range(0));
  for (auto _ : s) {
    Buecher b(dir, passwortFuer(s.range(0)));
    benchmark::DoNotOptimize(b.journal().anzahl());
  }
}

// Opening alone: the key derivation and the checks of the four files; the journal order is read
// only by a verb that uses it (Oeffnen above includes it).
void NurOeffnen(benchmark::State& s) {
  const fs::path dir = buecher(s.range(0));
  for (auto _ : s) {
    Buecher b(dir, passwortFuer(s.range(0)));
    benchmark::DoNotOptimize(&b);
  }
}

// The prepared line is appended in the timing. The last line, at position anzahl(), is then
// removed outside the timing, so the journal keeps its 100,000 lines.
void Anhaengen(benchmark::State& s) {
  Buecher b(buecher(s.range(0)), passwortFuer(s.range(0)));
  JournalZeile z;
  z.Buchtext = "neu";
  z.Ok = kOkVorbereitet;
  for (auto _ : s) {
    b.journal().haengeAn(z);
    s.PauseTiming();
    b.journal().loesche(b.journal().anzahl());
    s.ResumeTiming();
  }
}

// The inserted line takes position 10, so deleting position 10 puts the journal back as it was.
void EinfuegenVorZeile10(benchmark::State& s) {
  Buecher b(buecher(s.range(0)), passwortFuer(s.range(0)));
  JournalZeile z;
  z.Buchtext = "eingefügt";
  z.Bnr = -1;
  z.Ok = kOkVorbereitet;
  for (auto _ : s) {
    b.journal().fuegeEinVor(10, z);
    s.PauseTiming();
    b.journal().loesche(10);
    s.ResumeTiming();
  }
}

// Every booking number from 1 to 100,000 exists, so findeBnr always returns a position here.
void ZeileNachBnr(benchmark::State& s) {
  Buecher b(buecher(s.range(0)), passwortFuer(s.range(0)));
  std::mt19937 zufall(2);
  for (auto _ : s) {
    const auto pos = b.journal().findeBnr(1 + zufall() % kJournalZeilen);
    benchmark::DoNotOptimize(b.journal().lese(*pos));
  }
}

void KontoFinden(benchmark::State& s) {
  Buecher b(buecher(s.range(0)), passwortFuer(s.range(0)));
  std::mt19937 zufall(3);
  // Looks up one of the 200 existing accounts at random, with seed 3.
  for (auto _ : s) benchmark::DoNotOptimize(b.kontenplan().finde(knr(zufall() % kKonten)));
}

void HauptbuchSumme(benchmark::State& s) {
  Buecher b(buecher(s.range(0)), passwortFuer(s.range(0)));
  for (auto _ : s) {
    Betrag summe;
    // Walks all 300,000 ledger lines. Returning true keeps the walk going.
    b.konten().durchlaufe([&](const KontenZeile& z) {
      summe += wert(z.SollBetrag) - wert(z.HabenBetrag);
      return true;
    });
    benchmark::DoNotOptimize(summe);
  }
}

}  // namespace

// Argument: 1 encrypted, 0 plain.
BENCHMARK(Oeffnen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(NurOeffnen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Anhaengen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(EinfuegenVorZeile10)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// Single lookups are measured in microseconds.
BENCHMARK(ZeileNachBnr)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(KontoFinden)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(HauptbuchSumme)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
