// Books of a busy year for the benchmarks: the sample chart, n posted lines with their ledger
// lines and balances, one prepared line at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>

#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/neuebuecher.h"
#include "data/passwort.h"

namespace lx::bench {
namespace fs = std::filesystem;

// Sample chart; the lines alternate between an expense from the bank (three ledger lines) and
// an income to the bank. Made once per size and kept in the temp directory between runs.
// protokolliert: each posting changes its three chart accounts at once and is sealed into an
// entry of its own in the change log, as a posting of the program would be; no prepared line.
inline fs::path gebuchteBuecher(int zeilen, bool protokolliert = false) {
  const fs::path dir =
      fs::temp_directory_path() / ((protokolliert ? "lx-bench-protokoll-" : "lx-bench-buchen-") + std::to_string(zeilen));
  if (fs::exists(dir / "fertig")) return dir;
  fs::remove_all(dir);
  fs::create_directories(dir);
  legeNeueBuecherAn(dir, true);
  IniDatei ini(dir);
  setzeStrengesDatum(ini, false);
  Buecher b(dir, tabellenpasswort(ini));
  Buecher::Transaktion t(b);
  std::map<std::string, Betrag> saldo;
  const Datum datum = *Datum::aus(2026, 1, 2);
  for (int bnr = 1; bnr <= zeilen; ++bnr) {
    JournalZeile z;
    z.Bnr = bnr;
    const bool ausgabe = bnr % 2;
    z.SollKnt = ausgabe ? "7200" : "2800";
    z.HabenKnt = ausgabe ? "2800" : "4000";
    z.UstKnt = ausgabe ? "2500" : "3500";
    z.UstP = 20;
    const Betrag netto = Betrag::ausCent(1000 + bnr % 5000), ust = *anteil(netto, 20, 100);
    z.SollBetrag = ausgabe ? netto : netto + ust;
    z.HabenBetrag = ausgabe ? netto + ust : netto;
    if (ausgabe) z.UstSoll = ust; else z.UstHaben = ust;
    z.Buchtext = "Buchung " + std::to_string(bnr);
    z.Anr = 1;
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
      k.Anr = 1;
      k.Datum = datum;
      k.Saldo = sal;
      b.konten().einfuegen(k);
      if (protokolliert) {
        Konto konto = *b.kontenplan().finde(knr);
        konto.Saldo = sal;
        b.kontenplan().aendern(knr, konto);
      }
    };
    zeile(z.SollKnt, z.HabenKnt, z.SollBetrag, std::nullopt, z.SollSaldo2);
    zeile(z.HabenKnt, z.SollKnt, std::nullopt, z.HabenBetrag, z.HabenSaldo2);
    zeile(z.UstKnt, ausgabe ? z.SollKnt : z.HabenKnt, wert(z.UstSoll), wert(z.UstHaben), z.UstSaldo2);
    if (protokolliert) {
      b.protokoll().setzeVorgang("Buchung");
      b.protokoll().versiegle();
    }
  }
  if (protokolliert) {
    t.bestaetige();
    std::ofstream(dir / "fertig") << "ok\n";
    return dir;
  }
  JournalZeile neu;
  neu.SollKnt = neu.HabenKnt = "2800";
  neu.Datum = datum;
  neu.Ok = kOkVorbereitet;
  b.journal().haengeAn(neu);
  for (const auto& [knr, s] : saldo) {
    Konto k = *b.kontenplan().finde(knr);
    k.Saldo = s;
    b.kontenplan().aendern(knr, k);
  }
  t.bestaetige();
  std::ofstream(dir / "fertig") << "ok\n";
  return dir;
}

}  // namespace lx::bench
