// A small set of consistent books for the view tests: ten accounts with group codes 10, 11, 2
// and 20 (one written " 10"), protected and unbooked accounts, six posted or secured journal
// lines with their ledger lines and balances, and one prepared line.
#pragma once

#include <filesystem>
#include <map>

#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/neuebuecher.h"
#include "data/passwort.h"
#include "report/berichtsseite.h"

namespace lx::test {

// Wraps a cent count, so eur(123456) is the amount 1.234,56 that the Budget test expects.
inline Betrag eur(int64_t cent) { return Betrag::ausCent(cent); }

// A fixed print time for report pages, so that output stays the same from run to run.
inline Druckzeit festeDruckzeit() { return {*Datum::aus(2026, 3, 14), 9, 5, 7}; }

// Journal lines are written first while running balances are kept, and the accounts are written
// afterwards carrying those balances. The books are opened with the table password read from the
// ini file just written.
inline void legeMusterbuecherAn(const std::filesystem::path& dir) {
  legeNeueBuecherAn(dir, false);
  IniDatei ini(dir);
  setzeMandantName(ini, "Muster GmbH");
  // The tests rely on 2600 being absent, and on the mixed-case Vst10 being matched by "vst10".
  setzeUstKonten(ini, {"2500", "2510", "3500", "Vst10"});
  Buecher b(dir, tabellenpasswort(ini));

  struct K {
    const char* knr; const char* typ; const char* name; const char* ust; int ustp; const char* gruppe;
    std::optional<int64_t> budget; bool ohneSaldo;
  };
  // Budgets are in cents, and the revenue account's budget is negative. ohneSaldo keeps 7000
  // without any Saldo. " 10" carries a leading space as a distinct group code.
  const K konten[] = {
      {"2000", "B", "Bank Giro", "", 0, "10", std::nullopt, false},
      {"2010", "b", "Sparbuch (geschützt)", "", 0, "10", std::nullopt, false},
      {"2500", "U", "Vorsteuer 20 %", "", 0, "11", std::nullopt, false},
      {"2510", "U", "Vorsteuer 10 %", "", 0, "11", std::nullopt, false},
      {"2700", "K", "Kassa", "", 0, " 10", std::nullopt, false},
      {"3500", "U", "Umsatzsteuer 20 %", "", 0, "11", std::nullopt, false},
      {"4000", "E", "Erlöse 20 %; Inland", "3500", 20, "2", -1200000, false},
      {"5000", "A", "Büromaterial", "2500", 20, "20", 150000, false},
      {"5100", "a", "Porto (geschützt)", "2510", 10, "20", 20000, false},
      {"7000", "U", "Ohne Buchungen", "", 0, "", std::nullopt, true},
      {"9000", "X", "Eröffnungsbilanzkonto", "", 0, "", std::nullopt, false},
  };

  struct Z {
    const char* ok; const char* soll; const char* haben; const char* ust; int ustp;
    int64_t sollBetrag, habenBetrag, ustSoll, ustHaben; const char* text; int anr; const char* beleg; int tag;
  };
  // tag is the number of days added to the base date. Only the line marked "~" is left unposted by
  // the check below.
  const Z zeilen[] = {
      {"#", "2000", "9000", "", 0, 100000, 100000, 0, 0, "Eröffnung Bank", 1, "EB1", 1},
      {"#", "2700", "9000", "", 0, 5000, 5000, 0, 0, "Eröffnung Kassa", 0, "EB2", 1},
      {"=", "5000", "2000", "2500", 20, 10000, 12000, 2000, 0, "Büromaterial Papier", 2, "R-17", 12},
      {"=", "2000", "4000", "3500", 20, 120000, 100000, 0, 20000,
       "Honorar Müller GmbH für Beratung im Jänner 2026", 2, "AR-2026-1", 31},
      {"=", "2010", "2000", "", 0, 50000, 50000, 0, 0, "Umbuchung Sparbuch", 3, "U1", 40},
      {"=", "5100", "2700", "", 0, 1000, 1000, 0, 0, "Briefmarken", 0, "K-3", 41},
      {"~", "5000", "2700", "2510", 10, 1000, 1100, 100, 0, "Porto vorbereitet", 0, "", 45},
  };

  // The balance is Soll minus Haben, accumulated line by line. For 2000: +1000,00, then -120,00,
  // then +1200,00, then -500,00, ending at 1580,00.
  std::map<std::string, Betrag> saldo;
  int bnr = 0;
  for (const Z& z : zeilen) {
    JournalZeile j;
    j.SollKnt = z.soll;
    j.HabenKnt = z.haben;
    j.UstKnt = z.ust;
    if (z.ustp) j.UstP = static_cast<int16_t>(z.ustp);
    j.SollBetrag = eur(z.sollBetrag);
    j.HabenBetrag = eur(z.habenBetrag);
    j.UstSoll = eur(z.ustSoll);
    j.UstHaben = eur(z.ustHaben);
    j.Buchtext = z.text;
    j.Anr = static_cast<int16_t>(z.anr);
    j.Beleg = z.beleg;
    j.Datum = *Datum::aus(2026, 1, 1) + z.tag;
    j.Ok = z.ok;
    // A prepared line gets no Bnr, no ledger lines and no balances, so the accounts it names keep
    // the balance they had before.
    if (j.Ok != kOkVorbereitet) {
      j.Bnr = ++bnr;
      // Appends a ledger line holding the account's running balance after this posting, and
      // returns that balance for the journal line's Saldo2 fields.
      const auto buche = [&](const std::string& knr, Betrag s, Betrag h, const std::string& gknt) {
        saldo[knr] += s - h;
        KontenZeile l;
        l.Knr = knr;
        l.Bnr = bnr;
        l.SollBetrag = s;
        l.HabenBetrag = h;
        l.GKnt = gknt;
        l.Buchtext = j.Buchtext;
        l.Anr = j.Anr;
        l.Beleg = j.Beleg;
        l.Datum = j.Datum;
        l.Saldo = saldo[knr];
        b.konten().einfuegen(l);
        return saldo[knr];
      };
      j.SollSaldo2 = buche(j.SollKnt, *j.SollBetrag, Betrag{}, j.HabenKnt);
      j.HabenSaldo2 = buche(j.HabenKnt, Betrag{}, *j.HabenBetrag, j.SollKnt);
      // The VAT ledger line takes the non-2000 side as its counter account: for the fee line,
      // 4000.
      if (!j.UstKnt.empty())
        j.UstSaldo2 = buche(j.UstKnt, *j.UstSoll, *j.UstHaben, j.SollKnt == "2000" ? j.HabenKnt : j.SollKnt);
    }
    b.journal().haengeAn(j);
  }

  for (const K& k : konten) {
    Konto c;
    c.Knr = k.knr;
    c.Typ = k.typ;
    c.Name = k.name;
    c.UstKnt = k.ust;
    if (k.ustp) c.UstP = static_cast<int16_t>(k.ustp);
    // operator[] yields a zero Betrag for an account that was never posted, such as 2510, whereas
    // ohneSaldo leaves Saldo unset. The EDIT lock test tells these two cases apart.
    if (!k.ohneSaldo) c.Saldo = saldo[k.knr];
    if (k.budget) c.Budget = eur(*k.budget);
    c.Gruppe = k.gruppe;
    c.LastAnr = 0;
    c.Seite = 1;
    b.kontenplan().einfuegen(c);
  }
}

}  // namespace lx::test
