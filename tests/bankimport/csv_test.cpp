// The CSV exports of George and ELBA, a profile of the user's own, and recognising the format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bankimport/csv.h"
#include "bankimport/lesen.h"
#include "data/dateien.h"
#include "data/inidatei.h"

namespace lx::bank {
namespace {

namespace fs = std::filesystem;
// Sample files are found through QUELL_VERZEICHNIS, independent of the working directory.
const fs::path kDaten = fs::path(QUELL_VERZEICHNIS) / "tests/bankimport/daten";

struct CsvTest : ::testing::Test {
  // The directory name includes the process id, so concurrent test processes do not share files;
  // TearDown removes it. An IniDatei over it starts with no CSV profiles.
  fs::path dir = fs::temp_directory_path() / ("lx-csv-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path schreibe(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
  // An empty format lets liesAuszugsdatei recognise the file itself; returns the message or a
  // marker no expectation matches.
  std::string fehlerVon(const fs::path& p, std::optional<std::pair<Format, std::string>> f = std::nullopt) {
    try {
      liesAuszugsdatei(p, f, IniDatei(dir));
    } catch (const Fehler& e) {
      return e.what();
    }
    return "(kein Fehler)";
  }
};

// UTF-16LE with byte-order mark, umlauts, a separator and doubled quotes inside quotes,
// negative amounts with thousands points.
TEST_F(CsvTest, GeorgeExportMitUmlautenUndNegativenBetraegen) {
  // No format is given, so the George export must be recognised from its UTF-16LE content.
  const Datei d = liesAuszugsdatei(kDaten / "george.csv", std::nullopt, IniDatei(dir));
  EXPECT_EQ(d.format, Format::CsvGeorge);
  ASSERT_EQ(d.auszuege.size(), 1u);
  const auto& e = d.auszuege[0].eintraege;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(formatiere(e[0].buchungstag), "02.06.2026");
  EXPECT_EQ(e[0].gegenName, "Müller & Söhne OG");
  EXPECT_EQ(e[0].gegenIban, "AT611904300234573201");
  EXPECT_EQ(e[0].betrag, -Betrag::ausCent(123456));
  EXPECT_EQ(e[0].zweck, "Miete Juni; Büro Grazer Straße");
  EXPECT_EQ(e[0].referenz, "209876543210ABC");
  EXPECT_EQ(e[0].eintragsId, "209876543210ABC");
  EXPECT_EQ(e[0].stelle, "Zeile 2");
  EXPECT_EQ(e[1].betrag, -Betrag::ausCent(1250));
  EXPECT_EQ(e[1].gegenName, "Österreichische Post AG");
  EXPECT_EQ(e[2].betrag, Betrag::ausCent(250000));
  EXPECT_EQ(e[2].zweck, "Honorar \"Mai\"");
}

TEST_F(CsvTest, ElbaExportOhneKopfzeile) {
  const Datei d = liesAuszugsdatei(kDaten / "elba.csv", std::nullopt, IniDatei(dir));
  EXPECT_EQ(d.format, Format::CsvElba);
  const auto& e = d.auszuege[0].eintraege;
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].zweck, "Überweisung an Wiener Städtische Versicherung Polizze 4711");
  EXPECT_EQ(e[0].betrag, -Betrag::ausCent(8990));
  EXPECT_EQ(e[0].eintragsId, "20260601093015123");
  // ELBA gives no reference, and the id comes from the last column.
  EXPECT_EQ(e[0].referenz, "");
  EXPECT_EQ(e[1].betrag, Betrag::ausCent(198000));
  EXPECT_EQ(e[0].stelle, "Zeile 1");
}

TEST_F(CsvTest, EigenesProfilWirdGemerktUndGelesen) {
  IniDatei ini(dir);
  CsvProfil p;
  p.name = "Sparbuch";
  p.trenner = ',';
  p.dezimalKomma = false;
  // Comma separator with a decimal point and ISO dates; columns are found by header name, not
  // position.
  p.datumsformat = "JJJJ-MM-TT";
  p.buchungsdatum = "Date";
  p.betrag = "Amount";
  p.zweck = "Text";
  schreibeProfil(ini, p);
  // "1,002.50" is quoted because the comma separates fields; read with a decimal point, it is
  // 100250 cents.
  const fs::path f = schreibe("s.csv", "Date,Text,Amount\n2026-06-01,\"Zinsen, Juni\",\"1,002.50\"\n2026-06-02,KESt,-0.25\n");
  const Datei d = liesAuszugsdatei(f, formatAusName("csv-Sparbuch"), ini);
  const auto& e = d.auszuege[0].eintraege;
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].betrag, Betrag::ausCent(100250));
  EXPECT_EQ(e[0].zweck, "Zinsen, Juni");
  EXPECT_EQ(e[1].betrag, -Betrag::ausCent(25));
  EXPECT_EQ(formatiere(e[1].buchungstag), "02.06.2026");
  // Naming a profile that was never written is refused with its name.
  EXPECT_NE(fehlerVon(f, formatAusName("csv-Giro")).find("Das CSV-Profil \"Giro\" ist nicht eingerichtet"), std::string::npos);
}

