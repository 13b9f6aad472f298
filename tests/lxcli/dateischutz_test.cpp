// The files beside the tables, attacked as a careless or hostile user would: a report named like a
// table, links planted under the names of temporary files, a hard link as the lock file, books kept
// private (700/600), values that would lock the books out, and a settings file that cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "befehle.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/inidatei.h"
#include "data/reste.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"

namespace lxcli {
namespace {
namespace fs = std::filesystem;

using test::Ergebnis;
using test::lxcli;

void kopiereMuster(const fs::path& ziel) {
  for (const auto& e : fs::directory_iterator(fs::path(QUELL_VERZEICHNIS) / "muster"))
    fs::copy_file(e.path(), ziel / e.path().filename());
}

// Every file below dir with its bytes (links as their target's name).
std::map<std::string, std::string> inhalt(const fs::path& dir) {
  std::map<std::string, std::string> aus;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (e.is_symlink()) aus[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file()) aus[name] = lx::leseDatei(e.path());
  }
  return aus;
}

mode_t rechte(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// A PDF writer as careless as a plain one: it truncates whatever the name reaches.
struct Pdfschreiber {
  int aufrufe = 0;
  bool operator()(const lx::Berichtsseite&, const fs::path& p) {
    ++aufrufe;
    std::ofstream(p, std::ios::binary | std::ios::trunc) << "%PDF-1.4 Bericht";
    return true;
  }
};

Ergebnis mitPdf(const fs::path& dir, const std::vector<std::string>& argumente, Pdfschreiber& schreiber) {
  std::istringstream ein;
  std::ostringstream aus, fehler;
  Umgebung u{dir, ein, aus, fehler, std::ref(schreiber)};
  const int status = fuehreAus(argumente, u);
  return {status, aus.str(), fehler.str()};
}

TEST(Dateischutz, PdfBerichtUeberschreibtKeineDateiDerBuecher) {
  lx::test::TempVerzeichnis dir;
  kopiereMuster(dir);
  ASSERT_EQ(lxcli(dir, {"vorlage", "speichern", "Miete"}).status, 0);
  ASSERT_EQ(lxcli(dir, {"sicherung", "anlegen"}).status, 0);
  fs::create_symlink("konten.DB", dir.pfad() / "verweis.pdf");
  fs::create_directory(dir.pfad() / ".lx-zurueck");
  const std::string sicherung = fs::directory_iterator(dir.pfad() / "sicherung")->path().filename().string();
  const auto vorher = inhalt(dir);
  // Names as a user types them: another case, links, the helper files of operations, backups.
  const std::vector<std::string> ziele = {
      "konten.DB",     "KNTPLAN.db",          "journal.DB",           "journal1.DB",  "Talpo.Ini",
      "talpo.ini",     "vorlagen.txt",        "lx.sperre",            "verweis.pdf",  "Talpo.Ini.stapel",
      "konten.DB-journal", "kntplan.DB.sicherung", "ustmeldung12.txt.neu", "sicherung/" + sicherung + "/journal.DB",
      "sicherung/neu.pdf", ".lx-zurueck/x.pdf",    "../" + dir.pfad().filename().string() + "/konten.DB"};
  const std::vector<std::vector<std::string>> verben = {
      {"druck", "journal"}, {"druck", "kontoplan"}, {"druck", "gruppensummen"}, {"ig"}, {"ust", "--nein"}};
  Pdfschreiber schreiber;
  for (const auto& verb : verben) {
    for (const std::string& ziel : ziele) {
      SCOPED_TRACE(verb[0] + " --pdf " + ziel);
      std::vector<std::string> a = verb;
      a.insert(a.end(), {"--pdf", ziel});
      const Ergebnis e = mitPdf(dir, a, schreiber);
      EXPECT_EQ(e.status, 1);
      EXPECT_NE(e.fehler.find("wird nicht geschrieben"), std::string::npos) << e.fehler;
    }
  }
  EXPECT_EQ(schreiber.aufrufe, 0);
  EXPECT_EQ(inhalt(dir), vorher);
  // An ordinary name is written.
  EXPECT_EQ(mitPdf(dir, {"druck", "journal", "--pdf", "journal.pdf"}, schreiber).status, 0);
  EXPECT_EQ(lx::leseDatei(dir.pfad() / "journal.pdf"), "%PDF-1.4 Bericht");
}

// A file outside the books that a planted link points to.
struct Opfer {
  lx::test::TempVerzeichnis ort;
  fs::path datei = ort.pfad() / "opfer.txt";
  Opfer() { std::ofstream(datei) << "unberuehrt"; }
  bool unberuehrt() const { return lx::leseDatei(datei) == "unberuehrt"; }
};

TEST(Dateischutz, TemporaereDateiFolgtKeinemGepflanztenVerweis) {
  struct Fall {
    std::string verweis;
    std::vector<std::string> befehl;
    std::string ergebnis;  // the file the command writes through the temporary one
  };
  const Fall faelle[] = {
      {"konten.csv.neu", {"export"}, "konten.csv"},
      {"EAR2026H.txt.neu", {"ear"}, "EAR2026H.txt"},
      {"EAR-FIAMsummen.txt.neu", {"ear"}, "EAR-FIAMsummen.txt"},
      {"Talpo.Ini.neu", {"einstellung", "Mandant", "Name", "Neu"}, "Talpo.Ini"},
      {"prüfung.txt.neu", {"pruefen"}, "prüfung.txt"},
      {"Talpo.Ini.stapel", {"skript", "-", "--alles-oder-nichts"}, "Talpo.Ini"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.verweis);
    lx::test::TempVerzeichnis dir;
    kopiereMuster(dir);
    Opfer opfer;
    fs::create_symlink(opfer.datei, dir.pfad() / f.verweis);
    const Ergebnis e = lxcli(dir, f.befehl, "einstellung Mandant Name Skript\n");
    EXPECT_EQ(e.status, 0) << e.fehler;
    EXPECT_TRUE(opfer.unberuehrt());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.pfad() / f.ergebnis)));
  }
}

