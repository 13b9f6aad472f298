// The income-expense statement against expected files worked out by hand from the rules of the
// statement: company codes with the private marker and the default name, the three conditions
// on Gruppe, field numbers in several groups and prefixes, the VAT rate sums and the tax-office
// lines. LX_ERWARTET_SCHREIBEN is deliberately not offered: the expected files are not the
// program's output.
#include <gtest/gtest.h>

#include <fstream>

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/inidatei.h"
#include "data/text.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"
#include "reports/earechnung.h"
#include "reports/zeilenziel.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

const fs::path kErwartet = fs::path(QUELL_VERZEICHNIS) / "tests/reports/erwartet";

Betrag eur(int64_t cent) { return Betrag::ausCent(cent); }

struct KontoDaten {
  const char* knr;
  const char* typ;
  const char* name;
  std::optional<int> ustp;  // nullopt: empty field
  std::optional<int64_t> saldo;
  const char* gruppe;
};

struct FiamZeile {
  int bnr;
  const char* knr;
  const char* gknt;
  std::optional<int64_t> soll, haben;
};

void legeAn(const fs::path& dir, const std::string& ini, const std::vector<KontoDaten>& konten,
            const std::vector<FiamZeile>& zeilen) {
  std::ofstream(dir / "Talpo.Ini", std::ios::binary) << ini;
  Buecher::legeAn(dir, "tomek");
  Buecher b(dir, "tomek");
  JournalZeile erste;  // its date is the year of the statement
  erste.Datum = Datum::aus(2026, 1, 2);
  erste.Ok = kOkVorbereitet;
  b.journal().haengeAn(erste);
  for (const KontoDaten& k : konten) {
    Konto c;
    c.Knr = k.knr;
    c.Typ = k.typ;
    c.Name = k.name;
    if (k.ustp) c.UstP = static_cast<int16_t>(*k.ustp);
    if (k.saldo) c.Saldo = eur(*k.saldo);
    c.Gruppe = k.gruppe;
    b.kontenplan().einfuegen(c);
  }
  for (const FiamZeile& z : zeilen) {
    KontenZeile l;
    l.Knr = z.knr;
    l.Bnr = z.bnr;
    if (z.soll) l.SollBetrag = eur(*z.soll);
    if (z.haben) l.HabenBetrag = eur(*z.haben);
    l.GKnt = z.gknt;
    l.Buchtext = "Finanzamt";
    b.konten().einfuegen(l);
  }
}

// Codes in section order H, XY (no key X: "EAR!"), P (private), W (no accounts).
constexpr const char* kIni =
    "[Mandant]\r\nName=Testmandant KG\r\n[Datum]\r\nBuchung1=02.01.2026\r\n"
    "[Firmenkennungen]\r\nH=Handel GmbH\r\nXY=Zweistellig\r\nP=#Privat\r\nW=Werkstatt\r\n";

const std::vector<KontoDaten> kKonten = {
    {"2800", "B", "Bank", 0, 500000, "GBH0"},
    {"4000", "E", "9040: Erlöse 20 %", 20, -100000, "EAH0"},
    {"4010", "E", "9040: Erlöse 10 %", 10, -12345, "EAH0"},
    {"4050", "E", "9040: klein h", 20, -500, "EAh0"},  // code h: no such code
    {"4060", "E", "9040: Code Z", 20, -600, "EAZ0"},   // code Z: not in the section
    {"4100", "E", "9050: Erlöse steuerfrei Ausfuhrlieferungen Drittland Export", 0, -5000, "EAH0"},
    {"4200", "E", "Erlöse 13 %", 13, -1000, "EAH0"},
    {"4300", "E", "0123456789: zu lange Feldnummer", 20, -100, "EAH0"},
    {"4900", "E", "9040: Erlösminderung", 20, 2000, "EAH0"},
    {"5000", "A", "8010: Wareneinkauf 20 %", 20, 40000, "AWH0"},
    {"5010", "A", "9100: Wareneinkauf 10 %", 10, 5555, "AWH0"},
    {"7200", "A", "9180: Miete: Lager", 20, 30000, "BMH0"},
    {"7300", "A", "9160: Reisen", 20, 0, "AWH0"},        // balance zero
    {"7310", "A", "9160: Reisen leer", 20, std::nullopt, "AWH0"},  // balance empty
    {"7400", "A", "9200: klein a", 20, 9900, "aXH0"},   // lower-case main group
    {"7500", "A", "9200: kurz", 20, 9900, "AH"},        // Gruppe too short
    {"7600", "E", "9040: Typ E", 20, -7700, "UEH0"},    // type E, main group U
    {"7700", "U", ":leere Feldnummer", std::nullopt, 1234, "AEH0"},  // type U counts, rate empty
    {"8000", "E", "9040: Nebenerlöse", 20, -3000, "EAX1"},
    {"8100", "A", "9200: Werbung", 20, 10000, "BWX1"},
    {"9610", "A", "9230: Privatanteil Telefon", 20, 6000, "APP0"},
    {"9620", "E", "9040: Eigenverbrauch", 10, -20000, "EPP0"},
};

