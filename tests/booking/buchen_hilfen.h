// Books with a small chart of accounts, a booking model over them, entry in tab order as the
// user types it, and the invariants that consistent books keep.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/rueckfrage.h"
#include "booking/buchen.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/neuebuecher.h"
#include "data/passwort.h"
#include "booking/invarianten.h"
#include "hilfen/tempverzeichnis.h"

namespace lx::test {

inline Betrag eur(const char* text) { return *parseBetrag(text); }
inline Datum tag(const char* text) { return *parseDatum(text); }

struct KleinesKonto {
  const char* knr;
  const char* typ;
  const char* ustKnt;
  int ustP;  // -1: empty
};

// Kassa, two banks, VAT accounts, income and expense accounts at 20 % and 10 %, bank charges
// without VAT, an opening account and a protected expense account.
inline constexpr KleinesKonto kKleinerKontenplan[] = {
    {"1000", "K", "", -1},     {"1100", "B", "", -1},     {"1200", "B", "", -1},
    {"2500", "U", "", -1},     {"2510", "U", "", -1},     {"3500", "U", "", -1},
    {"3510", "U", "", -1},     {"4000", "E", "3500", 20}, {"4010", "E", "3510", 10},
    {"7200", "A", "2500", 20}, {"7210", "A", "2510", 10}, {"7780", "A", "", 0},
    {"9000", "X", "", -1},     {"9900", "a", "2500", 20},
};

inline void legeKleineBuecherAnNeu(const std::filesystem::path& dir) {
  legeNeueBuecherAn(dir, false);
  IniDatei ini(dir);
  Buecher b(dir, tabellenpasswort(ini));
  Buecher::Transaktion t(b);
  for (const KleinesKonto& k : kKleinerKontenplan) {
    Konto konto;
    konto.Knr = k.knr;
    konto.Typ = k.typ;
    konto.Name = std::string("Konto ") + k.knr;
    konto.UstKnt = k.ustKnt;
    if (k.ustP >= 0) konto.UstP = static_cast<int16_t>(k.ustP);
    konto.Saldo = Betrag{};
    konto.LastAnr = 0;
    b.kontenplan().einfuegen(konto);
  }
  t.bestaetige();
}

// Made once per test run and copied: creating keyed tables costs more than copying files.
inline void legeKleineBuecherAn(const std::filesystem::path& dir) {
  static TempVerzeichnis vorlage;
  static const bool fertig = (legeKleineBuecherAnNeu(vorlage), true);
  (void)fertig;
  for (const auto& e : std::filesystem::directory_iterator(vorlage.pfad()))
    std::filesystem::copy_file(e.path(), dir / e.path().filename());
}

// What the user types, field by field; fields left out are not touched.
struct Eingabe {
  std::optional<std::string> SollKnt{}, HabenKnt{};
  std::optional<BetragFeld> SollBetrag{}, HabenBetrag{};
  std::optional<lx::Datum> Datum{};
  std::optional<KleinFeld> Anr{};
  std::optional<std::string> Beleg{}, Buchtext{};
};

inline void gibEin(Buchen& m, const Eingabe& e) {
  JournalZeile& z = m.zeile();
  if (e.SollKnt) { m.setzeFokus(Steuerelement::SollKnt); z.SollKnt = *e.SollKnt; m.SollKntExit(); }
  if (e.HabenKnt) { m.setzeFokus(Steuerelement::HabenKnt); z.HabenKnt = *e.HabenKnt; m.SollKntExit(); }
  if (e.SollBetrag) { m.setzeFokus(Steuerelement::SollBetrag); z.SollBetrag = *e.SollBetrag; m.SollBetragExit(); }
  if (e.HabenBetrag) { m.setzeFokus(Steuerelement::HabenBetrag); z.HabenBetrag = *e.HabenBetrag; m.HabenBetragExit(); }
  if (e.Datum) { m.setzeFokus(Steuerelement::Datum); z.Datum = *e.Datum; m.SollKntExit(); }
  if (e.Anr) { m.setzeFokus(Steuerelement::Anr); z.Anr = *e.Anr; m.SollKntExit(); }
  if (e.Beleg) { m.setzeFokus(Steuerelement::Beleg); z.Beleg = *e.Beleg; m.SollKntExit(); }
  if (e.Buchtext) { m.setzeFokus(Steuerelement::Buchtext); z.Buchtext = *e.Buchtext; m.SollKntExit(); }
}

// Records what the other windows were asked to do.
struct ProtokollNachbarn : BuchenNachbarn {
  std::vector<ZahlFeld> gezeigt;
  int hauptbuch = 0, saldenGeprueftZahl = 0, kontoplan = 0;
  std::vector<Steuerelement> fokusse;
  void zeigeBnr(const ZahlFeld& bnr) override { gezeigt.push_back(bnr); }
  void hauptbuchNeuLesen() override { ++hauptbuch; }
  void kontoplanNeuLesen() override { ++kontoplan; }
  void saldenGeprueft() override { ++saldenGeprueftZahl; }
  void fokus(Steuerelement s) override { fokusse.push_back(s); }
};

// Books of the small chart and one booking window over them, opened on 02.01.2026.
class BuchenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    legeKleineBuecherAn(dir);
    ini = std::make_unique<IniDatei>(dir.pfad());
    setzeStrengesDatum(*ini, false);
    oeffne();
  }
  void TearDown() override { schliesse(); }

  void oeffne(const char* heute = "02.01.2026") {
    buecher = std::make_unique<Buecher>(dir.pfad(), tabellenpasswort(*ini));
    m = std::make_unique<Buchen>(*buecher, *ini, r, nachbarn);
    const Datum h = tag(heute);
    m->setzeHeute([h] { return h; });
    m->FormCreate();
    r.protokoll.clear();
  }
  void schliesse() {
    if (m) m->FormDestroy();
    m.reset();
    buecher.reset();
  }

  std::vector<std::string> meldungen() const { return r.texte(SkriptRueckfrage::Eintrag::Art::Meldung); }
  const std::string& meldung() const { return m->werte().meldung; }
  Konto konto(const char* knr) const { return *buecher->kontenplan().finde(knr); }
  Betrag saldo(const char* knr) const { return wert(konto(knr).Saldo); }
  JournalZeile journal(int64_t pos) const { return buecher->journal().lese(pos); }

  // Enters and posts a line; fails the test when the line is refused.
  void bucheZeile(const Eingabe& e) {
    gibEin(*m, e);
    m->setzeFokus(Steuerelement::JournalPlus);
    ASSERT_TRUE(m->JournalPlusClick()) << meldung();
  }
  void bucheAusgabe(const char* brutto, const char* datum = "05.01.2026") {
    bucheZeile({.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur(brutto), .Datum = tag(datum)});
  }

  TempVerzeichnis dir;
  std::unique_ptr<IniDatei> ini;
  std::unique_ptr<Buecher> buecher;
  SkriptRueckfrage r;
  ProtokollNachbarn nachbarn;
  std::unique_ptr<Buchen> m;
};

}  // namespace lx::test
