// Books of the small chart in a year directory "LX2026" inside a fresh parent directory, with
// balances and lines written straight into the tables, for the new year and the conversion.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "booking/buchen_hilfen.h"
#include "data/dateien.h"

namespace lx::test {

namespace fs = std::filesystem;

// Every file of the directory (not its sub-directories) by name with its size and a hash of its
// content; ohneJournal1 leaves out journal1.DB and its rollback journal.
inline std::map<std::string, std::string> dateiinhalte(const fs::path& dir, bool ohneJournal1 = false) {
  std::map<std::string, std::string> aus;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name == "lx.sperre" || (ohneJournal1 && name.rfind(kJournal1Datei, 0) == 0)) continue;
    const std::string inhalt = leseDatei(e.path());
    aus[name] = std::to_string(inhalt.size()) + " " + std::to_string(std::hash<std::string>{}(inhalt));
  }
  return aus;
}

class JahresbuecherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    basis = fs::weakly_canonical(basisDir.pfad());
    w = basis / jahr;
    fs::create_directory(w);
    legeKleineBuecherAn(w);
    IniDatei ini(w);
    setzeStrengesDatum(ini, false);
    passwort = tabellenpasswort(ini);
    b = std::make_unique<Buecher>(w, passwort);
    Konto ebk;
    ebk.Knr = "EBK";
    ebk.Typ = "X";
    ebk.Name = "Eröffnungsbilanzkonto";
    b->kontenplan().einfuegen(ebk);
  }

  void setzeSaldo(const char* knr, BetragFeld saldo, BetragFeld budget = std::nullopt) {
    Konto k = *b->kontenplan().finde(knr);
    k.Saldo = saldo;
    k.Budget = budget;
    b->kontenplan().aendern(knr, k);
  }

  // Posts the lines through the booking window's operations, field by field as the user types
  // them; the books' first line is dated as the first of them.
  void buche(const std::vector<Eingabe>& zeilen) {
    IniDatei ini(w);
    ProtokollNachbarn nachbarn;
    SkriptRueckfrage stumm;
    Buchen m(*b, ini, stumm, nachbarn);
    const Datum heute = zeilen.empty() || !zeilen.front().Datum ? tag("02.01.2026") : *zeilen.front().Datum;
    m.setzeHeute([heute] { return heute; });
    m.FormCreate();
    for (const Eingabe& e : zeilen) {
      gibEin(m, e);
      m.setzeFokus(Steuerelement::JournalPlus);
      ASSERT_TRUE(m.JournalPlusClick()) << m.werte().meldung;
    }
    m.FormDestroy();
  }

  TempVerzeichnis basisDir;
  std::string jahr = "LX2026";
  fs::path basis, w;
  std::string passwort;
  std::unique_ptr<Buecher> b;
  SkriptRueckfrage r;
};

}  // namespace lx::test
