#include "report/berichtsseite.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lx {
namespace {

TEST(Berichtsseite, Seitenrechteck) {
  struct Fall {
    Ausrichtung a;
    int dpiX, dpiY, breite, hoehe;
    Seitenrechteck erwartet;
  };
  const Fall faelle[] = {
      // A4 at 600 dpi: 300 px left, 100 px right in landscape.
      {Ausrichtung::Querformat, 600, 600, 7016, 4961, {300, 300, 6916, 4661}},
      {Ausrichtung::Hochformat, 600, 600, 4961, 7016, {300, 300, 4811, 6616}},
      // Divisions are cut toward zero: 203 / 6 = 33, 203 / 2 = 101, 203 * 2 / 3 = 135.
      {Ausrichtung::Querformat, 203, 203, 2375, 1680, {101, 101, 2342, 1579}},
      {Ausrichtung::Hochformat, 203, 203, 1680, 2375, {101, 101, 1630, 2240}},
      {Ausrichtung::Hochformat, 300, 600, 2480, 7016, {150, 300, 2405, 6616}},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(seitenrechteck(f.a, f.dpiX, f.dpiY, f.breite, f.hoehe), f.erwartet)
        << f.dpiX << " " << f.breite;
}

// A print that must see every line before the first goes on paper keeps them in a temporary
// file: they come back in order with text and format, as often as asked, and the page that
// takes them over shows them as its own.
TEST(Berichtsseite, ZeilenAusDemZeilenspeicher) {
  auto speicher = std::make_shared<Zeilenspeicher>();
  Berichtsseite seite("Courier New", 9);
  seite.einrichten(Ausrichtung::Querformat);
  seite.leiteUm(speicher->abnehmer());
  seite.titelzeile("Müller & Söhne", "   -   Talpo-Konto-Druck");
  seite.zeile("");
  seite.setzeFett(true);
  seite.setzeFarbe(kGrau);
  seite.zeile("2800       B Bank €");
  seite.zeile(std::string(300, 'x'));
  EXPECT_TRUE(seite.zeilen().empty());
  ASSERT_EQ(speicher->anzahl(), 4u);

  const std::vector<Berichtszeile> erwartet = {
      {"Müller & Söhne   -   Talpo-Konto-Druck", {20, false, kSchwarz}},
      {"", {9, false, kSchwarz}},
      {"2800       B Bank €", {9, true, kGrau}},
      {std::string(300, 'x'), {9, true, kGrau}},
  };
  for (int mal = 0; mal < 2; ++mal) {
    std::vector<Berichtszeile> gelesen;
    speicher->durchlaufe([&](const Berichtszeile& z) { gelesen.push_back(z); });
    ASSERT_EQ(gelesen.size(), erwartet.size());
    for (size_t i = 0; i < erwartet.size(); ++i) {
      EXPECT_EQ(gelesen[i].text, erwartet[i].text) << i;
      EXPECT_EQ(gelesen[i].format, erwartet[i].format) << i;
    }
  }
  // A line added after reading follows the others.
  seite.zeile("Schluss");
  seite.leiteUm({});
  seite.uebernimm(speicher);
  const Berichtsseite kopie = seite;
  EXPECT_EQ(kopie.text(), "Müller & Söhne   -   Talpo-Konto-Druck\n\n2800       B Bank €\n" +
                              std::string(300, 'x') + "\nSchluss");
  EXPECT_TRUE(kopie.zeilen().empty());
}

Druckzeit beispielZeit() { return {*Datum::aus(2024, 3, 5), 9, 7, 3}; }

TEST(Berichtsseite, LeererBerichtHatTitelUndSchlusszeile) {
  Berichtsseite seite("Courier New", 8);
  seite.einrichten(Ausrichtung::Querformat);
  seite.setzeJobTitel("Talpo-Journal");
  seite.leeren();
  seite.titelzeile("Muster GmbH", "   -   JOURNAL");
  seite.zeile("");
  seite.zeile("Journal gedruckt am " + datumUmZeit(beispielZeit()));

  EXPECT_EQ(seite.text(), "Muster GmbH   -   JOURNAL\n\nJournal gedruckt am 05.03.2024 um 09:07:03");
  ASSERT_EQ(seite.zeilen().size(), 3u);
  EXPECT_EQ(seite.zeilen()[0].format.groesse, 20);
  EXPECT_EQ(seite.zeilen()[1].format, seite.grundformat());
  EXPECT_EQ(seite.zeilen()[2].format, (Zeichenformat{8, false, kSchwarz}));
  EXPECT_EQ(seite.ausrichtung(), Ausrichtung::Querformat);
  EXPECT_EQ(seite.jobTitel(), "Talpo-Journal");
  EXPECT_EQ(seite.schrift(), "Courier New");
}

// The account print changes the format for what follows and never sets the colour back; the
// next report on the same page starts again from the page's own font.
TEST(Berichtsseite, FormatGiltFuerFolgendeZeilen) {
  Berichtsseite seite("Courier New", 9);
  seite.leeren();
  seite.titelzeile("Verein", "   -   KONTEN");
  seite.zeile("");
  seite.setzeGroesse(10);
  seite.setzeFett(true);
  seite.zeile("2700       B Bank");
  seite.setzeFarbe(kGrau);
  seite.zeile("Bnr  Datum");
  seite.zeile("7    03.01.2024");
  seite.setzeFett(false);
  seite.zeile("8    04.01.2024");

  const auto& z = seite.zeilen();
  ASSERT_EQ(z.size(), 6u);
  EXPECT_EQ(z[1].format, (Zeichenformat{9, false, kSchwarz}));
  EXPECT_EQ(z[2].format, (Zeichenformat{10, true, kSchwarz}));
  EXPECT_EQ(z[3].format, (Zeichenformat{10, true, kGrau}));
  EXPECT_EQ(z[4].format, (Zeichenformat{10, true, kGrau}));
  EXPECT_EQ(z[5].format, (Zeichenformat{10, false, kGrau}));

  seite.leeren();
  EXPECT_TRUE(seite.zeilen().empty());
  EXPECT_EQ(seite.text(), "");
  seite.zeile("neu");
  EXPECT_EQ(seite.zeilen()[0].format, (Zeichenformat{9, false, kSchwarz}));
}

// A page without set-up (the VAT return) has no orientation and prints its lines in its own
// font, bold where that font is bold.
TEST(Berichtsseite, SeiteOhneEinrichtung) {
  Berichtsseite seite("Courier New", 9, true);
  seite.zeile("alt");
  seite.leeren();
  seite.zeile("          UST Voranmeldung");
  EXPECT_FALSE(seite.ausrichtung().has_value());
  EXPECT_EQ(seite.text(), "          UST Voranmeldung");
  EXPECT_EQ(seite.zeilen()[0].format, (Zeichenformat{9, true, kSchwarz}));
}

TEST(Berichtsseite, DruckzeitTexte) {
  const Druckzeit z{*Datum::aus(2024, 12, 31), 23, 59, 0};
  EXPECT_EQ(datumText(z), "31.12.2024");
  EXPECT_EQ(zeitText(z), "23:59:00");
  EXPECT_EQ(zeitText(beispielZeit()), "09:07:03");
  EXPECT_EQ(datumUmZeit(beispielZeit()), "05.03.2024 um 09:07:03");
}

}  // namespace
}  // namespace lx
