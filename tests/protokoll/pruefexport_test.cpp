// The export for a tax audit: its CSV form, the description with row counts and hashes, and the
// folder replaced whole.
#include "protokoll/pruefexport.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/dateien.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using lxcli::test::lxcli;

std::string sha256(const std::string& daten) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(daten.data(), daten.size(), d, &n, EVP_sha256(), nullptr);
  static const char z[] = "0123456789abcdef";
  std::string h;
  for (unsigned i = 0; i < n; ++i) (h += z[d[i] >> 4]) += z[d[i] & 15];
  return h;
}

std::vector<std::string> zeilen(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream s(text);
  for (std::string z; std::getline(s, z);) v.push_back(z.ends_with('\r') ? z.substr(0, z.size() - 1) : z);
  return v;
}

TEST(Pruefexport, CsvMitBeschreibungUndGanzErsetzterOrdner) {
  test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  ASSERT_EQ(lxcli(dir, {"zeile", "--SollKnt", "7200", "--HabenKnt", "2800", "--HabenBetrag", "1234,50", "--Datum",
                        "02.01.2026", "--Buchtext", "Miete; \"Jänner\""})
                .status,
            0);
  ASSERT_EQ(lxcli(dir, {"dn"}).status, 0);
  const auto e = lxcli(dir, {"pruefexport"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  const fs::path ordner = dir.pfad() / kPruefexportOrdner;

  const std::string journal = leseDatei(ordner / "journal.csv");
  ASSERT_TRUE(journal.starts_with("\xEF\xBB\xBF"));
  const auto j = zeilen(journal.substr(3));
  ASSERT_GE(j.size(), 2u);
  EXPECT_EQ(j[0], "Position;Bnr;Datum;SollKnt;HabenKnt;SollBetrag;HabenBetrag;UstKnt;UstP;UstSoll;UstHaben;Buchtext;"
                  "Anr;Beleg;Ok");
  // Net 1028,75 and VAT 205,75 of the gross 1234,50 at 20 %; the text with ";" and quotes quoted;
  // empty fields stay empty.
  EXPECT_EQ(j[1], "1;1;02.01.2026;7200;2800;1028,75;1234,50;2500;20;205,75;;\"Miete; \"\"Jänner\"\"\";;;=");

  const auto p = zeilen(leseDatei(ordner / "kontenplan.csv").substr(3));
  EXPECT_NE(std::find(p.begin(), p.end(), "2800;B;Bank;;;-1234,50;;GBH0;0"), p.end());
  const auto k = zeilen(leseDatei(ordner / "kontenblaetter.csv").substr(3));
  EXPECT_NE(std::find(k.begin(), k.end(), "7200;1;02.01.2026;2800;\"Miete; \"\"Jänner\"\"\";0;;1028,75;;1028,75"), k.end())
      << k[1];

  // Every file is described: its row count and its hash as the file has them.
  const std::string beschreibung = leseDatei(ordner / "beschreibung.txt");
  for (const char* datei : {"journal.csv", "kontenplan.csv", "kontenblaetter.csv", "ustabschluesse.csv",
                            "protokoll.csv", "protokollzeilen.csv"}) {
    SCOPED_TRACE(datei);
    const std::string inhalt = leseDatei(ordner / datei);
    const size_t zeilenZahl = zeilen(inhalt).size() - 1;
    EXPECT_NE(beschreibung.find(std::string("Datei: ") + datei + "\r\nZeilen: " + std::to_string(zeilenZahl) +
                                " (ohne Kopfzeile)\r\nSHA-256: " + sha256(inhalt) + "\r\n"),
              std::string::npos);
  }
  EXPECT_NE(beschreibung.find("6. SollBetrag (Betrag)"), std::string::npos);

  // A second export replaces the folder whole: what else lay in it is gone, nothing is left beside.
  { std::ofstream(ordner / "fremd.txt") << "x"; }
  ASSERT_EQ(lxcli(dir, {"pruefexport"}).status, 0);
  EXPECT_FALSE(fs::exists(ordner / "fremd.txt"));
  EXPECT_TRUE(fs::exists(ordner / "journal.csv"));
  for (const auto& x : fs::directory_iterator(dir.pfad()))
    EXPECT_FALSE(x.path().filename().string().starts_with(".")) << x.path();
  // A target that is a file is refused and kept.
  { std::ofstream(dir.pfad() / "datei") << "y"; }
  EXPECT_EQ(lxcli(dir, {"pruefexport", "--ziel", "datei"}).status, 1);
  EXPECT_EQ(leseDatei(dir.pfad() / "datei"), "y");
}

}  // namespace
}  // namespace lx
