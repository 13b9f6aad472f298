// The tools of the booking window: templates, documents, booking text, amounts, euro
// conversion, swap and account search.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "booking/belege.h"
#include "booking/buchen_hilfen.h"
#include "booking/vorlagen.h"
#include "booking/werkzeuge.h"
#include "data/dateien.h"
#include "data/kontenplan.h"

namespace lx::test {
namespace {

namespace fs = std::filesystem;

void schreibe(const fs::path& p, const std::string& inhalt) {
  std::ofstream(p, std::ios::binary) << inhalt;
}

// --- templates ---

TEST(Vorlagen, BleibenSortiertLehnenDoppelteOhneFallAbUndWerdenAlsWindowsTextGeschrieben) {
  TempVerzeichnis dir;
  schreibe(dir.pfad() / "vorlagen.txt", "Zinsen\r\nMiete\r\n\xC4rztekammer\r\n");  // Windows-1252 Ä
  std::vector<std::string> v = ladeVorlagen(dir);
  EXPECT_EQ(v, (std::vector<std::string>{"Ärztekammer", "Miete", "Zinsen"}));

  EXPECT_FALSE(nimmVorlageAuf(v, "MIETE"));
  EXPECT_TRUE(nimmVorlageAuf(v, "büromaterial"));
  EXPECT_TRUE(nimmVorlageAuf(v, "Arzt"));
  EXPECT_EQ(v, (std::vector<std::string>{"Arzt", "Ärztekammer", "büromaterial", "Miete", "Zinsen"}));

  schreibeVorlagen(dir, v);
  EXPECT_EQ(leseDatei(dir.pfad() / "vorlagen.txt"), "Arzt\r\n\xC4rztekammer\r\nb\xFCromaterial\r\nMiete\r\nZinsen\r\n");

  EXPECT_EQ(findeVorlage(v, "miete"), 3);
  EXPECT_TRUE(entferneVorlage(v, 3));
  EXPECT_FALSE(entferneVorlage(v, 4));
  EXPECT_FALSE(entferneVorlage(v, -1));
  EXPECT_EQ(findeVorlage(v, "Miete"), -1);
}

// A text with a line break became two templates in the file; blank and overlong texts were kept.
TEST(Vorlagen, NurEineZeileBuchungstextWirdVorlage) {
  std::vector<std::string> v = {"Miete"};
  for (const std::string& falsch : {std::string(), std::string("   "), std::string("Miete\r\nStrom"),
                                    std::string("Strom\n"), std::string("Strom\tGas"), std::string(51, 'x'),
                                    std::string(50, 'x') + "ä"}) {
    SCOPED_TRACE(falsch);
    EXPECT_THROW(nimmVorlageAuf(v, falsch), Fehler);
  }
  EXPECT_EQ(v, std::vector<std::string>{"Miete"});
  EXPECT_TRUE(nimmVorlageAuf(v, std::string(49, 'x') + "ä"));  // 50 characters, 51 bytes
  EXPECT_TRUE(nimmVorlageAuf(v, " Strom"));
}

TEST(Vorlagen, FehlendeDateiGibtLeereListeUndDerDateinameWirdOhneFallGefunden) {
  TempVerzeichnis dir;
  EXPECT_TRUE(ladeVorlagen(dir).empty());
  schreibe(dir.pfad() / "Vorlagen.TXT", "B\r\nA\r\n");
  EXPECT_EQ(ladeVorlagen(dir), (std::vector<std::string>{"A", "B"}));
  schreibeVorlagen(dir, {"C"});
  EXPECT_EQ(leseDatei(dir.pfad() / "Vorlagen.TXT"), "C\r\n");
  EXPECT_FALSE(fs::exists(dir.pfad() / "vorlagen.txt") && fs::exists(dir.pfad() / "Vorlagen.TXT") &&
               !fs::equivalent(dir.pfad() / "vorlagen.txt", dir.pfad() / "Vorlagen.TXT"));
}

// The buttons: the file first, the run's list after it, nothing written for a text that is
// (saving) or is not (deleting) in the list, the focus back in the booking text.
TEST_F(BuchenTest, VorlagenknoepfeSchreibenDieDateiUndDannDieListe) {
  const fs::path datei = dir.pfad() / "vorlagen.txt";
  using V = Buchen::Vorlage;
  const struct {
    bool speichern;
    const char* text;
    V erwartet;
    std::vector<std::string> danach;
  } schritte[] = {
      {true, "Miete", V::Gespeichert, {"Miete"}},
      {true, "Arzt", V::Gespeichert, {"Arzt", "Miete"}},
      {true, "MIETE", V::GibtEsSchon, {"Arzt", "Miete"}},
      {false, "Strom", V::GibtEsNicht, {"Arzt", "Miete"}},
      {false, "miete", V::Geloescht, {"Arzt"}},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.text);
    // A link to the file as it stands: a file written anew is another file than the link's.
    const fs::path zeuge = dir.pfad() / "zeuge";
    fs::remove(zeuge);
    if (fs::exists(datei)) fs::create_hard_link(datei, zeuge);
    nachbarn.fokusse.clear();
    EXPECT_EQ(s.speichern ? m->B_StoVorlageClick(s.text) : m->B_delVorlageClick(s.text), s.erwartet);
    EXPECT_EQ(m->werte().vorlagen, s.danach);
    EXPECT_EQ(ladeVorlagen(dir), s.danach);
    const bool unberuehrt = s.erwartet == V::GibtEsSchon || s.erwartet == V::GibtEsNicht;
    if (fs::exists(zeuge)) EXPECT_EQ(fs::equivalent(datei, zeuge), unberuehrt);
    EXPECT_EQ(nachbarn.fokusse, std::vector<Steuerelement>{Steuerelement::Buchtext});
  }
}

// The window put a template into its list before writing the file: when "vorlagen.txt" could not
// be written, the list offered a template that the next start had lost, and a deleted one stayed
// in the file while the list had dropped it.
TEST_F(BuchenTest, VorlageDieNichtGeschriebenWerdenKannBleibtAusDerListe) {
  ASSERT_EQ(m->B_StoVorlageClick("Miete"), Buchen::Vorlage::Gespeichert);
  const fs::path datei = dir.pfad() / "vorlagen.txt";
  fs::remove(datei);
  fs::create_directory(datei);  // no file can take its place, also for root
  EXPECT_THROW(m->B_StoVorlageClick("Strom"), Fehler);
  EXPECT_EQ(m->werte().vorlagen, std::vector<std::string>{"Miete"});
  EXPECT_THROW(m->B_delVorlageClick("Miete"), Fehler);
  EXPECT_EQ(m->werte().vorlagen, std::vector<std::string>{"Miete"});
  // A text that can be no template changes nothing either.
  fs::remove(datei);
  EXPECT_THROW(m->B_StoVorlageClick("Miete\nStrom"), Fehler);
  EXPECT_EQ(m->werte().vorlagen, std::vector<std::string>{"Miete"});
  EXPECT_FALSE(fs::exists(datei));
}

// --- documents ---

class BelegeTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(ordner); }
  TempVerzeichnis dir;
  fs::path ordner = dir.pfad() / "belege";
};