// Ledger lines of the tax-office account, not in booking order, and a line of another account.
const std::vector<FiamZeile> kFiam = {
    {12, "37FIAM", "35USTZALA", std::nullopt, 123456}, {5, "37FIAM", "25USTÜBER", 15000, std::nullopt},
    {8, "37FIAM", "35USTZALA", std::nullopt, 32050},   {9, "37FIAM", "2800", 32050, std::nullopt},
    {10, "37FIAM", "25USTÜBER", std::nullopt, 1000},   {11, "37FIAM", "35ustzala", std::nullopt, 500},
    {8, "35USTZALA", "37FIAM", 32050, std::nullopt},
};

std::vector<std::string> dateienIn(const fs::path& dir) {
  std::vector<std::string> namen;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.ends_with(".txt") || n.ends_with(".neu")) namen.push_back(n);
  }
  std::sort(namen.begin(), namen.end());
  return namen;
}

void vergleicheMitErwartet(const fs::path& dir, const std::string& ordner) {
  std::vector<std::string> erwartet;
  for (const auto& e : fs::directory_iterator(kErwartet / ordner)) erwartet.push_back(e.path().filename().string());
  std::sort(erwartet.begin(), erwartet.end());
  ASSERT_EQ(dateienIn(dir), erwartet);
  for (const std::string& n : erwartet) EXPECT_EQ(leseDatei(dir / n), leseDatei(kErwartet / ordner / n)) << n;
}

TEST(EaRechnung, AbrechnungenUndSummenDurchLxcli) {
  test::TempVerzeichnis dir;
  legeAn(dir, kIni, kKonten, kFiam);
  const auto e = lxcli::test::lxcli(dir, {"ear"});
  EXPECT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus, "EA Rechnungen \"EAR2026x.txt\" wurden im Pfad \"" + dir.pfad().string() + "/\" gespeichert.\n");
  vergleicheMitErwartet(dir, "ea");
}

TEST(EaRechnung, OhneFirmenkennungenNurDieSummenMitJahr1899) {
  test::TempVerzeichnis dir;
  legeAn(dir, "[Einstellungen]\r\nAutoinsert=1\r\n[Firmenkennungen]\r\n", kKonten, kFiam);
  SkriptRueckfrage r;
  Buecher b(dir, "tomek");
  Textdateien ziel(dir);
  const EaRechnung e = eaRechnung(b.kontenplan(), b.konten(), IniDatei(dir), dir, ziel, r);
  EXPECT_FALSE(e.mitKennungen);
  EXPECT_EQ(e.dateien, std::vector<std::string>{"EAR-FIAMsummen.txt"});
  EXPECT_EQ(r.texte(SkriptRueckfrage::Eintrag::Art::Meldung), std::vector<std::string>{kEaOhneKennungen});
  vergleicheMitErwartet(dir, "ea-ohne-kennungen");
  EXPECT_EQ(lxcli::test::lxcli(dir, {"ear"}).status, 1);
}

// Records what lay in the directory when the message was shown.
struct Beobachter : SkriptRueckfrage {
  fs::path dir;
  std::vector<std::string> beiMeldung;
  void meldung(std::string_view text) override {
    beiMeldung = dateienIn(dir);
    SkriptRueckfrage::meldung(text);
  }
};

TEST(EaRechnung, DieMeldungKommtNachDenAbrechnungenUndVorDenSummen) {
  test::TempVerzeichnis dir;
  legeAn(dir, kIni, kKonten, kFiam);
  std::ofstream(dir.pfad() / kEaSummenDatei) << "alt";
  Beobachter r;
  r.dir = dir;
  Buecher b(dir, "tomek");
  Textdateien ziel(dir);
  eaRechnung(b.kontenplan(), b.konten(), IniDatei(dir), dir, ziel, r);
  EXPECT_EQ(r.beiMeldung, (std::vector<std::string>{"EAR-FIAMsummen.txt", "EAR2026H.txt", "EAR2026P.txt",
                                                    "EAR2026W.txt", "EAR2026X.txt"}));
  EXPECT_NE(leseDatei(dir.pfad() / kEaSummenDatei), "alt");
}

