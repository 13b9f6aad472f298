// Opening the journal, ledger and chart windows on books of a busy year: 100,000 journal lines
// and 300,000 ledger lines, of which 100,000 on the bank account the windows show; the program's
// start to a usable window, the refresh of every view after a posting, and scrolling.
//   build/bench/lxfensterbench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/lx_main.h"
#include "app/lxschale.h"
#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "data/neuebuecher.h"
#include "views/ansichten.h"
#include "views/lxjournal.h"
#include "views/lxkonto.h"
#include "views/lxmodelle.h"
#include "views/lxplan.h"

namespace {
namespace fs = std::filesystem;
using namespace lx;

constexpr int kJournalZeilen = 100000;
constexpr int kKonten = 200;
const std::string kBank = "2800";

std::string knr(int i) { return std::to_string(3000 + i); }

// Made once and kept in the temp directory between runs.
fs::path buecher() {
  const fs::path dir = fs::temp_directory_path() / "lx-bench-fenster";
  if (fs::exists(dir / "fertig")) return dir;
  fs::remove_all(dir);
  fs::create_directories(dir);
  legeNeueBuecherAn(dir, false);
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  Buecher::Transaktion t(b);
  const auto konto = [&](const std::string& nr, const char* typ) {
    Konto k;
    k.Knr = nr;
    k.Typ = typ;
    k.Name = "Konto " + nr;
    k.Saldo = Betrag{};
    b.kontenplan().einfuegen(k);
  };
  konto(kBank, "B");
  for (int i = 0; i < kKonten; ++i) konto(knr(i), "A");
  std::mt19937 zufall(1);
  Betrag saldo;
  for (int bnr = 1; bnr <= kJournalZeilen; ++bnr) {
    JournalZeile z;
    z.Bnr = bnr;
    const int soll = static_cast<int>(zufall() % kKonten);
    z.SollKnt = knr(soll);
    z.HabenKnt = kBank;
    z.UstKnt = knr((soll + 1) % kKonten);
    z.UstP = 20;
    z.SollBetrag = Betrag::ausCent(zufall() % 100000);
    z.HabenBetrag = z.SollBetrag;
    z.UstSoll = Betrag{};
    z.Buchtext = "Buchung Nummer " + std::to_string(bnr);
    z.Anr = 1;
    z.Beleg = std::to_string(bnr);
    z.Datum = Datum::aus(2026, 1, 1);
    z.Ok = kOkGebucht;
    b.journal().haengeAn(z);
    saldo -= *z.HabenBetrag;
    for (const std::string* k : {&z.SollKnt, &z.HabenKnt, &z.UstKnt}) {
      KontenZeile l;
      l.Knr = *k;
      l.Bnr = bnr;
      l.SollBetrag = k == &z.HabenKnt ? Betrag{} : *z.SollBetrag;
      l.HabenBetrag = k == &z.HabenKnt ? *z.HabenBetrag : Betrag{};
      l.GKnt = k == &z.HabenKnt ? z.SollKnt : z.HabenKnt;
      l.Buchtext = z.Buchtext;
      l.Datum = z.Datum;
      l.Saldo = k == &z.HabenKnt ? saldo : *z.SollBetrag;
      b.konten().einfuegen(l);
    }
  }
  t.bestaetige();
  std::ofstream(dir / "fertig") << "ok\n";
  return dir;
}

struct StilleSchale : lxq::Schale {
  bool oeffne(const QUrl&) override { return true; }
};

// The three views with their table models, the chart on the bank account (the ledger follows
// it with its 100,000 lines), and the cells of a screenful of rows read as the grids read them.
void Ansichtsmodelle(benchmark::State& s) {
  const fs::path dir = buecher();
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  SkriptRueckfrage r;
  for (auto _ : s) {
    Ansichten a(b, dir, r);
    lxq::JournalModell journal(a.journal());
    lxq::KontoModell konto(a.konto());
    lxq::KontoplanModell plan(a.kontoplan());
    a.kontoplan().setzeSuchwort(kBank);
    konto.aktualisiere();
    a.journalSucheBnr("");  // the newest line, as after a posting
    int64_t zeichen = 0;
    for (int row = journal.rowCount() - 6; row < journal.rowCount(); ++row)
      for (int sp = 0; sp < lxq::JournalModell::Spalten; ++sp) zeichen += journal.text(row, sp).size();
    for (int row = 0; row < 25; ++row)
      for (int sp = 0; sp < lxq::KontoModell::Spalten; ++sp)
        zeichen += konto.data(konto.index(row, sp)).toString().size();
    for (int row = 0; row < 25; ++row)
      for (int sp = 0; sp < plan.columnCount(); ++sp) zeichen += plan.data(plan.index(row, sp)).toString().size();
    if (konto.rowCount() != kJournalZeilen || journal.rowCount() != kJournalZeilen) s.SkipWithError("falsche Bücher");
    benchmark::DoNotOptimize(zeichen);
  }
}

// The main window's child windows created, shown in normal size on the bank account and painted.
void Fenster(benchmark::State& s) {
  const fs::path dir = buecher();
  SkriptRueckfrage r;
  StilleSchale schale;
  for (auto _ : s) {
    s.PauseTiming();
    auto talpo = std::make_unique<T_Talpo>(dir, r, schale);  // opening the books is not the windows' work
    talpo->resize(1280, 900);
    talpo->show();
    QApplication::processEvents();
    s.ResumeTiming();
    talpo->erzeugeKindfenster();
    for (Kindfenster* k : std::initializer_list<Kindfenster*>{_Journal, _Konto, _Kontoplan}) k->showNormal();
    _Kontoplan->setzeSuchwort(QString::fromStdString(kBank));
    _Journal->setzeSucheBnr(QString());
    for (Kindfenster* k : std::initializer_list<Kindfenster*>{_Journal, _Konto, _Kontoplan}) k->grab();
    s.PauseTiming();
    if (_Konto->modell()->rowCount() != kJournalZeilen) s.SkipWithError("falsches Konto");
    talpo.reset();
    s.ResumeTiming();
  }
}

// "Fenster" -> "Übersicht" on the year of 100,000 lines: the figures read, the five charts made
// and painted. Goal: under 0,3 s.
void Uebersichtsfenster(benchmark::State& s) {
  const fs::path dir = buecher();
  SkriptRueckfrage r;
  StilleSchale schale;
  for (auto _ : s) {
    s.PauseTiming();
    auto talpo = std::make_unique<T_Talpo>(dir, r, schale);
    talpo->resize(1280, 900);
    talpo->show();
    talpo->erzeugeKindfenster();
    QApplication::processEvents();
    s.ResumeTiming();
    talpo->UebersichtClick();
    talpo->kind(QStringLiteral("_Uebersicht"))->grab();
    s.PauseTiming();
    talpo.reset();
    s.ResumeTiming();
  }
}

// From nothing to a usable main window: the books opened, the child windows created, shown in
// normal size on the bank account and painted once.
void Programmstart(benchmark::State& s) {
  const fs::path dir = buecher();
  SkriptRueckfrage r;
  StilleSchale schale;
  for (auto _ : s) {
    auto talpo = std::make_unique<T_Talpo>(dir, r, schale);
    talpo->resize(1280, 900);
    talpo->show();
    talpo->erzeugeKindfenster();
    for (Kindfenster* k : std::initializer_list<Kindfenster*>{_Journal, _Konto, _Kontoplan}) k->showNormal();
    _Kontoplan->setzeSuchwort(QString::fromStdString(kBank));
    QApplication::processEvents();
    for (Kindfenster* k : std::initializer_list<Kindfenster*>{_Journal, _Konto, _Kontoplan}) k->grab();
    s.PauseTiming();
    talpo.reset();
    s.ResumeTiming();
  }
}

// What every window does after a posting on the bank account: the journal and chart models
// read again, the ledger brings the account's booking numbers up to date and resets its model,
// and a screenful of each is read as the grids read them.
void AuffrischenNachBuchung(benchmark::State& s) {
  const fs::path dir = buecher();
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  SkriptRueckfrage r;
  Ansichten a(b, dir, r);
  lxq::JournalModell journal(a.journal());
  lxq::KontoModell konto(a.konto());
  lxq::KontoplanModell plan(a.kontoplan());
  a.kontoplan().setzeSuchwort(kBank);
  konto.aktualisiere();
  // The posting itself, outside the timing: a bank line of a new booking number comes and goes.
  KontenZeile neu;
  neu.Knr = kBank;
  neu.Bnr = kJournalZeilen + 1;
  bool da = false;
  for (auto _ : s) {
    s.PauseTiming();
    if (da) b.konten().loeschen(kBank, neu.Bnr); else b.konten().einfuegen(neu);
    da = !da;
    s.ResumeTiming();
    journal.aktualisiere();
    a.journalSucheBnr("");
    a.konto().neuLesen();
    konto.aktualisiere();
    plan.aktualisiere();
    int64_t zeichen = 0;
    for (int row = journal.rowCount() - 6; row < journal.rowCount(); ++row)
      for (int sp = 0; sp < lxq::JournalModell::Spalten; ++sp) zeichen += journal.text(row, sp).size();
    for (int row = 0; row < 25; ++row)
      for (int sp = 0; sp < lxq::KontoModell::Spalten; ++sp)
        zeichen += konto.data(konto.index(row, sp)).toString().size();
    for (int row = 0; row < 25; ++row)
      for (int sp = 0; sp < plan.columnCount(); ++sp) zeichen += plan.data(plan.index(row, sp)).toString().size();
    if (konto.rowCount() != kJournalZeilen + (da ? 1 : 0)) s.SkipWithError("falsches Konto");
    benchmark::DoNotOptimize(zeichen);
  }
  if (da) b.konten().loeschen(kBank, neu.Bnr);
}

// Scrolling: a screenful of journal and ledger rows far from the last ones, 50 rows further
// each time, as a grid reads them when the scroll bar is dragged.
void Blaettern(benchmark::State& s) {
  const fs::path dir = buecher();
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  SkriptRueckfrage r;
  Ansichten a(b, dir, r);
  lxq::JournalModell journal(a.journal());
  lxq::KontoModell konto(a.konto());
  a.kontoplan().setzeSuchwort(kBank);
  konto.aktualisiere();
  int start = 0;
  for (auto _ : s) {
    start = (start + 50) % (kJournalZeilen - 40);
    int64_t zeichen = 0;
    for (int row = start; row < start + 40; ++row) {
      for (int sp = 0; sp < lxq::JournalModell::Spalten; ++sp) zeichen += journal.text(row, sp).size();
      for (int sp = 0; sp < lxq::KontoModell::Spalten; ++sp)
        zeichen += konto.data(konto.index(row, sp)).toString().size();
    }
    benchmark::DoNotOptimize(zeichen);
  }
}

}  // namespace

BENCHMARK(Ansichtsmodelle)->Unit(benchmark::kMillisecond);
BENCHMARK(Programmstart)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(AuffrischenNachBuchung)->Unit(benchmark::kMillisecond);
BENCHMARK(Blaettern)->Unit(benchmark::kMillisecond);
BENCHMARK(Fenster)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Uebersichtsfenster)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
