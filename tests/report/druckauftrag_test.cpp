// The order lxcli hands to its PDF helper: a page and the overview come back exactly as they
// were written, and a stream that is cut short or damaged is refused instead of printed half.
#include "report/druckauftrag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "hilfen/tempverzeichnis.h"
#include "uebersicht/uebersicht.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

std::vector<Berichtszeile> zeilenVon(const Berichtsseite& s) {
  std::vector<Berichtszeile> aus;
  s.durchlaufe([&](const Berichtszeile& z) { aus.push_back(z); });
  return aus;
}

bool gleich(const Berichtszeile& a, const Berichtszeile& b) { return a.text == b.text && a.format == b.format; }

std::string auftragVon(const Berichtsseite& s) {
  std::ostringstream aus;
  schreibeAuftrag(aus, s);
  return aus.str();
}

// Texts that look like the stream's own marks (digits, ':', '+', '.', blanks at either end, line
// breaks) and formats in every field; pages with and without an orientation.
TEST(Druckauftrag, SeiteKommtUnveraendertZurueck) {
  for (const std::optional<Ausrichtung> a : {std::optional<Ausrichtung>{}, std::optional{Ausrichtung::Hochformat},
                                             std::optional{Ausrichtung::Querformat}}) {
    Berichtsseite seite("Courier New", 9, true);
    if (a) seite.einrichten(*a);
    seite.setzeJobTitel("Talpo-Konto-Druck");
    seite.setzeDateiname("Konto 2800: 01.2026");
    seite.titelzeile("Müller & Söhne", "   -   Talpo-Konto-Druck");
    seite.zeile("");
    seite.zeile("12:34 +5 .");
    seite.setzeFett(false);
    seite.setzeGroesse(7);
    seite.setzeFarbe(kGrau);
    seite.zeile("  zwei\nZeilen \t");
    seite.setzeFarbe({1, 2, 255});
    seite.zeile(std::string(5000, 'x') + "€");
    seite.zeile(".");

    std::istringstream ein(auftragVon(seite));
    const Berichtsseite zurueck = leseSeitenauftrag(ein);
    EXPECT_EQ(zurueck.schrift(), "Courier New");
    EXPECT_EQ(zurueck.grundformat(), seite.grundformat());
    EXPECT_EQ(zurueck.ausrichtung(), a);
    EXPECT_EQ(zurueck.jobTitel(), "Talpo-Konto-Druck");
    EXPECT_EQ(zurueck.dateiname(), "Konto 2800: 01.2026");
    const std::vector<Berichtszeile> erwartet = zeilenVon(seite), gelesen = zeilenVon(zurueck);
    ASSERT_EQ(gelesen.size(), erwartet.size());
    for (size_t i = 0; i < erwartet.size(); ++i) EXPECT_TRUE(gleich(gelesen[i], erwartet[i])) << i;
    EXPECT_EQ(auftragVon(zurueck), auftragVon(seite));
  }
}

// A page of no lines is a page, not a broken stream.
TEST(Druckauftrag, LeereSeite) {
  Berichtsseite seite("Arial", 10);
  std::istringstream ein(auftragVon(seite));
  EXPECT_TRUE(zeilenVon(leseSeitenauftrag(ein)).empty());
}