TEST_F(BelegeTest, OhneEndungWerdenDieVorhandenenDateienInDerFestenReihenfolgeVersucht) {
  for (const char* n : {"4711.pdf", "4711.jpg", "4711.txt", "4712.doc"}) schreibe(ordner / n, "x");
  const Belegsuche s = sucheBeleg(dir, "4711");
  EXPECT_FALSE(s.leer);
  EXPECT_FALSE(s.mitEndung);
  ASSERT_EQ(s.kandidaten.size(), 3u);
  EXPECT_EQ(s.kandidaten[0].filename(), "4711.jpg");
  EXPECT_EQ(s.kandidaten[1].filename(), "4711.pdf");
  EXPECT_EQ(s.kandidaten[2].filename(), "4711.txt");
  EXPECT_EQ(s.fehlmeldung, belegNichtGeoeffnet(ordner / "4711.jpg"));
}

// A receipt "12.pdf" that did not open was reported as a missing ".../belege/12.txt": the
// message named the last extension tried and not the helper program that was missing.
class Suchpfad {
 public:
  explicit Suchpfad(const fs::path& ordner) : alt_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", ordner.c_str(), 1);
  }
  ~Suchpfad() { ::setenv("PATH", alt_.c_str(), 1); }

 private:
  std::string alt_;
};