TEST(Dateischutz, SperrdateiMitZweitemNamenWirdNichtBenutzt) {
  lx::test::TempVerzeichnis dir;
  kopiereMuster(dir);
  const std::string konten = lx::leseDatei(dir.pfad() / "konten.DB");
  fs::create_hard_link(dir.pfad() / "konten.DB", dir.pfad() / "lx.sperre");
  const Ergebnis e = lxcli(dir, {"status"});
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.fehler.find("zweiten Namen"), std::string::npos) << e.fehler;
  EXPECT_EQ(lx::leseDatei(dir.pfad() / "konten.DB"), konten);
}

// Books kept private stay private through every operation that makes files or folders.
TEST(Dateischutz, NeueDateienUndOrdnerNehmenDieRechteDerBuecher) {
  const mode_t alteMaske = ::umask(022);
  lx::test::TempVerzeichnis eltern;
  const fs::path dir = eltern.pfad() / "LX2026";
  fs::create_directory(dir);
  kopiereMuster(dir);
  fs::permissions(dir, fs::perms::owner_all);
  for (const auto& e : fs::directory_iterator(dir))
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(lxcli(dir, {"einstellung", "Mandant", "Name", "Privat"}).status, 0);
  ASSERT_EQ(lxcli(dir, {"export"}).status, 0);
  ASSERT_EQ(lxcli(dir, {"ear"}).status, 0);
  ASSERT_EQ(lxcli(dir, {"mehrjahr"}).status, 0);
  ASSERT_EQ(lxcli(dir, {"neues-jahr", "--jahr", "2027", "--saldouebertrag", "nein"}).status, 0);
  ASSERT_EQ(lxcli(dir, {"umrechnen", "--einheit", "EURO", "--durch", "--kurs", "2"}).status, 0);
  ::umask(alteMaske);
  for (const fs::path& ordner : {dir, eltern.pfad() / "LX2027", dir / "EURO", eltern.pfad() / "LX2027" / "belege"})
    EXPECT_EQ(rechte(ordner), 0700u) << ordner;
  for (const fs::path& ordner : {dir, eltern.pfad() / "LX2027", dir / "EURO"})
    for (const auto& e : fs::directory_iterator(ordner))
      if (e.is_regular_file()) EXPECT_EQ(rechte(e.path()), 0600u) << e.path();
}

