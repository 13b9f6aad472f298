// The change log of a busy year: reading 100,000 entries (each a posting with its journal line,
// three ledger lines and three chart accounts) and checking them against the tables. The cost
// of the log per posting shows in buchen_bench.cpp ("Buchung"), measured before and after.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/neuebuecher.h"
#include "data/passwort.h"
#include "protokoll/protokollansicht.h"
#include "protokoll/protokollpruefung.h"

namespace lx::bench {
namespace {
namespace fs = std::filesystem;

// Books whose log holds one entry per posting: made in one transaction, each posting's rows
// sealed into their entry as a posting of the program would. Kept between runs.
fs::path protokollierteBuecher(int zeilen) {
  const fs::path dir = fs::temp_directory_path() / ("lx-bench-protokoll-" + std::to_string(zeilen));
  if (fs::exists(dir / "fertig")) return dir;
  fs::remove_all(dir);
  fs::create_directories(dir);
  legeNeueBuecherAn(dir, true);
  IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  Buecher::Transaktion t(b);
  std::map<std::string, Betrag> saldo;
  const Datum datum = *Datum::aus(2026, 1, 2);
  for (int bnr = 1; bnr <= zeilen; ++bnr) {
    const bool ausgabe = bnr % 2;
    JournalZeile z;
    z.Bnr = bnr;
    z.SollKnt = ausgabe ? "7200" : "2800";
    z.HabenKnt = ausgabe ? "2800" : "4000";
    z.UstKnt = ausgabe ? "2500" : "3500";
    z.UstP = 20;
    const Betrag netto = Betrag::ausCent(1000 + bnr % 5000), ust = *anteil(netto, 20, 100);
    z.SollBetrag = ausgabe ? netto : netto + ust;
    z.HabenBetrag = ausgabe ? netto + ust : netto;
    if (ausgabe) z.UstSoll = ust;
    else z.UstHaben = ust;
    z.Buchtext = "Buchung " + std::to_string(bnr);
    z.Datum = datum;
    z.Ok = kOkGebucht;
    z.SollSaldo2 = saldo[z.SollKnt] += *z.SollBetrag;
    z.HabenSaldo2 = saldo[z.HabenKnt] -= *z.HabenBetrag;
    z.UstSaldo2 = saldo[z.UstKnt] += wert(z.UstSoll) - wert(z.UstHaben);
    b.journal().haengeAn(z);
    const auto zeile = [&](const std::string& knr, const std::string& gegen, BetragFeld s, BetragFeld h,
                           BetragFeld sal) {
      KontenZeile k;
      k.Knr = knr;
      k.Bnr = bnr;
      k.SollBetrag = s;
      k.HabenBetrag = h;
      k.GKnt = gegen;
      k.Buchtext = z.Buchtext;
      k.Datum = datum;
      k.Saldo = sal;
      b.konten().einfuegen(k);
      Konto konto = *b.kontenplan().finde(knr);
      konto.Saldo = sal;
      b.kontenplan().aendern(knr, konto);
    };
    zeile(z.SollKnt, z.HabenKnt, z.SollBetrag, std::nullopt, z.SollSaldo2);
    zeile(z.HabenKnt, z.SollKnt, std::nullopt, z.HabenBetrag, z.HabenSaldo2);
    zeile(z.UstKnt, ausgabe ? z.SollKnt : z.HabenKnt, wert(z.UstSoll), wert(z.UstHaben), z.UstSaldo2);
    b.protokoll().setzeVorgang("Buchung");
    b.protokoll().versiegle();
  }
  t.bestaetige();
  std::ofstream(dir / "fertig") << "ok\n";
  return dir;
}

// Every entry with its rows, read in order (what the window and "lxcli protokoll" walk).
void ProtokollLesen(benchmark::State& s) {
  const fs::path dir = protokollierteBuecher(static_cast<int>(s.range(0)));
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
  const fs::path dir = protokollierteBuecher(static_cast<int>(s.range(0)));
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
  const fs::path dir = protokollierteBuecher(static_cast<int>(s.range(0)));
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
