// Books of earlier years beside a working directory, made through the core: new books with the
// sample chart, the given journal lines appended as they are (the multi-year tables take every
// line, posted or not) and the given balances written into the chart.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/buecher.h"
#include "data/inidatei.h"
#include "data/neuebuecher.h"
#include "data/passwort.h"

namespace lx::test {

struct Jahreszeile9 {
  std::string soll, haben;
  Betrag betrag;
  std::string datum;  // "dd.mm.yyyy"
  std::string text = {};
};

inline void legeJahresbuecherAn(const std::filesystem::path& dir, const std::vector<Jahreszeile9>& zeilen,
                                const std::vector<std::pair<std::string, Betrag>>& salden = {}) {
  std::filesystem::create_directories(dir);
  legeNeueBuecherAn(dir, true);
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  for (const Jahreszeile9& z : zeilen) {
    JournalZeile j;
    j.SollKnt = z.soll;
    j.HabenKnt = z.haben;
    j.SollBetrag = z.betrag;
    j.HabenBetrag = z.betrag;
    j.Datum = parseDatum(z.datum);
    j.Buchtext = z.text;
    j.Ok = kOkGebucht;
    b.journal().haengeAn(j);
  }
  for (const auto& [knr, saldo] : salden) {
    Konto k = *b.kontenplan().finde(knr);
    k.Saldo = saldo;
    b.kontenplan().aendern(knr, k);
  }
}

}  // namespace lx::test