TEST(Dateischutz, UngueltigerKursWirdNichtGespeichert) {
  lx::test::TempVerzeichnis dir;
  kopiereMuster(dir);
  const std::string ini = lx::leseDatei(dir.pfad() / "Talpo.Ini");
  for (const char* kurs : {"abc", "-1", "0", "NaN", "1e308", "", "1,5x"}) {
    SCOPED_TRACE(kurs);
    const Ergebnis e = lxcli(dir, {"umrechnen", "--einheit", "EURO", "--durch", "--kurs", kurs});
    EXPECT_NE(e.status, 0);
    EXPECT_EQ(lx::leseDatei(dir.pfad() / "Talpo.Ini"), ini);
  }
  // A currency that cannot name a folder is refused as early.
  EXPECT_NE(lxcli(dir, {"umrechnen", "--einheit", "../x", "--durch", "--kurs", "2"}).status, 0);
  EXPECT_EQ(lx::leseDatei(dir.pfad() / "Talpo.Ini"), ini);
  EXPECT_FALSE(fs::exists(dir.pfad() / "EURO"));
}

// Control characters would make the settings file no text file, so that every verb (the restore
// too) stops on it; bytes that are no UTF-8 would show as "?" in every report.
TEST(Dateischutz, SteuerzeichenUndFremdeBytesWerdenAbgewiesen) {
  lx::test::TempVerzeichnis dir;
  kopiereMuster(dir);
  struct Fall {
    std::vector<std::string> befehl;
    std::string meldung;
  };
  const Fall faelle[] = {
      {{"einstellung", "Mandant", "Name", "A\vB"}, "Steuerzeichen"},
      {{"einstellung", "Mandant", "Name", "A\x01" "B"}, "Steuerzeichen"},
      {{"einstellung", "DATEN", "BelegTX", "A\tB"}, "Steuerzeichen"},
      {{"einstellung", "Eigenes", "Wert", "x\x7f"}, "Steuerzeichen"},
      {{"einstellung", "Mandant", "Name", "Gr\xfc\xdf" "e"}, "UTF-8"},
      {{"einstellung", "Fremd\x0b", "Wert", "x"}, "ungültig"},
      {{"zeile", "--Buchtext", "Gr\xfc\xdf" "e"}, "UTF-8"},
      {{"zeile", "--Beleg", "\xe4" "1"}, "UTF-8"},
      {{"vorlage", "speichern", "\xe4\xf6"}, "UTF-8"},
      {{"konto", "neu", "--Knr", "9999", "--Typ", "A", "--Name", "M\xfc" "ll"}, "UTF-8"},
  };
  ASSERT_EQ(lxcli(dir, {"status"}).status, 0);  // the first opening gives the tables one salt
  const auto vorher = inhalt(dir);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.befehl[0] + " " + f.befehl[1]);
    const Ergebnis e = lxcli(dir, f.befehl);
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.fehler.find(f.meldung), std::string::npos) << e.fehler;
  }
  auto nachher = inhalt(dir);
  nachher.erase("lx.sperre");
  auto erwartet = vorher;
  erwartet.erase("lx.sperre");
  EXPECT_EQ(nachher, erwartet);
  EXPECT_EQ(lxcli(dir, {"status"}).status, 0);
  EXPECT_EQ(lxcli(dir, {"einstellung", "Mandant", "Name", "Grüße & Co"}).status, 0);
  EXPECT_EQ(lxcli(dir, {"einstellung", "Mandant", "Name"}).aus, "Grüße & Co\n");
}

// With the settings file impossible to replace (a folder stands where its new copy goes, which
// stops root as well), "+" of two runs handed out the same number and both postings went through.
TEST(Dateischutz, BelegnummerDieNichtGespeichertWerdenKannWirdNichtVergeben) {
  lx::test::TempVerzeichnis dir;
  kopiereMuster(dir);
  const std::string nr = lx::leseDatei(dir.pfad() / "Talpo.Ini").find("BelegNR=386") != std::string::npos ? "387" : "";
  ASSERT_EQ(nr, "387");
  fs::create_directory(dir.pfad() / "Talpo.Ini.neu");
  const auto journal = [&] { return lxcli(dir, {"zeige", "journal"}).aus; };
  const std::string vorher = journal();
  for (int lauf = 0; lauf < 2; ++lauf) {
    SCOPED_TRACE(lauf);
    ASSERT_EQ(lxcli(dir, {"belegplus"}).status, 0);
    ASSERT_EQ(lxcli(dir, {"zeile", "--SollKnt", "2700", "--HabenKnt", "2500", "--HabenBetrag", "10", "--Datum",
                          "14.12.2026"})
                  .status,
              0);
    const Ergebnis dn = lxcli(dir, {"dn"});
    EXPECT_EQ(dn.status, 1) << dn.aus << dn.fehler;
    EXPECT_NE(dn.fehler.find("Belegnummer " + nr), std::string::npos) << dn.fehler;
  }
  // Nothing was posted; the prepared line keeps what was typed.
  const std::string nachher = journal();
  EXPECT_EQ(nachher.substr(0, nachher.rfind('\n', nachher.size() - 2)),
            vorher.substr(0, vorher.rfind('\n', vorher.size() - 2)));
  // A posting that hands out no new number still goes through (with a warning).
  ASSERT_EQ(lxcli(dir, {"zeile", "--Beleg", "A7"}).status, 0);
  const Ergebnis dn = lxcli(dir, {"dn"});
  EXPECT_EQ(dn.status, 0) << dn.fehler;
  // Once the file can be written again, the number is stored with its posting.
  fs::remove(dir.pfad() / "Talpo.Ini.neu");
  ASSERT_EQ(lxcli(dir, {"belegplus"}).status, 0);
  ASSERT_EQ(lxcli(dir, {"zeile", "--SollKnt", "2700", "--HabenKnt", "2500", "--HabenBetrag", "10", "--Datum",
                        "14.12.2026"})
                .status,
            0);
  EXPECT_EQ(lxcli(dir, {"dn"}).status, 0);
  EXPECT_EQ(lxcli(dir, {"einstellung", "DATEN", "BelegNR"}).aus, nr + "\n");
}

