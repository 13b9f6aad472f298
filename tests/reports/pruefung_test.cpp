// The data check: its report on books made for each finding, its two messages, the plain number
// form, and the same check through lxcli on real postings.
#include <gtest/gtest.h>

#include "app/rueckfrage.h"
#include "booking/buchen_hilfen.h"
#include "booking/buchungsschutz.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/text.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"
#include "reports/berichtsbuecher.h"
#include "reports/datenpruefung.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using Art = SkriptRueckfrage::Eintrag::Art;
using namespace test;

// Every check in this file runs on this fixed date, and the expected reports are filled with
// "14.12.2026" to match it.
const Datum kHeute = *Datum::aus(2026, 12, 14);

// Books with a finding of every kind. The journal holds a prepared line between posted ones, so
// the scan stops before a line that the ledger holds: the sums disagree.
void legeFehlerbuecherAn(const fs::path& dir) {
  // The books are created with the password "tomek" before the settings and the books are opened
  // on them.
  Buecher::legeAn(dir, "tomek");
  IniDatei ini(dir);
  // The VAT list spells "Vst" while account 5020 names "VST", and "250", "2520" and "3599" appear
  // nowhere in it.
  setzeUstKonten(ini, {"2500", "2510", "3500", "3510", "Vst"});
  Buecher b(dir, "tomek");
  // The chart mixes a lowercase type, accounts with no rate, two markers in one number, and group
  // codes of several lengths, so each finding kind has an account to report.
  for (const Konto& k : {
           konto("2500", "U", "Vorsteuer 20 %", "", {}, 20000, "SVH0"),
           konto("2800", "B", "Bank", "", {}, -5220, "GBH0"),
           konto("3500", "U", "Umsatzsteuer 20 %", "", {}, -5000, "SUH0"),
           konto("4000", "E", "Erlöse 20 %", "3500", 20, -25000, "ERH0"),
           konto("4010", "E", "Erlöse 10 %", "3510", 10, -100005, "E1"),
           konto("4020", "e", "Erlöse klein", "3500", 20, -10, "e1"),
           konto("4100", "E", "Erlöse ohne Satz", "3500", {}, std::nullopt, "ER"),
           konto("4200", "E", "Provision", "3510", 0, -1000, "K1"),
           konto("5000", "A", "Wareneinkauf 20 %", "2500", 20, 100000, "AW"),
           konto("5010", "A", "Wareneinkauf 10 %", "2510", 10, 1235, "B1"),
           konto("5020", "a", "Einkauf ohne Satz", "VST", {}, 0, "E1"),
           konto("5100*E20", "A", "IG Erwerb 20 %", "", 0, 10000, "AW"),
           konto("5110*E10", "A", "IG Erwerb 10 %", "250", 10, 5000, "AW"),
           konto("6*E10*E20", "U", "Doppelt markiert", "", {}, 0, ""),
           konto("7000", "U", "Sonstiges 20", "", 20, 0, "K1"),
           konto("7010", "U", "Sonstiges 20 K2", "", 20, 0, "K2"),
           konto("7020", "U", "Ohne Gruppe", "", 10, 0, ""),
           konto("7030", "U", "Kurze Gruppe", "", 10, 0, "X"),
           konto("7040", "X", "Fremdes Steuerkonto", "2520", 0, -123450, "XX"),
       })
    b.kontenplan().einfuegen(k);
  // Booking 2 has 12000 on the debit side against 10000 plus 2000 of VAT on the credit side. The
  // "~" line comes before booking 4, so the scan ends there although the ledger holds booking 4.
  journalzeile(b, "#", "2800", "4000", 10000, 10000, 0, 0, *Datum::aus(2026, 1, 5));
  journalzeile(b, "=", "2800", "4000", 12000, 10000, 0, 2000, *Datum::aus(2026, 1, 6));
  journalzeile(b, "~", "2800", "4000", 0, 0, 0, 0, *Datum::aus(2026, 1, 7));
  journalzeile(b, "=", "5000", "2800", 5000, 5000, 0, 0, *Datum::aus(2025, 12, 31));
  // The ledger repeats bookings 1, 2 and 4 on both sides. The 12000 debit of booking 2 on 2800 is
  // met by 10000 on 4000 and 2000 on 3500.
  hauptbuchzeile(b, "2800", 1, 10000, {}, "4000", "", {}, "", {});
  hauptbuchzeile(b, "4000", 1, {}, 10000, "2800", "", {}, "", {});
  hauptbuchzeile(b, "2800", 2, 12000, {}, "4000", "", {}, "", {});
  hauptbuchzeile(b, "4000", 2, {}, 10000, "2800", "", {}, "", {});
  hauptbuchzeile(b, "3500", 2, {}, 2000, "2800", "", {}, "", {});
  hauptbuchzeile(b, "5000", 4, 5000, {}, "2800", "", {}, "", {});
  hauptbuchzeile(b, "2800", 4, {}, 5000, "5000", "", {}, "", {});
}