TEST_F(BelegeTest, JedeEndungWirdGefundenUndDasFehlendeHilfsprogrammGenannt) {
  for (const char* n : {"12.tiff", "12.png", "12.pdf", "123.pdf", "12"}) schreibe(ordner / n, "x");
  const Belegsuche s = sucheBeleg(dir, "12");
  std::vector<std::string> namen;
  for (const auto& k : s.kandidaten) namen.push_back(k.filename().string());
  EXPECT_EQ(namen, (std::vector<std::string>{"12.pdf", "12.png", "12.tiff"}));

  TempVerzeichnis programme;
  const std::string wo = "Der Beleg \"" + (ordner / "12.pdf").string() + "\" ist vorhanden, lässt sich aber nicht öffnen: ";
  {
    Suchpfad p(programme.pfad());
    EXPECT_EQ(sucheBeleg(dir, "12").fehlmeldung,
              wo + "das Hilfsprogramm \"xdg-open\" fehlt (Paket \"xdg-utils\" installieren).");
    EXPECT_EQ(sucheBeleg(dir, "12.pdf").fehlmeldung,
              wo + "das Hilfsprogramm \"xdg-open\" fehlt (Paket \"xdg-utils\" installieren).");
    schreibe(programme.pfad() / "xdg-open", "#!/bin/sh\n");
    fs::permissions(programme.pfad() / "xdg-open", fs::perms::owner_all);
    EXPECT_EQ(sucheBeleg(dir, "12").fehlmeldung,
              wo + "vermutlich ist kein Anwendungsprogramm für diese Dateiart eingerichtet.");
  }
  EXPECT_EQ(sucheBeleg(dir, "13").fehlmeldung,
            "Beleg \"" + (ordner / "13").string() +
                "\" mit keiner Dateierweiterung vorhanden (vorzugsweise PDF, JPG, SXW, SXC, DOC, ODT, XLS, TXT)");
}

TEST_F(BelegeTest, LeereFehlendeUndMitEndungGenannteBelege) {
  schreibe(ordner / "rechnung.odt", "x");
  EXPECT_TRUE(sucheBeleg(dir, "").leer);
  EXPECT_TRUE(sucheBeleg(dir, "9999").kandidaten.empty());
  EXPECT_FALSE(sucheBeleg(dir, "9999").fehlmeldung.empty());
  const Belegsuche mit = sucheBeleg(dir, "rechnung.odt");
  EXPECT_TRUE(mit.mitEndung);
  ASSERT_EQ(mit.kandidaten.size(), 1u);
  EXPECT_TRUE(sucheBeleg(dir, "fehlt.pdf").kandidaten.empty());
  EXPECT_TRUE(sucheBeleg(dir, "fehlt.pdf").fehlmeldung.empty());
}

TEST_F(BelegeTest, VerweiseAusDemOrdnerHinausWerdenNieGeoeffnet) {
  schreibe(dir.pfad() / "x.txt", "geheim");
  schreibe(dir.pfad() / "Talpo.Ini", "x");
  fs::create_directories(ordner / "sub");
  schreibe(ordner / "sub" / "a.txt", "x");
  fs::create_symlink(dir.pfad() / "x.txt", ordner / "link.txt");
  for (const char* r : {"../x", "../x.txt", "..", "../Talpo.Ini", "sub/a", "sub/a.txt", "..\\x", "/etc/passwd", "link"}) {
    SCOPED_TRACE(r);
    const Belegsuche s = sucheBeleg(dir, r);
    EXPECT_TRUE(s.kandidaten.empty());
    EXPECT_FALSE(s.fehlmeldung.empty());
  }
}

