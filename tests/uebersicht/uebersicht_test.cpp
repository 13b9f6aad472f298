// The overview's figures against the reports they must equal: the income-expense statement
// files, the VAT return of each closing and the ledger's balances; on the sample year, on a
// year with a loss and a VAT refund, and on books without any posting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/passwort.h"
#include "data/text.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"
#include "uebersicht/uebersicht.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using lxcli::test::lxcli;

Betrag eur(int64_t cent) { return Betrag::ausCent(cent); }

std::vector<std::string> zeilen(const fs::path& datei) {
  std::vector<std::string> aus;
  std::istringstream ein(ausCp1252(leseDatei(datei)));
  for (std::string z; std::getline(ein, z);) aus.push_back(z.ends_with('\r') ? z.substr(0, z.size() - 1) : z);
  return aus;
}

Betrag betragAus(const std::string& text) {
  const auto b = parseBetrag(text);
  EXPECT_TRUE(b) << "'" << text << "'";
  return b.value_or(Betrag{});
}

// The sums line of a statement file, after the first rule: expenses in columns 62-76, income in
// columns 77-91.
EaSumme eaDatei(const fs::path& datei) {
  const std::vector<std::string> z = zeilen(datei);
  for (size_t i = 0; i + 1 < z.size(); ++i)
    if (z[i] == std::string(61, ' ') + std::string(30, '-'))
      return {betragAus(z[i + 1].substr(76, 15)), betragAus(z[i + 1].substr(61, 15))};
  ADD_FAILURE() << "keine Summenzeile in " << datei;
  return {};
}

// The result s of a VAT return: its "Vorauszahlung(-)" or "Überschuß" line.
Betrag ustErgebnis(const fs::path& datei) {
  for (const std::string& z : zeilen(datei))
    for (const char* anfang : {"                Vorauszahlung(-): ", "                Überschuß    : "})
      if (z.starts_with(anfang)) return betragAus(z.substr(std::string(anfang).size()));
  ADD_FAILURE() << "keine Ergebniszeile in " << datei;
  return {};
}

EaSumme summeDerMonate(const Uebersicht& u) {
  EaSumme s = u.ausserhalb;
  for (const EaSumme& m : u.monate) {
    s.einnahmen += m.einnahmen;
    s.ausgaben += m.ausgaben;
  }
  return s;
}

// Every bank and cash account: its balance at each month's end equals the ledger's balance
// after its last line up to that day, the final one the account's last ledger line.
void pruefeGeldkontenGegenHauptbuch(const fs::path& dir, const Uebersicht& u) {
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  ASSERT_FALSE(u.geldkonten.empty());
  for (const Geldkonto& g : u.geldkonten) {
    const auto letzte = b.konten().letzte(g.knr);
    EXPECT_EQ(g.stand, letzte ? wert(letzte->Saldo) : Betrag{}) << g.knr;
    std::array<Betrag, 12> erwartet{};
    b.konten().durchlaufeKonto(g.knr, Reihenfolge::Aufsteigend, [&](const KontenZeile& z) {
      if (z.Datum && z.Datum->jahr() == u.jahr)
        for (int m = z.Datum->monat(); m <= 12; ++m) erwartet[static_cast<size_t>(m - 1)] = wert(z.Saldo);
      return true;
    });
    EXPECT_EQ(g.monatsende, erwartet) << g.knr;
  }
}