// The menu's data check with the booking window open: its line is posted first only when the
// journal window stands on a line of another state, and the check then sees the posted line.
TEST_F(BuchenTest, DatenpruefungBuchtDieOffeneZeileNurWennDasJournalfensterAndersSteht) {
  // The line is only entered in the booking mask and not posted. Position stays 1 until the
  // callback posts it.
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("120"), .Datum = tag("05.01.2026")});
  // The order names the books' directory, the VAT accounts read from the settings, and the fixed
  // date.
  const Pruefauftrag auftrag{dir.pfad(), ustKonten(*ini), kHeute};
  int gebucht = 0;
  // Each OffeneZeile carries the mask line's state, the state the journal window stands on (none
  // means no window), and a callback. The callback counts the call, moves the focus to JournalPlus
  // and posts.
  const auto offen = [&](std::optional<std::string> okImJournal) {
    return OffeneZeile{m->zeile().Ok, std::move(okImJournal), [&] {
                         ++gebucht;
                         m->setzeFokus(Steuerelement::JournalPlus);
                         ASSERT_TRUE(m->JournalPlusClick()) << meldung();
                       }};
  };
  const fs::path datei = dir.pfad() / kPruefungDatei;

  // Neither call posts: first there is no window, then the window stands on the same state as the
  // mask line.
  datenpruefung(*buecher, auftrag, r, offen(std::nullopt));  // no journal window
  datenpruefung(*buecher, auftrag, r, offen(m->zeile().Ok));  // it stands on a line of this state
  EXPECT_EQ(gebucht, 0);
  EXPECT_EQ(m->position(), 1);
  const std::string ohneZeile = leseDatei(datei);

  // With the window on the posted state, the open line is posted first. The position moves to 2
  // and the report changes.
  datenpruefung(*buecher, auftrag, r, offen(std::string(kOkGebucht)));
  EXPECT_EQ(gebucht, 1);
  EXPECT_EQ(m->position(), 2);
  const std::string mitZeile = leseDatei(datei);
  EXPECT_NE(mitZeile, ohneZeile);
  // A run with no open line writes the same report, which shows that the earlier run already
  // checked the posted line.
  datenpruefung(*buecher, auftrag, r);
  EXPECT_EQ(leseDatei(datei), mitZeile);  // the check ran on the posted line
}

TEST(Datenpruefung, BerichtMitAllenBefundenUndBeidenMeldungen) {
  TempVerzeichnis tmp;
  // The folder name holds an umlaut and a space, so the path in the closing message and in the
  // report must carry them unchanged.
  const fs::path dir = tmp.pfad() / "LX2026 Müller";
  fs::create_directories(dir);
  legeFehlerbuecherAn(dir);
  Buecher b(dir, "tomek");
  SkriptRueckfrage r;
  // Both flags are set. The consistency message comes first, then the closing message with the
  // report path.
  const Pruefergebnis e = datenpruefung(b, {dir, ustKonten(IniDatei(dir)), kHeute}, r);
  EXPECT_TRUE(e.journalFehler);
  EXPECT_TRUE(e.abschlussFehler);
  EXPECT_EQ(r.texte(Art::Meldung),
            (std::vector<std::string>{"FEHLER: SOLL/HABEN ungleich oder JOURNAL ungleich KONTO !!",
                                      "!! FEHLER !! Ergebnis siehe: " + dir.string() + "/prüfung.txt"}));
  // The directory and the date are filled into the expected text, because the report names both.
  EXPECT_EQ(leseDatei(dir / "prüfung.txt"), erwartet("pruefung_fehler.txt", dir.string(), "14.12.2026"));
}