TEST(Belegnummer, AusDemDateinamenOhneEndung) {
  const std::pair<const char*, const char*> faelle[] = {
      {"4711.pdf", "4711"}, {"4711", "4711"}, {"R12.jpg", "R12"}, {"a.txt.pdf", "a"},
      {"4711.PDF", "4711.PDF"},  // the extension with regard to case
      {"b.odt", "b.odt"},        // not among the extensions cut off
  };
  for (const auto& [name, beleg] : faelle) EXPECT_EQ(belegAusDateiname(name), beleg) << name;
}

// --- amounts ---

TEST(AbgelegterBetrag, OhneTausenderpunktePositivSonstUnveraendert) {
  const std::pair<const char*, const char*> faelle[] = {
      {"1.234,56", "1234,56"}, {"-12,50", "12,5"}, {"1.234.567", "1234567"}, {"0,00", "0"},
      {"abc", "abc"},          {"", ""},           {"12,3x", "12,3x"},
  };
  for (const auto& [text, erwartet] : faelle) EXPECT_EQ(abgelegterBetrag(text), erwartet) << text;
}

TEST(Buchtext, FarbeUndTeilNachDemDoppelpunkt) {
  EXPECT_EQ(buchtextFarbe(std::string(45, 'x')), Farbe::Aqua);
  EXPECT_EQ(buchtextFarbe(std::string(44, 'x') + "ü"), Farbe::Aqua);  // characters, not bytes
  EXPECT_EQ(buchtextFarbe(std::string(46, 'x')), Farbe::Gelb);
  EXPECT_EQ(nachDemDoppelpunkt("Erlöse: Inland: 20 %"), " Inland: 20 %");
  EXPECT_EQ(nachDemDoppelpunkt("Miete"), "Miete");
}

class WerkzeugeTest : public BuchenTest {
 protected:
  void benenne(const char* knr, const char* name) {
    Konto k = konto(knr);
    k.Name = name;
    buecher->kontenplan().aendern(knr, k);
  }
};

TEST_F(WerkzeugeTest, EuroUmrechnungBeginntBeimZweitenMalVomAltenBetragUndNotiertEinmal) {
  gibEin(*m, {.SollKnt = "1100", .HabenKnt = "1200", .HabenBetrag = eur("100,00"), .Buchtext = "Überweisung"});
  euroUmrechnung(*m, true, "13,7603");
  EXPECT_EQ(wert(m->zeile().HabenBetrag), eur("1376,03"));
  EXPECT_EQ(wert(m->zeile().SollBetrag), eur("1376,03"));  // the exit of HabenBetrag ran
  euroUmrechnung(*m, true, "13,7603");
  EXPECT_EQ(wert(m->zeile().HabenBetrag), eur("1376,03"));
  EXPECT_EQ(m->zeile().Buchtext, "[100,00] Überweisung");
  EXPECT_EQ(m->werte().euroAlt, eur("100,00"));

  Button1Click(*m);
  EXPECT_EQ(wert(m->zeile().HabenBetrag), eur("100,00"));
  EXPECT_EQ(m->zeile().Buchtext, "[100,00] Überweisung");

  // Entering an amount field forgets the conversion: "=" then does nothing.
  m->SollBetragEnter();
  m->zeile().HabenBetrag = eur("5,00");
  Button1Click(*m);
  EXPECT_EQ(wert(m->zeile().HabenBetrag), eur("5,00"));
}