TEST_F(CsvTest, SchlechteCsvDateienWerdenMitZeileAbgelehnt) {
  const std::string george = leseDatei(kDaten / "george.csv");
  // Cut inside the quoted purpose of the last row.
  const std::string abgeschnitten = george.substr(0, george.rfind(std::string("M\0a\0i\0", 6)));
  const std::string elba = leseDatei(kDaten / "elba.csv");
  struct Fall {
    std::string name, bytes, erwartet;
    std::optional<std::pair<Format, std::string>> format;
  } faelle[] = {
      {"abgeschnitten.csv", abgeschnitten, "(Zeile 4): Ein Feld in Anführungszeichen endet nicht", std::nullopt},
      {"ungerade.csv", george.substr(0, george.size() - 1), "Der Inhalt ist nicht in UTF-16LE kodiert", std::nullopt},
      {"elba-als-george.csv", elba, "Die Kopfzeile hat keine Spalte \"Buchungsdatum\"", formatAusName("csv-george")},
      {"betrag.csv", "01.06.2026;Text;01.06.2026;-89.90.1;EUR;1\r\n", "(Zeile 1): \"-89.90.1\" ist kein Betrag", std::nullopt},
      {"gross.csv", "01.06.2026;Text;01.06.2026;10.000.000.000.000,00;EUR;1\r\n", "(Zeile 1): \"10.000.000.000.000,00\" ist kein Betrag", formatAusName("csv-elba")},
      {"datum.csv", "01.06.2026;Text;01.06.2026;1,00;EUR;1\r\n31.06.2026;Text;01.06.2026;1,00;EUR;2\r\n", "(Zeile 2): \"31.06.2026\" ist kein Buchungsdatum.", std::nullopt},
      {"kurz.csv", "01.06.2026;Text;01.06.2026;1,00;EUR;1\r\n02.06.2026;Text\r\n", "(Zeile 2): Die Zeile hat nur 2 Spalten", std::nullopt},
      {"brief.txt", "Sehr geehrte Damen und Herren,\r\n", "Das Format wurde nicht erkannt", std::nullopt},
  };
  for (const Fall& f : faelle) {
    // Each message must begin with the file-name prefix and also contain the specific cause.
    const std::string m = fehlerVon(schreibe(f.name, f.bytes), f.format);
    EXPECT_NE(m.find("Die Datei \"" + f.name + "\" kann nicht als Kontoauszug gelesen werden"), std::string::npos) << m;
    EXPECT_NE(m.find(f.erwartet), std::string::npos) << m;
  }
}

}  // namespace
}  // namespace lx::bank
