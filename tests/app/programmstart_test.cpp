#include <gtest/gtest.h>

#include "app/programmende.h"
#include "app/programmstart.h"
#include "data/dateien.h"
#include "data/passwort.h"
#include "data/sicherung.h"
#include "hilfen/fremdsperre.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using Art = SkriptRueckfrage::Eintrag::Art;

std::string zugriff(const std::string& grund) { return std::string(kZugriffsmeldung) + "\n" + grund; }

TEST(Programmstart, ZugriffsmeldungRaetKeineWindowsPfade) {
  const std::string m = kZugriffsmeldung;
  for (const char* fremd : {"C:", "c:", "\\", ".exe", "Dokumente und Einstellungen"})
    EXPECT_EQ(m.find(fremd), std::string::npos) << fremd;
}

TEST(Programmstart, BuecherOffenUndGesperrt) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  SkriptRueckfrage r;
  Start s = starteBuecher(dir, r);
  ASSERT_EQ(s.ergebnis, Startergebnis::Bereit);
  EXPECT_TRUE(r.protokoll.empty());
  EXPECT_EQ(s.sitzung->passwort, "tomek");
  // Closing the books keeps the lock of the session.
  s.sitzung->buecher.reset();
  SkriptRueckfrage zweite;
  EXPECT_EQ(starteBuecher(dir, zweite).ergebnis, Startergebnis::Bereit);  // same process: shared
}

TEST(Programmstart, AbweisungenMitZugriffsmeldung) {
  test::TempVerzeichnis leer, falsch, gesperrt;
  Buecher::legeAn(falsch, "anders");
  Buecher::legeAn(gesperrt, "tomek");
  test::FremdeSperre fremd(gesperrt);
  struct Fall {
    const fs::path& dir;
    std::string grundBeginn;
  } faelle[] = {
      {leer, "Die Tabelle \"journal.DB\" fehlt im Verzeichnis"},
      {falsch, "Die Tabelle \"journal.DB\" lässt sich nicht öffnen: falsches Tabellenpasswort"},
      {gesperrt, "Die Bücher im Verzeichnis \"" + fs::canonical(gesperrt.pfad()).string() +
                     "\" werden gerade von einem anderen Programm benutzt"},
  };
  for (const Fall& f : faelle) {
    SkriptRueckfrage r;
    const Start s = starteBuecher(f.dir, r);
    EXPECT_EQ(s.ergebnis, Startergebnis::Abgelehnt);
    EXPECT_FALSE(s.sitzung);
    const auto m = r.texte(Art::Meldung);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].rfind(zugriff(f.grundBeginn), 0), 0u) << m[0];
    EXPECT_TRUE(r.texte(Art::Frage).empty());
  }
  EXPECT_FALSE(fs::exists(leer.pfad() / kSperrDatei));
}

TEST(Programmstart, MaschineNichtBereit) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  int versuche = 0;
  const Uebergabe scheitert = [&](const fs::path&) -> std::string {
    ++versuche;
    throw Fehler("Maschine fehlt.");
  };
  // No: the program ends at once, after one attempt.
  SkriptRueckfrage nein;
  nein.antworten = {Antwort::Nein};
  EXPECT_EQ(starteBuecher(dir, nein, scheitert).ergebnis, Startergebnis::Beendet);
  EXPECT_EQ(nein.texte(Art::Frage), std::vector<std::string>{kFrageLokal});
  EXPECT_TRUE(nein.texte(Art::Meldung).empty());
  EXPECT_EQ(versuche, 1);

  // Yes: a second attempt; its failure is shown, then the access message.
  SkriptRueckfrage ja;
  versuche = 0;
  EXPECT_EQ(starteBuecher(dir, ja, scheitert).ergebnis, Startergebnis::Abgelehnt);
  EXPECT_EQ(versuche, 2);
  EXPECT_EQ(ja.texte(Art::Meldung), (std::vector<std::string>{"Maschine fehlt.", zugriff("Maschine fehlt.")}));

  // Yes and the second attempt works.
  SkriptRueckfrage zweiterVersuch;
  versuche = 0;
  const Uebergabe einmalNicht = [&](const fs::path&) -> std::string {
    if (versuche++ == 0) throw Fehler("Maschine fehlt.");
    return "tomek";
  };
  EXPECT_EQ(starteBuecher(dir, zweiterVersuch, einmalNicht).ergebnis, Startergebnis::Bereit);

}