TEST_F(WerkzeugeTest, EuroDurchNotiertBeideBetraegeWennSieVerschiedenSind) {
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("120,00")});
  ASSERT_EQ(wert(m->zeile().SollBetrag), eur("100,00"));
  euroUmrechnung(*m, false, "13,7603");
  EXPECT_EQ(m->zeile().Buchtext, "[100,00ös120,00]");  // no blank kept behind the note
  EXPECT_EQ(wert(m->zeile().HabenBetrag), eur("8,72"));  // 8,7207 kept with two decimals
}

TEST_F(WerkzeugeTest, UngueltigerKursAendertNichts) {
  gibEin(*m, {.SollKnt = "1100", .HabenKnt = "1200", .HabenBetrag = eur("100,00"), .Buchtext = "T"});
  const JournalZeile vorher = m->zeile();
  EXPECT_THROW(euroUmrechnung(*m, true, "abc"), Fehler);
  EXPECT_THROW(euroUmrechnung(*m, false, "0"), Fehler);
  EXPECT_THROW(euroUmrechnung(*m, true, ""), Fehler);
  // A rate of 0 or below turned the amount into nothing or into a negative one.
  EXPECT_THROW(euroUmrechnung(*m, true, "-2"), Fehler);
  EXPECT_THROW(euroUmrechnung(*m, false, "-13,7603"), Fehler);
  EXPECT_THROW(euroUmrechnung(*m, true, "0"), Fehler);
  EXPECT_EQ(m->zeile(), vorher);
  EXPECT_TRUE(m->werte().euroAlt.istNull());
}

// "euro mal" on a huge amount gave a wrapped, wrong product.
TEST_F(WerkzeugeTest, UmrechnungUeberDenGroesstenBetragAendertNichts) {
  for (const char* betrag : {"99.999.999.999.999,99", "1.000.000.000.000"}) {
    SCOPED_TRACE(betrag);
    gibEin(*m, {.SollKnt = "1100", .HabenKnt = "1200", .HabenBetrag = eur(betrag), .Buchtext = "T"});
    const JournalZeile vorher = m->zeile();
    EXPECT_THROW(euroUmrechnung(*m, true, "13,7603"), Fehler);
    EXPECT_EQ(m->zeile(), vorher);
    EXPECT_TRUE(m->werte().euroAlt.istNull());
  }
}

// A rate with more than four decimals was rounded before the product: 1.000 x 0,0726728 gave
// 72,70 and 10.000 x 1,23456 gave 12.346,00.
TEST_F(WerkzeugeTest, KursMitVielenStellenWirdErstImProduktGerundet) {
  struct Fall {
    const char* betrag;
    bool mal;
    const char* kurs;
    const char* ergebnis;
  };
  for (const Fall& f : {Fall{"1.000,00", true, "0,0726728", "72,67"}, Fall{"10.000,00", true, "1,23456", "12.345,60"},
                        Fall{"100,00", true, "13,760300", "1.376,03"}, Fall{"100,00", false, "0,0000001", "1.000.000.000,00"},
                        Fall{"72,67", false, "0,0726728", "999,96"}}) {
    SCOPED_TRACE(std::string(f.betrag) + (f.mal ? " * " : " / ") + f.kurs);
    m->SollBetragEnter();  // a new amount: no conversion before
    gibEin(*m, {.SollKnt = "1100", .HabenKnt = "1200", .HabenBetrag = eur(f.betrag), .Buchtext = "T"});
    euroUmrechnung(*m, f.mal, f.kurs);
    EXPECT_EQ(wert(m->zeile().HabenBetrag), eur(f.ergebnis));
  }
  // The rate keeps its decimals, yet a rate too fine to hold is refused rather than cut.
  m->SollBetragEnter();
  gibEin(*m, {.SollKnt = "1100", .HabenKnt = "1200", .HabenBetrag = eur("1,00"), .Buchtext = "T"});
  EXPECT_THROW(euroUmrechnung(*m, true, "0,0000000000000000001"), Fehler);
  EXPECT_THROW(euroUmrechnung(*m, false, "0,0000000000000000000"), Fehler);
  EXPECT_EQ(wert(m->zeile().HabenBetrag), eur("1,00"));
}