TEST(EaRechnung, EineNichtSchreibbareDateiBeendetDenLaufOhneHalbeDateien) {
  test::TempVerzeichnis dir;
  legeAn(dir, kIni, kKonten, kFiam);
  std::ofstream(dir.pfad() / kEaSummenDatei) << "alt";
  fs::create_directory(dir.pfad() / "EAR2026X.txt");  // the second statement cannot take its place
  SkriptRueckfrage r;
  Buecher b(dir, "tomek");
  Textdateien ziel(dir);
  EXPECT_THROW(eaRechnung(b.kontenplan(), b.konten(), IniDatei(dir), dir, ziel, r), Fehler);
  EXPECT_TRUE(r.protokoll.empty());
  EXPECT_EQ(leseDatei(dir.pfad() / "EAR2026H.txt"), leseDatei(kErwartet / "ea/EAR2026H.txt"));
  EXPECT_EQ(leseDatei(dir.pfad() / kEaSummenDatei), "alt");
  EXPECT_EQ(dateienIn(dir), (std::vector<std::string>{"EAR-FIAMsummen.txt", "EAR2026H.txt", "EAR2026X.txt"}));
}

// Lines of a file as UTF-8, without line ends.
std::vector<std::string> zeilen(const fs::path& datei) {
  std::vector<std::string> aus;
  const std::string text = ausCp1252(leseDatei(datei));
  for (size_t a = 0; a < text.size();) {
    const size_t e = text.find("\r\n", a);
    aus.push_back(text.substr(a, e - a));
    a = e + 2;
  }
  return aus;
}

bool enthaelt(const std::vector<std::string>& z, const std::string& zeile) {
  return std::find(z.begin(), z.end(), zeile) != z.end();
}

TEST(EaRechnung, EineKennungZaehltEinmalAuchWennSieMehrfachSteht) {
  test::TempVerzeichnis dir;
  legeAn(dir,
         "[Datum]\r\nBuchung1=01.01.2026\r\n[Firmenkennungen]\r\nA=Alpha\r\nAB=Zweiter Eintrag A\r\nb=Beta\r\n",
         {{"4000", "E", "9040: Erlöse", 20, -10000, "EAA0"}, {"4001", "E", "Erlöse b", 20, -2000, "EAb0"}}, {});
  SkriptRueckfrage r;
  Buecher b(dir, "tomek");
  Textdateien ziel(dir);
  const EaRechnung e = eaRechnung(b.kontenplan(), b.konten(), IniDatei(dir), dir, ziel, r);
  EXPECT_EQ(e.dateien, (std::vector<std::string>{"EAR2026A.txt", "EAR2026b.txt", "EAR-FIAMsummen.txt"}));
  const auto summen = zeilen(dir.pfad() / kEaSummenDatei);
  EXPECT_TRUE(enthaelt(summen, "    MWST 20  :         -120,00         -24,00        -144,00"));
  EXPECT_TRUE(enthaelt(summen, "9040            -100,00 ----------"));
}

TEST(EaRechnung, FeldnummernZaehlenZeichenUndBreiteBetraegeBleibenInDerSumme) {
  test::TempVerzeichnis dir;
  legeAn(dir, "[Datum]\r\nBuchung1=01.01.2026\r\n[Firmenkennungen]\r\nA=Alpha\r\n",
         {{"4000", "E", "ÄÖÜäöüßéè: neun Zeichen", 0, -10000, "EAA0"},
          {"4001", "E", "9000: groß", 0, -12345678900, "EAA0"},
          {"4002", "E", "9000: klein", 0, -100, "EAA0"}},
         {});
  SkriptRueckfrage r;
  Buecher b(dir, "tomek");
  Textdateien ziel(dir);
  eaRechnung(b.kontenplan(), b.konten(), IniDatei(dir), dir, ziel, r);
  const auto summen = zeilen(dir.pfad() / kEaSummenDatei);
  // 12 characters are too few for the large amount: the line grows, the sums keep the amount.
  EXPECT_TRUE(enthaelt(summen, "9000      .       -1,00  4002        klein" + std::string(39, ' ')));
  EXPECT_TRUE(enthaelt(summen, "9000      .-123456789,00  4001        groß" + std::string(40, ' ')));
  EXPECT_TRUE(enthaelt(summen, "9000       -123.456.790,00 ----------"));
  EXPECT_TRUE(enthaelt(summen, "ÄÖÜäöüßéè .     -100,00  4000        neun Zeichen" + std::string(32, ' ')));
  EXPECT_TRUE(enthaelt(summen, "ÄÖ              -100,00"));
}

