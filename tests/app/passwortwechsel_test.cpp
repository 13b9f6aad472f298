/*
 * Tests the two interactive password changes. SkriptRueckfrage replays scripted inputs and records
 * each prompt and message by kind. wechsleSchutzpasswort asks for the old password, the new one
 * and its repetition. wechsleTabellenpasswort asks the same three things and then calls the given
 * re-keying function; the new password is stored only when that call succeeds.
 */
#include <gtest/gtest.h>

#include "app/passwortwechsel.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/passwort.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
using Art = SkriptRueckfrage::Eintrag::Art;

TEST(Passwortwechsel, Schutzpasswort) {
  test::TempVerzeichnis dir;
  IniDatei ini(dir);
  // In the case whose second input is std::nullopt, neither a change nor a message is expected.
  struct Fall {
    std::vector<std::optional<std::string>> eingaben;
    bool geaendert;
    std::string meldung;  // empty: none
  } faelle[] = {
      {{"falsch"}, false, "Das bisherige Schutzpasswort stimmt nicht."},
      {{"WOLKENBAU", ""}, false, "Das Schutzpasswort darf nicht leer sein."},
      {{"WOLKENBAU", "Neu1", "Neu2"}, false,
       "Die beiden Eingaben des neuen Schutzpassworts stimmen nicht überein; es bleibt beim alten."},
      {{"WOLKENBAU", std::nullopt}, false, ""},
      {{"WOLKENBAU", "Sonne 7", "Sonne 7"}, true, "Das Schutzpasswort ist geändert."},
  };
  // All cases share one ini. Every failing case must therefore leave "WOLKENBAU" valid, and only
  // the last case changes it.
  for (const Fall& f : faelle) {
    SkriptRueckfrage r;
    r.eingaben.assign(f.eingaben.begin(), f.eingaben.end());
    EXPECT_EQ(wechsleSchutzpasswort(ini, r), f.geaendert);
    EXPECT_EQ(r.texte(Art::Meldung), f.meldung.empty() ? std::vector<std::string>{} : std::vector{f.meldung});
    EXPECT_EQ(pruefeSchutzpasswort(ini, "WOLKENBAU"), !f.geaendert);
  }
  EXPECT_TRUE(pruefeSchutzpasswort(ini, "Sonne 7"));
  // The file holds the new protection password only in a form that does not contain its text.
  EXPECT_EQ(leseDatei(ini.pfad()).find("Sonne"), std::string::npos);
}

TEST(Passwortwechsel, TabellenpasswortSchluesseltUm) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  IniDatei ini(dir);
  // Re-keys the books on disk, as the real change does.
  const auto umschluesseln = [&](const std::string& alt, const std::string& neu) {
    Buecher::aenderePasswort(dir, alt, neu);
  };
  SkriptRueckfrage falsch;
  // "TOMEK" differs from "tomek" only in case and is still refused, so the comparison is
  // case-sensitive.
  falsch.eingaben = {"TOMEK"};
  EXPECT_FALSE(wechsleTabellenpasswort(ini, falsch, umschluesseln));
  EXPECT_EQ(falsch.texte(Art::Meldung), std::vector<std::string>{"Das bisherige Tabellenpasswort stimmt nicht."});

  SkriptRueckfrage r;
  r.eingaben = {"tomek", "Geheim", "Geheim"};
  EXPECT_TRUE(wechsleTabellenpasswort(ini, r, umschluesseln));
  // All three prompts are password prompts, and each carries the "Tabellenpasswort ändern | "
  // prefix.
  EXPECT_EQ(r.texte(Art::Passwort),
            (std::vector<std::string>{"Tabellenpasswort ändern | Bisheriges Tabellenpasswort:",
                                      "Tabellenpasswort ändern | Neues Tabellenpasswort:",
                                      "Tabellenpasswort ändern | Neues Tabellenpasswort wiederholen:"}));
  EXPECT_EQ(tabellenpasswort(ini), "Geheim");
  EXPECT_NO_THROW(Buecher(dir, "Geheim"));

  // A password that the settings file could not give back exactly is refused before re-keying.
  SkriptRueckfrage steuerzeichen;
  // The tab inside the new password is the control character that causes the refusal.
  steuerzeichen.eingaben = {"Geheim", "Ge\theim", "Ge\theim"};
  EXPECT_FALSE(wechsleTabellenpasswort(ini, steuerzeichen, umschluesseln));
  EXPECT_EQ(steuerzeichen.texte(Art::Meldung),
            std::vector<std::string>{"Das Tabellenpasswort enthält Steuerzeichen und wird nicht gesetzt; die "
                                     "Tabellen bleiben, wie sie sind."});
  EXPECT_NO_THROW(Buecher(dir, "Geheim"));

  // A failure of the re-keying is told and changes nothing.
  SkriptRueckfrage scheitert;
  scheitert.eingaben = {"Geheim", "X", "X"};
  // The message of the throwing re-keying function is shown unchanged, and the stored password
  // stays "Geheim".
  EXPECT_FALSE(wechsleTabellenpasswort(ini, scheitert, [](const std::string&, const std::string&) {
    throw Fehler("Die Tabellen sind gesperrt.");
  }));
  EXPECT_EQ(scheitert.texte(Art::Meldung), std::vector<std::string>{"Die Tabellen sind gesperrt."});
  EXPECT_EQ(tabellenpasswort(ini), "Geheim");
}

}  // namespace
}  // namespace lx
