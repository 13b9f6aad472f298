// Bad input to lxcli on a copy of the sample books: each command is refused with a German
// message and leaves tables, settings and templates as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/dateien.h"
#include "data/text.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"
#include "zeilenlesen.h"

namespace lxcli {
namespace {
namespace fs = std::filesystem;

using test::Ergebnis;
using test::lxcli;

// Copies each entry of the sample books into ziel; copy_file throws if a file of that name already
// exists there, so ziel must start empty, as a fresh TempVerzeichnis does.
void kopiereMuster(const fs::path& ziel) {
  for (const auto& e : fs::directory_iterator(fs::path(QUELL_VERZEICHNIS) / "muster"))
    fs::copy_file(e.path(), ziel / e.path().filename());
}

// What a refused command must not change: the tables, the settings and the templates.
std::vector<std::string> stand(const fs::path& dir) {
  // Raw bytes of each file in a fixed order, so two snapshots compare element by element and a
  // changed byte in a binary table counts.
  std::vector<std::string> inhalt;
  // A missing file is recorded as "(fehlt)", so a refused command that creates one of these files
  // also changes the snapshot.
  for (const char* datei : {"journal.DB", "kntplan.DB", "konten.DB", "Talpo.Ini", "vorlagen.txt"})
    inhalt.push_back(fs::exists(dir / datei) ? lx::leseDatei(dir / datei) : "(fehlt)");
  return inhalt;
}

TEST(LxcliEingaben, UnzulaessigeEingabenWerdenAbgewiesenUndSchreibenNichts) {
  lx::test::TempVerzeichnis dir;
  kopiereMuster(dir);
  // Saving a template first makes vorlagen.txt exist, so the refused template cases must leave a
  // real file unchanged, not just leave it absent.
  ASSERT_EQ(lxcli(dir, {"vorlage", "speichern", "Miete"}).status, 0);
  // The snapshot is taken once; every case is compared against it, so a write by any case also
  // fails every later one.
  const std::vector<std::string> vorher = stand(dir);

  // One refused call: its arguments, what it gets on standard input, and a piece of the message it
  // must print.
  struct Fall {
    std::vector<std::string> argumente;
    std::string eingabe;
    std::string meldung;  // part of what is shown
  };
  const Fall faelle[] = {
      // chart of accounts
      {{"konto", "neu", "--Knr", "99\x01", "--Typ", "U", "--Gruppe", "1"}, "", lx::steuerzeichenMeldung("Knr")},
      {{"konto", "neu", "--Knr", "4900", "--Typ", "Q", "--Gruppe", "1"}, "", "Der Kontotyp \"Q\" ist nicht erlaubt"},
      {{"konto", "neu", "--Knr", "4900", "--Typ", "E", "--UstKnt", "3500", "--UstP", "150"}, "",
       "Der UST-Satz 150 % ist nicht möglich"},
      {{"konto", "neu", "--Knr", "4900", "--Typ", "E", "--UstKnt", "3500", "--UstP", "4,999"}, "",
       "\"4,999\" ist kein gültiger UST-Satz"},
      {{"konto", "aendern", "--Knr", "4000", "--Name", "Erlöse\tInland"}, "", lx::steuerzeichenMeldung("Name")},
      // journal texts
      {{"zeile", "--Buchtext", "Miete\x01"}, "", lx::steuerzeichenMeldung("Buchtext")},
      {{"zeile", "--SollKnt", "2800", "--Beleg", "R\n1"}, "", lx::steuerzeichenMeldung("Beleg")},
      {{"skript", "-"}, "zeile --Buchtext \"a\tb\"\n", lx::steuerzeichenMeldung("Buchtext")},
      {{"ust", "--Buchungstext", "UVA\t12"}, "", lx::steuerzeichenMeldung("Buchtext")},
      // typed settings and the euro rate
      {{"einstellung", "DATEN", "EuroKurs", "abc"}, "", "\"abc\" ist kein Kurs"},
      {{"einstellung", "DATEN", "BelegNR", "-1"}, "", "\"-1\" ist für BelegNR nicht möglich"},
      {{"euro", "mal", "--kurs", "-2"}, "", "Der Kurs \"-2\" ist nicht möglich"},
      // templates
      {{"vorlage", "speichern", "Miete\nStrom"}, "", "Zeilenumbrüche"},
      {{"vorlage", "speichern", "   "}, "", "Ein leerer Text wird nicht als Vorlage gespeichert."},
      {{"vorlage", "speichern", std::string(51, 'x')}, "", "höchstens 50 Zeichen; dieser Text hat 51"},
      // endless lines and a folder as script
      {{"skript", "/dev/zero"}, "", "Die Skriptzeile 1 ist länger als 65536 Bytes"},
      {{"skript", "-", "--weiter"}, "status\n" + std::string(70000, 'x'), "Die Skriptzeile 2 ist länger als 65536"},
      {{"passwort", "tabelle"}, std::string(5000, 'p') + "\n", "Die Passworteingabe ist länger als 1024 Bytes"},
      {{"passwort", "schutz"}, "WOLKENBAU\n" + std::string(2000, 's'), "Die Passworteingabe ist länger"},
      {{"freigeben"}, std::string(1025, 'f'), "Die Passworteingabe ist länger als 1024 Bytes"},
      {{"skript", "."}, "", "\".\" ist ein Verzeichnis, keine Skriptdatei."},
  };
  for (const Fall& f : faelle) {
    // The trace names the verb and its first argument, or only the verb when there is no argument.
    SCOPED_TRACE(f.argumente[0] + " " + (f.argumente.size() > 1 ? f.argumente[1] : ""));
    const Ergebnis e = lxcli(dir, f.argumente, f.eingabe);
    // Status 1 is a refused input; the cases in the other tests use 2 for a wrong call.
    EXPECT_EQ(e.status, 1) << e.aus << e.fehler;
    // The message is searched in standard output and standard error together, so either stream may
    // carry it.
    EXPECT_NE((e.aus + e.fehler).find(f.meldung), std::string::npos) << e.aus << e.fehler;
    EXPECT_TRUE(stand(dir) == vorher);  // not printed: the tables are binary
  }
}

// A settings file saved as UTF-16 gave every setting its default; lxcli went on with them and
// appended Windows-1252 lines to it.
TEST(LxcliEingaben, EinstellungsdateiOhneTextHaeltJedesVerbAn) {
  lx::test::TempVerzeichnis dir;
  kopiereMuster(dir);
  // A little-endian byte order mark, then each byte followed by a zero byte: "A" becomes 41 00,
  // the UTF-16 form of an ASCII character.
  std::string utf16 = "\xFF\xFE";
  for (char c : lx::leseDatei(dir.pfad() / "Talpo.Ini")) utf16 += std::string{c, '\0'};
  // Opened in binary mode, so the zero bytes and line ends are written exactly as built.
  std::ofstream(dir.pfad() / "Talpo.Ini", std::ios::binary) << utf16;
  // Reading verbs, writing verbs and a script all stop on the same settings file.
  const std::vector<std::vector<std::string>> verben = {
      {"status"}, {"zeige", "journal"}, {"einstellung", "DATEN", "BelegNR"},
      {"einstellung", "DATEN", "BelegNR", "5"}, {"vorlage", "speichern", "Miete"}, {"skript", "-"},
  };
  for (const auto& v : verben) {
    SCOPED_TRACE(v[0]);
    // Every verb gets "status\n" on standard input; only "skript -" reads it, and it must not run
    // it.
    const Ergebnis e = lxcli(dir, v, "status\n");
    EXPECT_EQ(e.status, 1);
    // Even the reading verbs print nothing before stopping.
    EXPECT_EQ(e.aus, "");
    EXPECT_NE(e.fehler.find("Die Einstellungsdatei \"" + (dir.pfad() / "Talpo.Ini").string() +
                            "\" ist keine Textdatei"),
              std::string::npos)
        << e.fehler;
    // The file must be byte for byte as written, so no verb has added or rewritten a line.
    EXPECT_EQ(lx::leseDatei(dir.pfad() / "Talpo.Ini"), utf16);
  }
  // "vorlage speichern" ran above; no templates file means it stopped before writing.
  EXPECT_FALSE(fs::exists(dir.pfad() / "vorlagen.txt"));
}

TEST(LxcliEingaben, ZeilenMitHoechstlaenge) {
  struct Fall {
    std::string eingabe;
    // Lines returned before leseZeile ended or threw.
    std::vector<std::string> zeilen;  // read before the end or the refusal
    bool zuLang;
  };
  const Fall faelle[] = {
      {"", {}, false},
      {"a\r\nb\n\nc", {"a", "b", "", "c"}, false},
      {"12345\r\n123456", {"12345"}, true},
      {"1234\r\n12345\n", {"1234", "12345"}, false},  // the cap counts without the line end
      {std::string(3, '\0') + "\n" + std::string(6, '\0'), {std::string(3, '\0')}, true},
  };
  // With a cap of 5: "12345\r\n" passes because the \r\n is stripped before counting, while
  // "123456" is 6 bytes and is refused; zero bytes count like any other byte.
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.eingabe);
    std::istringstream ein(f.eingabe);
    std::vector<std::string> gelesen;
    bool zuLang = false;
    // leseZeile returns nullopt at the end of the input and throws lx::Fehler for an overlong
    // line; lines read before the throw stay in gelesen.
    try {
      while (auto z = leseZeile(ein, 5, "Die Zeile")) gelesen.push_back(*z);
    } catch (const lx::Fehler& e) {
      zuLang = true;
      // The message is built from the given prefix and the cap.
      EXPECT_STREQ(e.what(), "Die Zeile ist länger als 5 Bytes und wird nicht gelesen.");
    }
    EXPECT_EQ(gelesen, f.zeilen);
    EXPECT_EQ(zuLang, f.zuLang);
  }
}

}  // namespace
}  // namespace lxcli