// What killed operations left (the multi-year rebuild's new tables and their super-journal, the
// copies of a new year or a conversion under construction) lay about until the same operation ran
// again; the next opening of the books removes it, except what a running build still uses.
TEST(Dateischutz, ResteAbgebrochenerVorgaengeGehenBeimNaechstenOeffnen) {
  lx::test::TempVerzeichnis eltern;
  const fs::path dir = eltern.pfad() / "LX2026";
  fs::create_directory(dir);
  kopiereMuster(dir);
  const std::vector<fs::path> reste = {
      dir / "knt9plan.DB.neu", dir / "knt9plan.DB.neu-journal", dir / "knt9plan.DB.neu-mj1A2B3C4D5",
      dir / "journal9.DB.neu", dir / "journal9.DB.neu-mj0F0F0F0F0", dir / "Talpo.Ini.neu",
      dir / ".EURO.im-Aufbau" / "konten.DB", eltern.pfad() / ".LX2027.im-Aufbau" / "konten.DB"};
  for (const fs::path& r : reste) {
    fs::create_directories(r.parent_path());
    std::ofstream(r) << "Rest";
  }
  // Still in use by a running build, or the old books set aside while they were replaced (they
  // take their name back, see below).
  const std::vector<fs::path> bleiben = {eltern.pfad() / ".LX2028.im-Aufbau" / "konten.DB",
                                         dir / ".DOLLAR.alt" / "konten.DB"};
  for (const fs::path& r : bleiben) {
    fs::create_directories(r.parent_path());
    std::ofstream(r) << "gebraucht";
  }
  const int belegt = lx::belegeBaustelle(eltern.pfad() / ".LX2028.im-Aufbau");
  ASSERT_GE(belegt, 0);
  ASSERT_EQ(lxcli(dir, {"status"}).status, 0);
  // Nor does a second build of the same year sweep it away.
  const Ergebnis zweiter = lxcli(dir, {"neues-jahr", "--jahr", "2028", "--saldouebertrag", "nein"});
  EXPECT_NE(zweiter.status, 0);
  EXPECT_NE((zweiter.aus + zweiter.fehler).find("gerade von einem anderen Programm aufgebaut"), std::string::npos)
      << zweiter.aus << zweiter.fehler;
  ::close(belegt);
  for (const fs::path& r : reste) EXPECT_FALSE(fs::exists(r)) << r;
  EXPECT_FALSE(fs::exists(dir / ".EURO.im-Aufbau"));
  EXPECT_FALSE(fs::exists(eltern.pfad() / ".LX2027.im-Aufbau"));
  EXPECT_TRUE(fs::exists(bleiben[0]));
  EXPECT_EQ(lx::leseDatei(dir / "DOLLAR" / "konten.DB"), "gebraucht");
  EXPECT_FALSE(fs::exists(dir / ".DOLLAR.alt"));
  EXPECT_EQ(lx::leseDatei(dir / "Talpo.Ini"), lx::leseDatei(fs::path(QUELL_VERZEICHNIS) / "muster" / "Talpo.Ini"));
}

}  // namespace
}  // namespace lxcli