TEST(UebersichtGleichtBerichten, Musterjahr) {
  test::TempVerzeichnis dir;
  for (const char* datei : {"Talpo.Ini", "journal.DB", "journal1.DB", "kntplan.DB", "konten.DB"})
    fs::copy_file(fs::path(QUELL_VERZEICHNIS) / "muster" / datei, dir.pfad() / datei);
  const Uebersicht u = [&] {
    Buecher b(dir, tabellenpasswort(IniDatei(dir)));
    return uebersicht(b, IniDatei(dir));
  }();
  EXPECT_EQ(u.jahr, 2026);
  EXPECT_EQ(u.gebuchteZeilen, 386);
  EXPECT_TRUE(u.hinweise.empty());

  ASSERT_EQ(lxcli(dir, {"ear"}).status, 0);
  const EaSumme ear = eaDatei(dir.pfad() / "EAR2026H.txt");
  EXPECT_EQ(u.jahrSumme.einnahmen, ear.einnahmen);
  EXPECT_EQ(u.jahrSumme.ausgaben, ear.ausgaben);
  EXPECT_EQ(summeDerMonate(u).einnahmen, ear.einnahmen);
  EXPECT_EQ(summeDerMonate(u).ausgaben, ear.ausgaben);
  EXPECT_EQ(u.jahrSumme.gewinn(), eur(6432578));
  const EaSumme privat = eaDatei(dir.pfad() / "EAR2026P.txt");
  EXPECT_EQ(u.privat.einnahmen, privat.einnahmen);
  EXPECT_EQ(u.privat.ausgaben, privat.ausgaben);

  // The largest accounts are statement accounts with their balances, largest first.
  ASSERT_EQ(u.groessteEinnahmen.size(), 3u);
  EXPECT_EQ(u.groessteEinnahmen[0].knr, "4010");
  EXPECT_EQ(u.groessteEinnahmen[0].betrag, eur(7984669));
  ASSERT_EQ(u.groessteAusgaben.size(), 8u);
  EXPECT_EQ(u.groessteAusgaben[0].knr, "5010");
  EXPECT_EQ(u.groessteAusgaben[7].knr, "7300");

  // No closing was made in the year: one return at its end holds the VAT of all four quarters.
  ASSERT_EQ(u.ust.size(), 4u);
  Betrag zahllast;
  for (const UstZeitraum& z : u.ust) {
    EXPECT_FALSE(z.abgeschlossen) << z.name;
    zahllast += z.zahllast();
  }
  ASSERT_TRUE(u.naechsterAbschluss);
  EXPECT_EQ(u.naechsterAbschluss->zeitraum, 0u);
  EXPECT_EQ(formatiere(u.naechsterAbschluss->faellig), "15.05.2026");
  EXPECT_EQ(u.naechsterAbschluss->zahllast, u.ust[0].zahllast());
  ASSERT_EQ(lxcli(dir, {"ust", "--Datum", "31.12.2026"}).status, 0);
  EXPECT_EQ(zahllast, -ustErgebnis(dir.pfad() / "ustmeldung12.txt"));
  EXPECT_EQ(zahllast, eur(1155986));

  pruefeGeldkontenGegenHauptbuch(dir, u);

  // The program draws the page: one sheet of A4 across.
  const std::string befehl = "QT_QPA_PLATFORM=offscreen '" LXCLI_PFAD "' -C '" + dir.pfad().string() +
                             "' uebersicht --pdf jahr.pdf >/dev/null 2>&1";
  ASSERT_EQ(std::system(befehl.c_str()), 0);
  const std::string pdf = leseDatei(dir.pfad() / "jahr.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("/MediaBox [0 0 842.000000 595.000000]"), std::string::npos);
  EXPECT_EQ(pdf.find("/MediaBox [0 0 595"), std::string::npos);
}

// A first quarter with more purchases than sales (a loss, input tax above output tax: a
// refund), closed and posted; a second quarter with a profit, closed and posted; a private
// expense on the "#" code; a sale in July not closed yet.
TEST(UebersichtGleichtBerichten, VerlustErstattungUndAbschluesse) {
  test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  const auto skript = [&](const std::string& s) {
    const auto e = lxcli(dir, {"skript", "-"}, s);
    ASSERT_EQ(e.status, 0) << e.aus << e.fehler;
  };
  skript(
      "zeile --SollKnt 2800 --HabenKnt 4000 --SollBetrag 1200 --Datum 10.01.2026\ndn\n"
      "zeile --SollKnt 2800 --HabenKnt 4010 --SollBetrag 1100 --Datum 12.02.2026\ndn\n"
      "zeile --SollKnt 5000 --HabenKnt 2800 --HabenBetrag 2400 --Datum 15.02.2026\ndn\n"
      "zeile --SollKnt 5010 --HabenKnt 2800 --HabenBetrag 1100 --Datum 20.03.2026\ndn\n"
      "zeile --SollKnt 7900 --HabenKnt 2800 --HabenBetrag 120 --Datum 25.03.2026\ndn\n");
  ASSERT_EQ(lxcli(dir, {"ust", "--Datum", "31.03.2026"}).status, 0);
  const Betrag s1 = ustErgebnis(dir.pfad() / "ustmeldung3.txt");
  skript("dn\ndn\ndn\ndn\ndn\n");
  skript(
      "zeile --SollKnt 2800 --HabenKnt 4000 --SollBetrag 6000 --Datum 10.04.2026\ndn\n"
      "zeile --SollKnt 2700 --HabenKnt 4010 --SollBetrag 550 --Datum 11.05.2026\ndn\n"
      "zeile --SollKnt 5000 --HabenKnt 2800 --HabenBetrag 600 --Datum 12.06.2026\ndn\n"
      "zeile --SollKnt 5010 --HabenKnt 2800 --HabenBetrag 110 --Datum 13.06.2026\ndn\n");
  ASSERT_EQ(lxcli(dir, {"ust", "--Datum", "30.06.2026"}).status, 0);
  const Betrag s2 = ustErgebnis(dir.pfad() / "ustmeldung6.txt");
  skript("dn\ndn\ndn\ndn\ndn\nzeile --SollKnt 2800 --HabenKnt 4000 --SollBetrag 240 --Datum 01.07.2026\ndn\n");
  ASSERT_EQ(lxcli(dir, {"pruefe-ok"}).status, 0);

  // The first quarter is a loss (2.000,00 income, 3.000,00 expenses) with a refund: 300,00
  // output tax, 520,00 input tax (the private telephone's 20,00 included: the "#" code stands
  // apart from the profit, not from the VAT).
  EXPECT_EQ(s1, eur(22000));
  EXPECT_EQ(s2, eur(-94000));

  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  const Uebersicht u = uebersicht(b, IniDatei(dir));
  EXPECT_EQ(u.monate[0].einnahmen, eur(100000));
  EXPECT_EQ(u.monate[1].gewinn(), eur(100000 - 200000));
  EXPECT_EQ(u.monate[2].ausgaben, eur(100000));  // the private telephone stays apart
  EXPECT_EQ(u.privat.ausgaben, eur(10000));
  ASSERT_FALSE(u.monatlich);
  EXPECT_EQ(u.ust[0].umsatzsteuer, eur(30000));
  EXPECT_EQ(u.ust[0].vorsteuer, eur(50000 + 2000));
  EXPECT_EQ(u.ust[0].zahllast(), -s1);
  EXPECT_EQ(u.ust[1].zahllast(), -s2);
  EXPECT_TRUE(u.ust[0].abgeschlossen);
  EXPECT_TRUE(u.ust[1].abgeschlossen);
  EXPECT_FALSE(u.ust[2].abgeschlossen);
  ASSERT_TRUE(u.naechsterAbschluss);
  EXPECT_EQ(u.naechsterAbschluss->zeitraum, 2u);
  EXPECT_EQ(formatiere(u.naechsterAbschluss->faellig), "15.11.2026");
  EXPECT_EQ(u.naechsterAbschluss->zahllast, eur(4000));

  ASSERT_EQ(lxcli(dir, {"ear"}).status, 0);
  const EaSumme ear = eaDatei(dir.pfad() / "EAR2026H.txt");
  EXPECT_EQ(u.jahrSumme.einnahmen, ear.einnahmen);
  EXPECT_EQ(u.jahrSumme.ausgaben, ear.ausgaben);
  EXPECT_EQ(u.privat.ausgaben, eaDatei(dir.pfad() / "EAR2026P.txt").ausgaben);
  pruefeGeldkontenGegenHauptbuch(dir, u);

  // Only the private code chosen: no profit at all, the private sums stay.
  UebersichtWahl nurPrivat;
  nurPrivat.kennungen = std::vector<std::string>{"P"};
  const Uebersicht p = uebersicht(b, IniDatei(dir), nurPrivat);
  EXPECT_EQ(summeDerMonate(p).einnahmen, Betrag{});
  EXPECT_EQ(summeDerMonate(p).ausgaben, Betrag{});
  EXPECT_EQ(p.privat.ausgaben, eur(10000));
  EXPECT_TRUE(p.groessteAusgaben.empty());
}

TEST(UebersichtGleichtBerichten, LeereBuecherGebenLeereZahlenUndEinenHinweis) {
  test::TempVerzeichnis dir;
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  UebersichtWahl wahl;
  wahl.jahr = 2027;
  wahl.monatlich = true;
  const Uebersicht u = uebersicht(b, IniDatei(dir), wahl);
  EXPECT_EQ(u.jahr, 2027);
  EXPECT_EQ(u.gebuchteZeilen, 0);
  EXPECT_EQ(u.ust.size(), 12u);
  EXPECT_FALSE(u.naechsterAbschluss);
  EXPECT_TRUE(u.groessteAusgaben.empty());
  for (const Geldkonto& g : u.geldkonten) {
    EXPECT_TRUE(g.verlauf.empty());
    EXPECT_EQ(g.stand, Betrag{});
  }
  ASSERT_EQ(u.hinweise.size(), 1u);
  EXPECT_EQ(u.hinweise[0], "Noch keine gebuchten Zeilen: die Übersicht bleibt leer.");
  const auto e = lxcli(dir, {"uebersicht", "--jahr", "2027"});
  EXPECT_EQ(e.status, 0);
  EXPECT_NE(e.aus.find("Hinweis\tNoch keine gebuchten Zeilen"), std::string::npos) << e.aus;
  EXPECT_EQ(lxcli(dir, {"uebersicht", "--jahr", "zwei"}).status, 2);
  EXPECT_EQ(lxcli(dir, {"uebersicht", "--pdf", "x.pdf"}).status, 1);  // no PDF writer in-process
}

}  // namespace
}  // namespace lx