TEST_F(WerkzeugeTest, BuchtextBeimBetretenLeerOderAusDemKontonamen) {
  // Fresh line: one account on both sides.
  m->zeile().Buchtext = "alt";
  EXPECT_TRUE(BuchtextEnter(*m, buecher->kontenplan(), true));
  EXPECT_EQ(m->zeile().Buchtext, "");

  benenne("4000", "Erlöse: Inland 20 %");
  gibEin(*m, {.SollKnt = "1100", .HabenKnt = "4000"});
  EXPECT_TRUE(BuchtextEnter(*m, buecher->kontenplan(), false));
  EXPECT_EQ(m->zeile().Buchtext, "");
  EXPECT_TRUE(BuchtextEnter(*m, buecher->kontenplan(), true));
  EXPECT_EQ(m->zeile().Buchtext, " Inland 20 %");
  // A text the user wrote stays as it is.
  m->zeile().Buchtext = "Miete: Mai";
  EXPECT_TRUE(BuchtextEnter(*m, buecher->kontenplan(), true));
  EXPECT_EQ(m->zeile().Buchtext, "Miete: Mai");

  // An expense paid by bank: the SOLL account's name.
  m->zeile().Buchtext.clear();
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100"});
  EXPECT_TRUE(BuchtextEnter(*m, buecher->kontenplan(), true));
  EXPECT_EQ(m->zeile().Buchtext, "Konto 7200");

  kontonameAlsBuchtext(*m, buecher->kontenplan(), true);
  EXPECT_EQ(m->zeile().Buchtext, "Konto 1100");

  m->zeile().HabenKnt = "FEHLT";
  nachbarn.fokusse.clear();
  EXPECT_FALSE(BuchtextEnter(*m, buecher->kontenplan(), true));
  EXPECT_EQ(m->zeile().Buchtext, "");
  EXPECT_EQ(nachbarn.fokusse, std::vector<Steuerelement>{Steuerelement::SollKnt});
}

TEST_F(WerkzeugeTest, TauschMachtAusDerAusgabeEineGutschrift) {
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("120,00")});
  m->setzeFokus(Steuerelement::Datum);
  KontoWechselClick(*m);
  EXPECT_EQ(m->zeile().SollKnt, "1100");
  EXPECT_EQ(m->zeile().HabenKnt, "7200");
  EXPECT_EQ(wert(m->zeile().SollBetrag), eur("120,00"));
  EXPECT_EQ(meldung(), "W: GUTSCHRIFT auf AUSGABE (=EINNAHME)");
}

TEST_F(WerkzeugeTest, TauschInEinemBetragsfeldLaesstDieAusgaengeLaufen) {
  gibEin(*m, {.SollKnt = "7200", .HabenKnt = "1100", .HabenBetrag = eur("120,00")});
  // From HabenBetrag: the HABEN amount (now 100,00 net) runs its exit and the focus goes to SollBetrag.
  m->setzeFokus(Steuerelement::HabenBetrag);
  nachbarn.fokusse.clear();
  KontoWechselClick(*m);
  EXPECT_EQ(nachbarn.fokusse, std::vector<Steuerelement>{Steuerelement::SollBetrag});
  EXPECT_EQ(wert(m->zeile().HabenBetrag), eur("100,00"));
  EXPECT_EQ(wert(m->zeile().SollBetrag), eur("120,00"));
  // From SollBetrag: both exits run and the focus ends in SollBetrag again.
  nachbarn.fokusse.clear();
  KontoWechselClick(*m);
  EXPECT_EQ(nachbarn.fokusse, (std::vector<Steuerelement>{Steuerelement::HabenBetrag, Steuerelement::SollBetrag}));
  EXPECT_EQ(m->zeile().SollKnt, "7200");
  EXPECT_EQ(wert(m->zeile().SollBetrag), eur("100,00"));
  EXPECT_EQ(wert(m->zeile().HabenBetrag), eur("120,00"));
}