// A damaged stored password is no network matter: one message that says how to repair it,
// no question, and the start is refused.
TEST(Programmstart, BeschaedigtesTabellenpasswortEinmalMitReparaturweg) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  IniDatei(dir).schreibeText("Einstellungen", "Tabellenpasswort", "v1:kaputt");
  SkriptRueckfrage r;
  EXPECT_EQ(starteBuecher(dir, r).ergebnis, Startergebnis::Abgelehnt);
  EXPECT_TRUE(r.texte(Art::Frage).empty());
  const auto m = r.texte(Art::Meldung);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].rfind("Der Eintrag Tabellenpasswort im Abschnitt [Einstellungen] der Datei \"Talpo.Ini\" ist "
                       "beschädigt", 0), 0u) << m[0];
  EXPECT_NE(m[0].find("\"lxcli passwort tabelle\""), std::string::npos) << m[0];
}

// A settings file saved as UTF-16 read as empty: the program started on default settings
// (the default table password among them) and appended to the file later.
TEST(Programmstart, EinstellungsdateiOhneTextBeendetDenStart) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  const std::string utf16("\xFF\xFE[\0D\0A\0T\0E\0N\0]\0", 16);
  schreibeDateiAtomar(dir.pfad() / "Talpo.Ini", utf16);
  SkriptRueckfrage r;
  const Start s = starteBuecher(dir, r);
  EXPECT_EQ(s.ergebnis, Startergebnis::Abgelehnt);
  EXPECT_FALSE(s.sitzung);
  ASSERT_EQ(r.protokoll.size(), 1u);  // this message only: no question, no access message
  EXPECT_EQ(r.protokoll[0].text.rfind("Die Einstellungsdatei \"" + (dir.pfad() / "Talpo.Ini").string() +
                                      "\" ist keine Textdatei", 0),
            0u)
      << r.protokoll[0].text;
  EXPECT_EQ(leseDatei(dir.pfad() / "Talpo.Ini"), utf16);
  EXPECT_FALSE(fs::exists(dir.pfad() / kSperrDatei));
}

// Books that do not open while backups exist: the message says how the newest is restored.
TEST(Programmstart, AbweisungNenntDieNeuesteSicherung) {
  test::TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  const Sicherungsstand s = legeSicherungAn(dir, "tomek");
  fs::remove(dir.pfad() / "konten.DB");
  SkriptRueckfrage r;
  EXPECT_EQ(starteBuecher(dir, r).ergebnis, Startergebnis::Abgelehnt);
  const auto m = r.texte(Art::Meldung);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_TRUE(m[0].ends_with("\nDie Bücher lassen sich aus einer Sicherung zurückholen, die neueste ist vom " + s.zeit +
                             ": im Verzeichnis der Bücher \"lxcli sicherung zurueck " + s.name +
                             "\" aufrufen (\"lxcli sicherung liste\" nennt alle). Der jetzige Stand wird dabei aufgehoben."))
      << m[0];
}

TEST(Programmende, SchlussfrageUndAufraeumen) {
  // Closing the box without an answer (Abbrechen) checks as Ja does.
  for (const Antwort a : {Antwort::Ja, Antwort::Nein, Antwort::Abbrechen}) {
    SkriptRueckfrage r;
    r.antworten = {a};
    int pruefungen = 0;
    schlussfrage(r, [&] { ++pruefungen; });
    EXPECT_EQ(r.texte(Art::Frage), std::vector<std::string>{kSchlussfrage});
    EXPECT_EQ(pruefungen, a == Antwort::Nein ? 0 : 1);
  }
  test::TempVerzeichnis dir;
  raeumeAufBeimEnde(dir);
  EXPECT_FALSE(fs::exists(dir.pfad() / "konten.csv"));  // no export, no file
  schreibeDateiAtomar(dir.pfad() / "Konten.CSV", "Knr;Saldo\r\n");
  raeumeAufBeimEnde(dir);
  EXPECT_EQ(leseDatei(dir.pfad() / "Konten.CSV"), "");
}

}  // namespace
}  // namespace lx