// Every shorter piece of a stream, and streams changed at their marks, are refused with the
// program's message; an overview's stream is no page and the other way round.
TEST(Druckauftrag, AbgeschnittenOderBeschaedigtWirdAbgewiesen) {
  Berichtsseite seite("Courier New", 8);
  seite.einrichten(Ausrichtung::Querformat);
  seite.setzeJobTitel("Talpo-Journal");
  seite.zeile("1.1.2026  Miete");
  seite.zeile("Summe");
  const std::string ganz = auftragVon(seite);
  for (size_t n = 0; n < ganz.size(); ++n) {
    std::istringstream ein(ganz.substr(0, n));
    EXPECT_THROW(leseSeitenauftrag(ein), Fehler) << n;
  }
  std::ostringstream uebersichtsauftrag;
  schreibeAuftrag(uebersichtsauftrag, Uebersicht{});
  const std::string kaputt[] = {
      "lx-seite-2" + ganz.substr(ganz.find('\n')),  // another build's stream
      [&] {  // a length beyond the stream
        std::string s = ganz;
        s.replace(s.find("15:"), 3, "99:");
        return s;
      }(),
      [&] {  // an orientation that does not exist
        std::string s = ganz;
        s.replace(s.find(" 1 13:"), 2, " 7");
        return s;
      }(),
      [&] {  // no mark before a line
        std::string s = ganz;
        s[s.find('+')] = '*';
        return s;
      }(),
      uebersichtsauftrag.str(),
  };
  for (const std::string& s : kaputt) {
    std::istringstream ein(s);
    EXPECT_THROW(leseSeitenauftrag(ein), Fehler) << s;
  }
  std::istringstream seitenauftrag(ganz);
  EXPECT_THROW(leseUebersichtsauftrag(seitenauftrag), Fehler);
}

// The overview of the sample year (banks, VAT periods, ranks, company codes) as the helper gets
// it: the same figures for scripts, the same chart data.
TEST(Druckauftrag, UebersichtKommtUnveraendertZurueck) {
  test::TempVerzeichnis dir;
  for (const char* datei : {"Talpo.Ini", "journal.DB", "journal1.DB", "kntplan.DB", "konten.DB"})
    fs::copy_file(fs::path(QUELL_VERZEICHNIS) / "muster" / datei, dir.pfad() / datei);
  Uebersicht u = [&] {
    Buecher b(dir, tabellenpasswort(IniDatei(dir)));
    return uebersicht(b, IniDatei(dir));
  }();
  u.hinweise = {"Hinweis: eins", ""};
  ASSERT_FALSE(u.geldkonten.empty());
  ASSERT_FALSE(u.groessteAusgaben.empty());
  ASSERT_TRUE(u.naechsterAbschluss);

  std::ostringstream aus;
  schreibeAuftrag(aus, u);
  std::istringstream ein(aus.str());
  const Uebersicht z = leseUebersichtsauftrag(ein);
  EXPECT_EQ(uebersichtTabelle(z), uebersichtTabelle(u));
  EXPECT_EQ(z.mandant, u.mandant);
  EXPECT_EQ(z.ersteZeile, u.ersteZeile);
  EXPECT_EQ(z.hinweise, u.hinweise);
  EXPECT_EQ(z.naechsterAbschluss->faellig, u.naechsterAbschluss->faellig);
  ASSERT_EQ(z.geldkonten.size(), u.geldkonten.size());
  for (size_t i = 0; i < u.geldkonten.size(); ++i) {
    ASSERT_EQ(z.geldkonten[i].verlauf.size(), u.geldkonten[i].verlauf.size());
    for (size_t k = 0; k < u.geldkonten[i].verlauf.size(); ++k) {
      EXPECT_EQ(z.geldkonten[i].verlauf[k].datum, u.geldkonten[i].verlauf[k].datum);
      EXPECT_EQ(z.geldkonten[i].verlauf[k].saldo, u.geldkonten[i].verlauf[k].saldo);
      EXPECT_EQ(z.geldkonten[i].verlauf[k].bnr, u.geldkonten[i].verlauf[k].bnr);
    }
    EXPECT_EQ(z.geldkonten[i].monatsende, u.geldkonten[i].monatsende);
  }
  for (size_t i = 0; i < u.ust.size(); ++i) {
    EXPECT_EQ(z.ust[i].ersteZeile, u.ust[i].ersteZeile);
    EXPECT_EQ(z.ust[i].abgeschlossen, u.ust[i].abgeschlossen);
  }
  EXPECT_EQ(aus.str().back(), '.');
}

}  // namespace
}  // namespace lx