TEST_F(WerkzeugeTest, BetragAusDemHauptbuchMitSeinemText) {
  KontenZeile h;
  h.SollBetrag = eur("0,00");
  h.HabenBetrag = eur("45,10");
  h.Buchtext = "Porto";
  BetragPlusClick(*m, h);
  EXPECT_EQ(m->zeile().HabenBetrag, eur("45,10"));
  EXPECT_EQ(m->zeile().Buchtext, "Porto");
  EXPECT_EQ(nachbarn.fokusse.back(), Steuerelement::HabenBetrag);
  h.SollBetrag = eur("7,00");
  BetragPlusClick(*m, h);
  EXPECT_EQ(m->zeile().SollBetrag, eur("7,00"));
  EXPECT_EQ(nachbarn.fokusse.back(), Steuerelement::SollBetrag);
}

// --- account search ---

TEST(Kontosuche, RueckwaertsBisZumAnfangDannDateiendeUndJournal) {
  std::vector<Konto> plan;
  for (auto [knr, name] : std::initializer_list<std::pair<const char*, const char*>>{
           {"1000", "Kassa"}, {"1100", "Bank Austria"}, {"1200", "Raiffeisenbank"}, {"2800", "Darlehen"},
           {"BANK9", "Letztes"}}) {
    Konto k;
    k.Knr = knr;
    k.Name = name;
    plan.push_back(k);
  }
  const auto konto = [&](int64_t i) { return plan[static_cast<size_t>(i)]; };
  const int64_t n = static_cast<int64_t>(plan.size());
  SkriptRueckfrage r;
  r.eingaben.push_back("bank");
  Kontosuche s;
  beginneKontosuche(s, r);
  EXPECT_EQ(s.begriff, "BANK");

  // A new search starts behind the last account: the last account's number matches.
  Kontotreffer t = sucheKonto(s, n, konto, n, r);
  EXPECT_EQ(t.zeile, 4);
  t = sucheKonto(s, n, konto, t.zeile, r);
  EXPECT_EQ(t.zeile, 2);
  t = sucheKonto(s, n, konto, t.zeile, r);
  EXPECT_EQ(t.zeile, 1);
  EXPECT_EQ(r.protokoll.size(), 1u);  // only the input box so far
  t = sucheKonto(s, n, konto, t.zeile, r);
  EXPECT_FALSE(t.gefunden);
  EXPECT_EQ(t.zeile, 0);
  EXPECT_EQ(r.protokoll.back().text, "\"BANK\" im Kontoplan nicht gefunden. Suche an JOURNAL übergeben.");
  // Continuing wraps to the end.
  t = sucheKonto(s, n, konto, t.zeile, r);
  EXPECT_EQ(t.zeile, 4);
  EXPECT_EQ(r.protokoll.back().text, "Dateiende");

  // The previous term is offered; a cancelled box keeps it.
  r.eingaben.push_back(std::nullopt);
  beginneKontosuche(s, r);
  EXPECT_EQ(s.begriff, "BANK");
  setzeSuchbegriff(s, "ein langer suchbegriff mit über zwanzig zeichen");
  EXPECT_EQ(s.begriff, "EIN LANGER SUCHBEGRI");
  EXPECT_FALSE(sucheKonto(s, 0, konto, 0, r).gefunden);  // an empty chart
}

TEST_F(WerkzeugeTest, GefundenesKontoKommtInsFeldMitDemFokus) {
  m->setzeFokus(Steuerelement::HabenKnt);
  uebernimmKonto(*m, "1200");
  EXPECT_EQ(m->zeile().HabenKnt, "1200");
  m->setzeFokus(Steuerelement::Datum);
  uebernimmKonto(*m, "9000");
  EXPECT_EQ(m->zeile().HabenKnt, "1200");
  EXPECT_NE(m->zeile().SollKnt, "9000");
}

}  // namespace
}  // namespace lx::test
