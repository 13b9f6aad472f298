// VAT rates with decimals (4,9 %): reading, writing, and how the tables keep them.
#include <gtest/gtest.h>

#include "data/buecher.h"
#include "data/datenbank.h"
#include "data/einstellungen.h"
#include "data/neuebuecher.h"
#include "data/passwort.h"
#include "data/steuersatz.h"
#include "hilfen/tempverzeichnis.h"

namespace lx::test {
namespace {

TEST(Steuersatz, TextformenHinUndZurueck) {
  struct Fall {
    const char* text;
    int32_t hundertstel;
    const char* form;
  };
  const Fall faelle[] = {{"20", 2000, "20"},   {"4,9", 490, "4,9"},   {"4.9", 490, "4,9"}, {" 13 ", 1300, "13"},
                         {"4,90", 490, "4,9"}, {"5,25", 525, "5,25"}, {"0", 0, "0"},       {",5", 50, "0,5"},
                         {"100", 10000, "100"}, {"-1", -100, "-1"},  {"0,05", 5, "0,05"}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.text);
    const auto s = parseSteuersatz(f.text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->hundertstel(), f.hundertstel);
    EXPECT_EQ(formatiere(*s), f.form);
  }
  for (const char* falsch : {"", "4,999", "zwanzig", "4,9%", "4,,9", "1.000", "4 9", ","})
    EXPECT_FALSE(parseSteuersatz(falsch)) << falsch;
  // A whole number is a whole percent: whole rates compare as they always did.
  EXPECT_EQ(Steuersatz(20), Steuersatz::ausHundertsteln(2000));
  EXPECT_TRUE(Steuersatz(10).istGanz());
  EXPECT_FALSE(Steuersatz::ausHundertsteln(490).istGanz());
  EXPECT_EQ(formatiere(SatzFeld{}), "");
}

// A whole rate stays the integer the column always held; 4,9 is kept as a floating point
// number in the same column and reads back as 4,9 exactly. Books made before open unchanged.
TEST(Steuersatz, SpalteHaeltGanzeSaetzeAlsGanzzahl) {
  TempVerzeichnis dir;
  legeNeueBuecherAn(dir.pfad(), false);
  IniDatei ini(dir.pfad());
  Buecher b(dir.pfad(), tabellenpasswort(ini));
  {
    Buecher::Transaktion t(b);
    for (auto [knr, satz] : {std::pair{"4000", Steuersatz(20)}, {"4049", Steuersatz::ausHundertsteln(490)},
                             {"4013", Steuersatz::ausHundertsteln(1300)}, {"4055", Steuersatz::ausHundertsteln(555)}}) {
      Konto k;
      k.Knr = knr;
      k.Typ = "E";
      k.UstP = satz;
      b.kontenplan().einfuegen(k);
    }
    JournalZeile z;
    z.Bnr = 1;
    z.UstP = Steuersatz::ausHundertsteln(490);
    b.journal().fuegeEinVor(1, z);
    t.bestaetige();
  }
  Anweisung a(b.verbindung(), "SELECT Knr, typeof(UstP), UstP FROM kntplan.kntplan ORDER BY Knr");
  std::vector<std::string> gespeichert;
  while (a.schritt()) gespeichert.push_back(a.text(0) + " " + a.text(1) + " " + a.text(2));
  EXPECT_EQ(gespeichert, (std::vector<std::string>{"4000 integer 20", "4013 integer 13", "4049 real 4.9",
                                                   "4055 real 5.55"}));
  EXPECT_EQ(b.kontenplan().finde("4049")->UstP, Steuersatz::ausHundertsteln(490));
  EXPECT_EQ(b.kontenplan().finde("4055")->UstP, Steuersatz::ausHundertsteln(555));
  EXPECT_EQ(b.kontenplan().finde("4000")->UstP, 20);
  EXPECT_EQ(b.journal().lese(1).UstP, Steuersatz::ausHundertsteln(490));
  EXPECT_EQ(alsText(*b.kontenplan().finde("4049"))[4], "4,9");
}

}  // namespace
}  // namespace lx::test