// Which finding raises which message; the report has its balance line exactly when the journal
// agrees with the ledger.
TEST(Datenpruefung, MeldungenJeBefund) {
  // Each case turns on one fault. The ledger lacks the 2800 side, or the revenue account names
  // "3599", which is outside the VAT list {"3500"}, or the bank keeps a balance of 1 cent.
  struct Fall {
    const char* name;
    bool journalUngleich, ustKontoFremd, saldoNichtNull;
    std::vector<std::string> meldungen;
  };
  // The report path differs per run. A closing message is checked in full against this run's path
  // and then cut back to this prefix, so the cases can be compared.
  const std::string abschluss = "!! FEHLER !! Ergebnis siehe: ";
  const Fall faelle[] = {
      {"fehlerfrei", false, false, false, {}},
      {"journal", true, false, false, {std::string(kKonsistenzFehler)}},
      {"ustkonto", false, true, false, {abschluss}},
      {"saldo", false, false, true, {abschluss}},
      {"alles", true, true, true, {std::string(kKonsistenzFehler), abschluss}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TempVerzeichnis dir;
    Buecher::legeAn(dir, "tomek");
    {
      Buecher b(dir, "tomek");
      b.kontenplan().einfuegen(konto("2800", "B", "Bank", "", {}, f.saldoNichtNull ? 1 : 0, ""));
      b.kontenplan().einfuegen(konto("4000", "E", "Erlöse", f.ustKontoFremd ? "3599" : "3500", 20, 0, "E2"));
      journalzeile(b, "=", "2800", "4000", 100, 100, 0, 0, *Datum::aus(2026, 1, 1));
      // Leaving out the 2800 ledger line is the only change that makes journal and ledger
      // disagree.
      if (!f.journalUngleich) hauptbuchzeile(b, "2800", 1, 100, {}, "4000", "", {}, "", {});
      hauptbuchzeile(b, "4000", 1, {}, 100, "2800", "", {}, "", {});
    }
    Buecher b(dir, "tomek");
    SkriptRueckfrage r;
    const Pruefergebnis e = datenpruefung(b, {dir.pfad(), {"3500"}, kHeute}, r);
    std::vector<std::string> meldungen = r.texte(Art::Meldung);
    for (std::string& m : meldungen)
      if (m.rfind(abschluss, 0) == 0) {
        EXPECT_EQ(m, abschluss + (dir.pfad() / "prüfung.txt").string());
        m = abschluss;
      }
    EXPECT_EQ(meldungen, f.meldungen);
    // fehler() is true exactly when some message was shown. A foreign tax account or a balance of
    // 1 cent is enough.
    EXPECT_EQ(e.fehler(), !f.meldungen.empty());
    // The report is written in Windows-1252 and decoded before the search. Its balance line
    // appears only when the journal agrees.
    const std::string bericht = ausCp1252(leseDatei(dir.pfad() / "prüfung.txt"));
    EXPECT_EQ(bericht.find("Journalprüfung:\r\n  Saldengleichheit im JOURNAL\r\n") != std::string::npos,
              !f.journalUngleich);
  }
}

TEST(Datenpruefung, LeereBuecherSindAusgeglichen) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  Buecher b(dir, "tomek");
  SkriptRueckfrage r;
  std::vector<std::string> zeilen;
  // pruefungsZeilen hands each report line to the callback instead of writing a file. Empty books
  // give 19 lines, no error and nothing in the log.
  EXPECT_FALSE(pruefungsZeilen(b, {dir.pfad(), {}, kHeute}, r, [&](std::string_view z) {
                 zeilen.emplace_back(z);
               }).fehler());
  EXPECT_TRUE(r.protokoll.empty());
  ASSERT_EQ(zeilen.size(), 19u);
  EXPECT_EQ(zeilen[3], "  Saldengleichheit im JOURNAL");
  EXPECT_EQ(zeilen[13], "  u10=0,00 (0,00) u20=0,00 (0,00)  v10=0,00 (0,00)  v20=0,00 (0,00)");
  EXPECT_EQ(zeilen[14], "Summe Vorsteuer (10+20): 0   (0)");
  EXPECT_EQ(zeilen[15], "Summe Saldo (muss 0 sein!): 0");
  EXPECT_EQ(zeilen[17], "Änderungsprotokoll:");
  // On fresh books the change log part reads as in order with one entry.
  EXPECT_EQ(zeilen[18], "  in Ordnung (1 Eintrag)");
}

// The group check read the group code byte by byte: "Ü1X0" has "\xc3" first and "\x9c" second,
// so an account at 10 % was reported although its second character is the 1 of 10.
TEST(Datenpruefung, GruppeMitUmlautWirdZeichenweiseGelesen) {
  TempVerzeichnis dir;
  Buecher::legeAn(dir, "tomek");
  Buecher b(dir, "tomek");
  // Each group code starts with a two-byte letter, and the second character is compared with the
  // rate. 7100 at 10 % with "Ü1X0" passes and 7130 at 20 % with "Ö2" passes. 7110 at 20 % with a 1
  // is reported, and so is the one-letter "Ä".
  for (const Konto& k : {konto("7100", "U", "Passt", "", 10, 0, "Ü1X0"), konto("7110", "U", "Falscher Satz", "", 20, 0, "Ö1X0"),
                         konto("7120", "U", "Zu kurz", "", 10, 0, "Ä"), konto("7130", "U", "Passt auch", "", 20, 0, "Ö2")})
    b.kontenplan().einfuegen(k);
  SkriptRueckfrage r;
  std::vector<std::string> hinweise;
  pruefungsZeilen(b, {dir.pfad(), {}, kHeute}, r, [&](std::string_view z) {
    // Only lines starting with "AE: " are kept, so the other report lines do not enter the
    // comparison.
    if (z.rfind("AE: ", 0) == 0) hinweise.emplace_back(z);
  });
  EXPECT_EQ(hinweise, (std::vector<std::string>{"AE: 7110  Falscher Satz", "AE: 7120  Zu kurz"}));
}