// Field numbers that differ only by case are different fields of the forms: "B1" and "b1" were
// summed as one group.
TEST(EaRechnung, FeldnummernGrossUndKleinSindVerschiedeneFelder) {
  test::TempVerzeichnis dir;
  legeAn(dir, "[Datum]\r\nBuchung1=01.01.2026\r\n[Firmenkennungen]\r\nA=Alpha\r\n",
         {{"4000", "E", "B1: gross x", 0, -10000, "EAA0"},
          {"4001", "E", "b1: klein", 0, -5000, "EAA0"},
          {"4002", "E", "B1: gross z", 0, -2000, "EAA0"}},
         {});
  SkriptRueckfrage r;
  Buecher b(dir, "tomek");
  Textdateien ziel(dir);
  eaRechnung(b.kontenplan(), b.konten(), IniDatei(dir), dir, ziel, r);
  const auto summen = zeilen(dir.pfad() / kEaSummenDatei);
  EXPECT_TRUE(enthaelt(summen, "B1" + std::string(14, ' ') + "-120,00 ----------"));
  EXPECT_TRUE(enthaelt(summen, "B1" + std::string(14, ' ') + "-120,00"));
  EXPECT_TRUE(enthaelt(summen, "b1" + std::string(15, ' ') + "-50,00 ----------"));
  EXPECT_TRUE(enthaelt(summen, "b1" + std::string(15, ' ') + "-50,00"));
  // Each group's lines stand together, the groups in the order of the text.
  const auto erste = [&](const std::string& anfang) {
    return std::find_if(summen.begin(), summen.end(), [&](const std::string& z) { return z.starts_with(anfang); });
  };
  ASSERT_NE(erste("B1        .      -20,00"), summen.end());
  EXPECT_EQ(erste("B1        .      -20,00") + 1, erste("B1        .     -100,00"));
}

// The statement of open books takes its year from the journal's first line, also when
// [Datum] Buchung1 is missing (new books in their first session) or stale (a new year's
// settings, copied from the year before).
TEST(EaRechnung, JahrAusDerErstenJournalzeile) {
  for (const char* ini : {"[Firmenkennungen]\r\nA=Alpha\r\n", "[Datum]\r\nBuchung1=02.01.2025\r\n[Firmenkennungen]\r\nA=Alpha\r\n"}) {
    test::TempVerzeichnis dir;
    legeAn(dir, ini, {{"4000", "E", "Erlöse", 20, -10000, "EAA0"}}, {});
    SkriptRueckfrage r;
    Buecher b(dir, "tomek");
    IniDatei i(dir);
    Textdateien ziel(dir);
    EXPECT_EQ(eaRechnung(b, i, dir, ziel, r).jahr, 2026);
    EXPECT_EQ(dateienIn(dir), (std::vector<std::string>{"EAR-FIAMsummen.txt", "EAR2026A.txt"}));
    EXPECT_TRUE(zeilen(dir.pfad() / "EAR2026A.txt").at(1).ends_with(" 2026"));
  }
}

TEST(EaRechnung, LxcliAufDenMusterbuechern) {
  test::TempVerzeichnis dir;
  for (const auto& e : fs::directory_iterator(fs::path(QUELL_VERZEICHNIS) / "muster"))
    if (e.path().filename() != "lx.sperre") fs::copy_file(e.path(), dir.pfad() / e.path().filename());
  const auto e = lxcli::test::lxcli(dir, {"ear"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(e.aus, "EA Rechnungen \"EAR2026x.txt\" wurden im Pfad \"" + dir.pfad().string() + "/\" gespeichert.\n");
  EXPECT_EQ(dateienIn(dir), (std::vector<std::string>{"EAR-FIAMsummen.txt", "EAR2026H.txt", "EAR2026P.txt"}));
  // The private code stays out of G-V: the shop's result alone.
  const auto handel = zeilen(dir.pfad() / "EAR2026H.txt");
  const std::string ergebnis = trimme(handel[handel.size() - 4].substr(61));
  const auto summen = zeilen(dir.pfad() / kEaSummenDatei);
  const bool gewinn = handel[handel.size() - 4].starts_with("GEWINN");
  const auto gv = std::find_if(summen.begin(), summen.end(), [](const std::string& z) { return z.starts_with("    G-V"); });
  ASSERT_NE(gv, summen.end());
  EXPECT_EQ(trimme(gv->substr(15, 15)), (gewinn ? "" : "-") + ergebnis);
}

}  // namespace
}  // namespace lx