TEST(Datenpruefung, SchlichteZahl) {
  struct Fall {
    long long wert;
    int stellen;
    const char* text;
  };
  // The value is an integer scaled by 10 to the power of the given places, with trailing zeros and
  // the comma dropped. For example, 125000 at 4 places is 12,5 and 5 at 4 places is 0,0005. In
  // both large cases the result keeps at most 15 significant digits: 9999999999999,9999 rounds up
  // to 10000000000000.
  const Fall faelle[] = {
      {12000000, 4, "1200"},     {125000, 4, "12,5"},         {-12345000, 4, "-1234,5"},
      {0, 4, "0"},               {5, 4, "0,0005"},            {-1, 5, "-0,00001"},
      {20623500, 5, "206,235"},  {123456789012345678LL, 4, "12345678901234,6"},
      {99999999999999999LL, 4, "10000000000000"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(schlichteZahl(f.wert, f.stellen), f.text) << f.wert;
}

TEST(Datenpruefung, DateiDieNichtErsetztWerdenKannMeldetNichts) {
  TempVerzeichnis dir;
  legeFehlerbuecherAn(dir);
  // A non-empty directory stands where the report goes, so writing it must fail with Fehler. The
  // directory stays untouched.
  fs::create_directories(dir.pfad() / "prüfung.txt" / "belegt");
  Buecher b(dir, "tomek");
  SkriptRueckfrage r;
  r.protokoll.clear();
  EXPECT_THROW(datenpruefung(b, {dir.pfad(), {"2500", "2510", "3500", "3510", "Vst"}, kHeute}, r), Fehler);
  EXPECT_TRUE(fs::is_directory(dir.pfad() / "prüfung.txt" / "belegt"));
}

}  // namespace
}  // namespace lx

namespace lxcli {
namespace {
namespace fs = std::filesystem;
using test::lxcli;

TEST(LxcliPruefen, MusterbuecherMitBuchungenSindFehlerfrei) {
  lx::test::TempVerzeichnis dir;
  // The sample books get three postings from a script read on standard input.
  ASSERT_EQ(lxcli(dir, {"anlegen", "--muster"}).status, 0);
  const test::Ergebnis buchen =
      lxcli(dir, {"skript", "-"},
            "zeile --SollKnt 2800 --HabenKnt 4000 --SollBetrag 1200 --Datum 10.01.2026\ndn\n"
            "zeile --SollKnt 7200 --HabenKnt 2800 --HabenBetrag 360 --Datum 20.01.2026\ndn\n"
            "zeile --SollKnt 5010 --HabenKnt 2800 --HabenBetrag 110 --Datum 25.01.2026\ndn\n");
  ASSERT_EQ(buchen.status, 0) << buchen.aus << buchen.fehler;
  // This journal snapshot is compared after the check, to show that the check posted nothing.
  const std::string journal = lxcli(dir, {"zeige", "journal"}).aus;

  const test::Ergebnis e = lxcli(dir, {"pruefen"});
  EXPECT_EQ(e.status, 0) << e.fehler;
  // A clean check exits with 0 and prints nothing. The report still names today's date, because
  // lxcli uses the real date.
  EXPECT_EQ(e.aus, "");
  EXPECT_EQ(lx::leseDatei(dir.pfad() / "prüfung.txt"),
            lx::test::erwartet("pruefung_muster.txt", dir.pfad().string(), lx::formatiere(lx::Datum::heute())));
  EXPECT_EQ(lxcli(dir, {"zeige", "journal"}).aus, journal);  // nothing posted
  // An extra argument is rejected with status 2.
  EXPECT_EQ(lxcli(dir, {"pruefen", "x"}).status, 2);
}

TEST(LxcliPruefen, FehlerGebenStatus1UndJedeMeldungEineZeile) {
  lx::test::TempVerzeichnis dir;
  lx::legeFehlerbuecherAn(dir);
  const test::Ergebnis e = lxcli(dir, {"pruefen"});
  // Findings give status 1, and each message is printed on its own line of standard output.
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.aus, "FEHLER: SOLL/HABEN ungleich oder JOURNAL ungleich KONTO !!\n"
                   "!! FEHLER !! Ergebnis siehe: " + (dir.pfad() / "prüfung.txt").string() + "\n");
  EXPECT_EQ(lx::leseDatei(dir.pfad() / "prüfung.txt"),
            lx::test::erwartet("pruefung_fehler.txt", dir.pfad().string(), lx::formatiere(lx::Datum::heute())));
}

}  // namespace
}  // namespace lxcli
