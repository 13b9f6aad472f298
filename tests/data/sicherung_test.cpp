// Backups of the books: a round trip restores the tables byte for byte, a restore killed at any
// moment leaves either the old or the restored books, and a backup that fails (disk full)
// leaves neither a half backup nor a changed book behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "data/buecher.h"
#include "data/datenbank.h"
#include "data/dateien.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "data/sicherung.h"
#include "data/umschluesselung.h"
#include "hilfen/abbruch.h"
#include "hilfen/lxcli.h"
#include "hilfen/tempverzeichnis.h"
#include "protokoll/protokoll.h"

namespace lx::test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kTabellen[] = {"journal.DB", "kntplan.DB", "konten.DB", "journal1.DB"};

void kopiereMuster(const fs::path& ziel) {
  for (const auto& e : fs::directory_iterator(fs::path(QUELL_VERZEICHNIS) / "muster"))
    if (e.path().filename() != "lx.sperre") fs::copy_file(e.path(), ziel / e.path().filename());
}

// The rows of the journal in the bytes of a journal.DB: the file without its change log, which
// grows with every opening that finishes an operation.
std::string journalZeilen(const std::string& bytes, const std::string& passwort) {
  TempVerzeichnis t;
  schreibeDateiAtomar(t.pfad() / "journal.DB", bytes);
  Verbindung v(t.pfad() / "journal.DB", passwort, false);
  std::string sql = "SELECT ";
  const auto& spalten = protokollTabellen().front().spalten;
  for (size_t i = 0; i < spalten.size(); ++i) sql += std::string(i ? " || ',' || " : "") + "quote(" + spalten[i] + ")";
  Anweisung a(v, sql + " FROM journal ORDER BY Pos");
  std::string s;
  while (a.schritt()) s += a.text(0) + "\n";
  return s;
}

// The tables as bytes; journal.DB as its rows, since the change log inside it grows with every
// opening that finishes an operation.
std::string tabellenStand(const fs::path& dir) {
  std::string s;
  for (const char* t : kTabellen)
    s += std::string_view(t) == "journal.DB" ? journalZeilen(leseDatei(dir / t), tabellenpasswort(IniDatei(dir)))
                                             : leseDatei(dir / t);
  return s;
}

std::vector<std::string> zeilen(const std::string& text) {
  std::vector<std::string> z;
  size_t a = 0;
  for (size_t e; (e = text.find('\n', a)) != std::string::npos; a = e + 1) z.push_back(text.substr(a, e - a));
  return z;
}

// A change of the books through lxcli: a new account.
void aendereBuecher(const fs::path& dir, const std::string& knr) {
  const auto e = lxcli::test::lxcli(dir, {"konto", "neu", "--Knr", knr, "--Typ", "U", "--Name", "Neu " + knr, "--ja"});
  ASSERT_EQ(e.status, 0) << e.aus << e.fehler;
}

TEST(Sicherung, RoundTripRestoresTheTablesByteForByteAndKeepsTheStateBefore) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  auto e = lxcli::test::lxcli(dir, {"sicherung", "anlegen"});
  ASSERT_EQ(e.status, 0) << e.fehler;
  const std::string gesichert = tabellenStand(dir);
  const auto liste = sicherungen(dir);
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(e.aus, "Sicherung \"" + liste[0].name + "\" angelegt in \"" + (dir.pfad() / "sicherung" / liste[0].name).string() + "\".\n");
  // Still encrypted: the copy is the table file as the books hold it.
  EXPECT_EQ(leseDatei(dir.pfad() / "sicherung" / liste[0].name / "journal.DB"), leseDatei(dir.pfad() / "journal.DB"));

  aendereBuecher(dir, "9990");
  const std::string geaendert = tabellenStand(dir);
  ASSERT_NE(geaendert, gesichert);

  e = lxcli::test::lxcli(dir, {"sicherung", "zurueck", liste[0].name});
  ASSERT_EQ(e.status, 0) << e.fehler;
  EXPECT_EQ(tabellenStand(dir), gesichert);
  EXPECT_EQ(lxcli::test::lxcli(dir, {"pruefe-ok"}).status, 0);

  // The state before the restore is a backup of its own, listed oldest first.
  e = lxcli::test::lxcli(dir, {"sicherung", "liste"});
  const auto z = zeilen(e.aus);
  ASSERT_EQ(z.size(), 2u) << e.aus;
  EXPECT_EQ(z[0].substr(0, z[0].find('\t')), liste[0].name);
  const std::string vorher = z[1].substr(0, z[1].find('\t'));
  EXPECT_EQ(tabellenStand(dir.pfad() / "sicherung" / vorher), geaendert);
  EXPECT_NE(z[1].find("\t" + sicherungen(dir)[1].zeit + "\t"), std::string::npos);
  EXPECT_EQ(z[1].substr(z[1].size() - 6), " Bytes");

  e = lxcli::test::lxcli(dir, {"sicherung", "zurueck", "2000-01-01_00-00-00"});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.fehler, "Die Sicherung \"2000-01-01_00-00-00\" gibt es nicht oder sie ist unvollständig.\n");
  EXPECT_EQ(lxcli::test::lxcli(dir, {"sicherung", "zurueck", "../../etc"}).status, 1);
}

TEST(Sicherung, OnlyTheNewestAreKeptInTheFolderTheSettingsName) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  IniDatei ini(dir);
  ini.schreibeText("Sicherung", "Ordner", (dir.pfad() / "usb").string());
  ini.schreibeGanzzahl("Sicherung", "Anzahl", 3);
  Buecher b(dir, tabellenpasswort(ini));
  std::vector<std::string> namen;
  for (int i = 0; i < 5; ++i) namen.push_back(legeSicherungAn(b).name);
  const auto liste = sicherungen(dir);
  ASSERT_EQ(liste.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(liste[i].name, namen[i + 2]);
  EXPECT_FALSE(fs::exists(dir.pfad() / "sicherung"));
  // In the named folder the books have a sub-folder of their own.
  EXPECT_EQ(sicherungsordner(dir).parent_path(), dir.pfad() / "usb");
  EXPECT_TRUE(sicherungsordner(dir).filename().string().starts_with(dir.pfad().filename().string() + "-"));
  EXPECT_TRUE(fs::exists(sicherungsordner(dir) / namen[4] / "Talpo.Ini"));
}

TEST(Sicherung, ARestoreKilledAtAnyMomentLeavesTheOldOrTheRestoredBooks) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  ASSERT_EQ(lxcli::test::lxcli(dir, {"sicherung", "anlegen"}).status, 0);
  const std::string name = sicherungen(dir)[0].name;
  const std::string gesichert = tabellenStand(dir);
  // How long an uninterrupted restore takes here: the kills fall anywhere inside that time.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(lxcli::test::lxcli(dir, {"sicherung", "zurueck", name}).status, 0);
  const auto dauer = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const uint64_t spanne = static_cast<uint64_t>(dauer.count()) * 3 / 2 + 1000;
  std::mt19937 zufall(4711);
  int alt = 0, neu = 0;
  // Random kills first; then, until a run has been seen to finish, each kill comes later than
  // the one before (on a busy machine a run takes longer than the measured one).
  for (int lauf = 0; lauf < 40 && !(lauf >= 24 && neu > 0 && alt > 0); ++lauf) {
    aendereBuecher(dir, std::to_string(9000 + lauf));
    const std::string vorher = tabellenStand(dir);
    const pid_t pid = fork();
    if (pid == 0) {
      execl(LXCLI_PFAD, "lxcli", "-C", dir.pfad().c_str(), "sicherung", "zurueck", name.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    const uint64_t warten = lauf < 20 ? zufall() % spanne : spanne * static_cast<uint64_t>(lauf - 18) / 2;
    std::this_thread::sleep_for(std::chrono::microseconds(warten));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // The next opening finishes or drops the restore.
    { Buecher b(dir, tabellenpasswort(IniDatei(dir))); }
    const std::string danach = tabellenStand(dir);
    ASSERT_TRUE(danach == vorher || danach == gesichert) << "Lauf " << lauf;
    (danach == vorher ? alt : neu)++;
    EXPECT_EQ(lxcli::test::lxcli(dir, {"pruefe-ok"}).status, 0);
    EXPECT_FALSE(wiederherstellungOffen(dir));
  }
  std::cout << "[ INFO     ] Zurückholen zu zufälligen Zeiten abgebrochen: " << alt << " wie vorher, " << neu
            << " zurückgeholt\n";
  EXPECT_GT(alt, 0);
  EXPECT_GT(neu, 0);
}

TEST(Sicherung, AFullDiskFailsTheBackupWithAMessageAndTouchesNothing) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  // The sample books carry a salt per table; their first opening gives them the shared one.
  { Buecher b(dir, tabellenpasswort(IniDatei(dir))); }
  const std::string vorher = tabellenStand(dir);
  const pid_t pid = fork();
  if (pid == 0) {
    // A file may grow to 64 KiB only: the copy of the journal runs out of room as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &r);
    try {
      Buecher b(dir, tabellenpasswort(IniDatei(dir)));
      legeSicherungAn(b);
    } catch (const Fehler& f) {
      const std::string text = f.what();
      // Said as such, not as "Input/output error".
      const bool klar = text == "Die Sicherung nach \"" + (dir.pfad() / "sicherung").string() +
                                    "\" ist misslungen (Der Datenträger ist voll). Die Bücher sind unverändert.";
      _exit(klar ? 0 : 3);
    }
    _exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(tabellenStand(dir) == vorher);
  EXPECT_TRUE(sicherungen(dir).empty());
  EXPECT_TRUE(fs::is_empty(dir.pfad() / "sicherung"));
}


// The files of the books a restore must give back: name -> bytes (missing files are absent).
std::map<std::string, std::string> buecherDateien(const fs::path& dir) {
  std::map<std::string, std::string> d;
  for (const char* n : {"journal.DB", "kntplan.DB", "konten.DB", "journal1.DB", "Talpo.Ini", "vorlagen.txt"})
    if (fs::exists(dir / n)) d[n] = leseDatei(dir / n);
  return d;
}

std::map<std::string, std::string> alleDateien(const fs::path& ordner) {
  std::map<std::string, std::string> d;
  for (const auto& e : fs::directory_iterator(ordner)) d[e.path().filename().string()] = leseDatei(e.path());
  return d;
}

std::string ersterName(const std::string& zeile) { return zeile.substr(0, zeile.find('\t')); }

// The backup before a restore used to drop the oldest beyond the kept number: the one being
// restored, with [Sicherung] Anzahl 1 every time.
TEST(Sicherung, DieAeltesteSicherungUeberstehtIhrZurueckholen) {
  for (const int anzahl : {1, 10}) {
    SCOPED_TRACE("Anzahl " + std::to_string(anzahl));
    TempVerzeichnis dir;
    kopiereMuster(dir);
    IniDatei(dir).schreibeGanzzahl("Sicherung", "Anzahl", anzahl);
    std::string aelteste, stand;
    {
      Buecher b(dir, tabellenpasswort(IniDatei(dir)));
      for (int i = 0; i < anzahl; ++i) legeSicherungAn(b);
      aelteste = sicherungen(dir).front().name;
    }
    stand = tabellenStand(sicherungsordner(dir) / aelteste);
    aendereBuecher(dir, "9990");
    const auto e = lxcli::test::lxcli(dir, {"sicherung", "zurueck", aelteste});
    ASSERT_EQ(e.status, 0) << e.fehler;
    EXPECT_TRUE(tabellenStand(dir) == stand);
    const auto liste = sicherungen(dir);
    ASSERT_EQ(liste.size(), static_cast<size_t>(anzahl) + 1) << "während des Zurückholens geht keine Sicherung";
    EXPECT_EQ(liste.front().name, aelteste);
    // The next backup keeps the number again.
    ASSERT_EQ(lxcli::test::lxcli(dir, {"sicherung", "anlegen"}).status, 0);
    EXPECT_EQ(sicherungen(dir).size(), static_cast<size_t>(anzahl));
  }
}

// Books destroyed in each way come back from the newest and from the oldest backup, byte for
// byte; what was there before is kept aside as plain files. Before, listing and restoring
// stopped on the same error as every other verb.
TEST(Sicherung, ZerstoerteBuecherKommenAusDerNeuestenUndAeltestenSicherungZurueck) {
  struct Fall {
    const char* name;
    bool eigenerOrdner;  // [Sicherung] Ordner names a folder outside the books
    std::function<void(const fs::path&)> zerstoere;
  };
  const Fall faelle[] = {
      {"Tabelle fehlt", false, [](const fs::path& d) { fs::remove(d / "konten.DB"); }},
      {"Tabelle abgeschnitten", false, [](const fs::path& d) { fs::resize_file(d / "konten.DB", 28672); }},
      {"Einstellungen beschädigt", true,
       [](const fs::path& d) {
         schreibeDateiAtomar(d / "Talpo.Ini", std::string("\x01\x02\xff\x00", 4) + leseDatei(d / "Talpo.Ini") + "\x1b[2J\r\n");
       }},
      {"Datenträger war voll", false,
       [](const fs::path& d) {
         // What a password change that ran out of room left, before it checked the room.
         const std::string konten = leseDatei(d / "konten.DB");
         schreibeDateiAtomar(d / "konten.DB.sicherung", konten.substr(0, 28672));
         fs::resize_file(d / "konten.DB", 28672);
         schreibeDateiAtomar(d / kUmschluesselungsDatei,
                             "[Einstellungen]\r\nTabellenpasswort=" + tabellenpasswortEintrag("Neu") +
                                 "\r\n[Kopien]\r\nkonten.DB=" + std::to_string(konten.size()) + "\r\n");
       }},
      {"Aufzeichnung einer Änderung beschädigt", false,
       [](const fs::path& d) {
         schreibeDateiAtomar(d / "konten.DB.vorgang-alt", leseDatei(d / "konten.DB"));
         schreibeDateiAtomar(d / "lx.vorgang", "lx Vorgang 1\nvielleicht\nalt konten.DB\n");
       }},
  };
  for (const Fall& fall : faelle) {
    for (const bool neueste : {true, false}) {
      SCOPED_TRACE(std::string(fall.name) + (neueste ? ", neueste" : ", älteste"));
      TempVerzeichnis dir, usb;
      kopiereMuster(dir);
      if (fall.eigenerOrdner) IniDatei(dir).schreibeText("Sicherung", "Ordner", usb.pfad().string());
      // The oldest backup has no templates, the newest has.
      ASSERT_EQ(lxcli::test::lxcli(dir, {"sicherung", "anlegen"}).status, 0);
      aendereBuecher(dir, "9990");
      ASSERT_EQ(lxcli::test::lxcli(dir, {"vorlage", "speichern", "Miete"}).status, 0);
      ASSERT_EQ(lxcli::test::lxcli(dir, {"sicherung", "anlegen"}).status, 0);
      const auto liste = sicherungen(dir);
      ASSERT_EQ(liste.size(), 2u);
      const std::string name = neueste ? liste[1].name : liste[0].name;
      const auto gesichert = alleDateien(sicherungsordner(dir) / name);
      ASSERT_EQ(gesichert.count("vorlagen.txt"), neueste ? 1u : 0u);
      aendereBuecher(dir, "9991");
      fall.zerstoere(dir);
      const auto zerstoert = buecherDateien(dir);
      const bool mitAufzeichnung = fs::exists(dir.pfad() / "lx.vorgang");
      ASSERT_NE(lxcli::test::lxcli(dir, {"pruefe-ok"}).status, 0) << "die Bücher sind nicht zerstört";

      auto e = lxcli::test::lxcli(dir, {"sicherung", "liste"});
      ASSERT_EQ(e.status, 0) << e.fehler;
      const auto z = zeilen(e.aus);
      ASSERT_EQ(z.size(), 2u) << e.aus;
      EXPECT_EQ(ersterName(z[0]), liste[0].name);
      EXPECT_EQ(ersterName(z[1]), liste[1].name);

      e = lxcli::test::lxcli(dir, {"sicherung", "zurueck", name});
      ASSERT_EQ(e.status, 0) << e.fehler;
      const std::string vorsatz = "Ihr bisheriger Stand liegt unverändert als Dateien in \"";
      const size_t a = e.aus.find(vorsatz);
      ASSERT_NE(a, std::string::npos) << e.aus;
      EXPECT_TRUE(e.aus.starts_with("Die Bücher ließen sich nicht öffnen (")) << e.aus;
      const fs::path beiseite = e.aus.substr(a + vorsatz.size(), e.aus.find('"', a + vorsatz.size()) - a - vorsatz.size());
      EXPECT_EQ(beiseite.parent_path(), sicherungsordner(dir));
      EXPECT_TRUE(e.aus.ends_with("Die Bücher sind auf den Stand der Sicherung \"" + name + "\" zurückgesetzt.\n")) << e.aus;
      // The broken state as it was, file by file; the books exactly the backup.
      for (const auto& [datei, bytes] : zerstoert) EXPECT_TRUE(leseDatei(beiseite / datei) == bytes) << datei;
      EXPECT_TRUE(buecherDateien(dir) == gesichert);
      EXPECT_EQ(lxcli::test::lxcli(dir, {"pruefe-ok"}).status, 0);
      EXPECT_FALSE(fs::exists(dir.pfad() / kUmschluesselungsDatei));
      EXPECT_FALSE(fs::exists(dir.pfad() / "konten.DB.sicherung"));
      EXPECT_FALSE(wiederherstellungOffen(dir));
      EXPECT_FALSE(fs::exists(dir.pfad() / "lx.vorgang"));
      EXPECT_FALSE(fs::exists(dir.pfad() / "konten.DB.vorgang-alt"));
      if (mitAufzeichnung) EXPECT_TRUE(fs::exists(beiseite / "lx.vorgang"));
      EXPECT_EQ(sicherungen(dir).size(), 2u);
    }
  }
}

// A restore used to leave a file of the books that the backup does not hold (here the
// templates): a mix of the backup and the state before.
TEST(Sicherung, EineSicherungOhneVorlagenLaesstKeineVorlagenZurueck) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  ASSERT_EQ(lxcli::test::lxcli(dir, {"sicherung", "anlegen"}).status, 0);
  const std::string name = sicherungen(dir)[0].name;
  ASSERT_EQ(lxcli::test::lxcli(dir, {"vorlage", "speichern", "Miete"}).status, 0);
  ASSERT_TRUE(fs::exists(dir.pfad() / "vorlagen.txt"));
  ASSERT_EQ(lxcli::test::lxcli(dir, {"sicherung", "zurueck", name}).status, 0);
  EXPECT_FALSE(fs::exists(dir.pfad() / "vorlagen.txt"));
  EXPECT_TRUE(buecherDateien(dir) == alleDateien(sicherungsordner(dir) / name));
}

// Two books (two clients, or two years whose settings share a relative folder) name the same
// backup folder. Before, the rotation of one removed the other's backups, the list showed
// both, and a restore brought the other client's books and password.
TEST(Sicherung, ZweiBuecherImSelbenOrdnerBleibenGetrennt) {
  TempVerzeichnis wurzel;
  const fs::path a = wurzel.pfad() / "LX2026", b = wurzel.pfad() / "LX2027";
  for (const fs::path& d : {a, b}) {
    fs::create_directory(d);
    kopiereMuster(d);
    IniDatei ini(d);
    ini.schreibeText("Sicherung", "Ordner", "../sicherungen");
    ini.schreibeGanzzahl("Sicherung", "Anzahl", 2);
  }
  aendereBuecher(b, "9990");
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(lxcli::test::lxcli(a, {"sicherung", "anlegen"}).status, 0);
    ASSERT_EQ(lxcli::test::lxcli(b, {"sicherung", "anlegen"}).status, 0);
  }
  const auto vonA = sicherungen(a), vonB = sicherungen(b);
  ASSERT_EQ(vonA.size(), 2u);
  ASSERT_EQ(vonB.size(), 2u);
  EXPECT_NE(sicherungsordner(a), sicherungsordner(b));
  EXPECT_EQ(sicherungsordner(a).parent_path().lexically_normal(), (wurzel.pfad() / "sicherungen").lexically_normal());
  for (const auto& s : vonB) EXPECT_TRUE(tabellenStand(sicherungsordner(b) / s.name) == tabellenStand(b));
  // A backup that only B has is refused in A.
  const std::string nurB = "2000-01-01_00-00-00";
  fs::copy(sicherungsordner(b) / vonB.back().name, sicherungsordner(b) / nurB);
  const std::string vorher = tabellenStand(a);
  const auto e = lxcli::test::lxcli(a, {"sicherung", "zurueck", nurB});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.fehler, "Die Sicherung \"" + nurB + "\" gehört nicht zu den Büchern in diesem Verzeichnis, sondern "
                      "liegt bei anderen Büchern, die denselben Sicherungsordner nutzen; sie wird hier nicht "
                      "zurückgeholt. Die Sicherungen dieser Bücher liegen in \"" + sicherungsordner(a).string() + "\".\n");
  EXPECT_TRUE(tabellenStand(a) == vorher);
  // One lying in the shared folder itself (from before the sub-folders) belongs to nobody known.
  fs::rename(sicherungsordner(b) / nurB, sicherungsordner(b).parent_path() / nurB);
  const auto alt = lxcli::test::lxcli(a, {"sicherung", "zurueck", nurB});
  EXPECT_EQ(alt.status, 1);
  EXPECT_TRUE(alt.fehler.starts_with("Die Sicherung \"" + nurB + "\" liegt im gemeinsamen Sicherungsordner")) << alt.fehler;
  EXPECT_TRUE(tabellenStand(a) == vorher);
}

// Unfinished backups (".<time>.neu", left by a crash) go with the next backup; the files of
// books kept aside stay.
TEST(Sicherung, HalbeSicherungenVerschwindenBeiDerNaechsten) {
  TempVerzeichnis dir;
  kopiereMuster(dir);
  const fs::path ordner = dir.pfad() / "sicherung";
  fs::create_directories(ordner / ".2026-01-01_00-00-00.neu");
  schreibeDateiAtomar(ordner / ".2026-01-01_00-00-00.neu" / "journal.DB", "halb");
  fs::create_directories(ordner / "beschaedigt-2026-01-01_00-00-00");
  ASSERT_EQ(lxcli::test::lxcli(dir, {"sicherung", "anlegen"}).status, 0);
  EXPECT_FALSE(fs::exists(ordner / ".2026-01-01_00-00-00.neu"));
  EXPECT_TRUE(fs::exists(ordner / "beschaedigt-2026-01-01_00-00-00"));
  EXPECT_EQ(sicherungen(dir).size(), 1u);
}

// lxcli dies before and after each rename and fsync of a restore of broken books (keeping
// them aside, copying the backup in, putting it in place): afterwards the books are the
// broken ones or the backup, never a mix, and a finished restore opens.
TEST(Sicherung, ZurueckholenAnJedemUmbenennenUndSynchronisierenAbgebrochen) {
  TempVerzeichnis vorlage;
  kopiereMuster(vorlage);
  ASSERT_EQ(lxcli::test::lxcli(vorlage, {"sicherung", "anlegen"}).status, 0);
  const std::string name = sicherungen(vorlage)[0].name;
  const auto gesichert = alleDateien(vorlage.pfad() / "sicherung" / name);
  ASSERT_EQ(lxcli::test::lxcli(vorlage, {"vorlage", "speichern", "Miete"}).status, 0);
  fs::resize_file(vorlage.pfad() / "konten.DB", 28672);
  fs::remove(vorlage.pfad() / "lx.sperre");
  const auto zerstoert = buecherDateien(vorlage);
  const auto kopiere = [&](const fs::path& ziel) {
    fs::copy(vorlage.pfad(), ziel, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  };
  long gesamt = 0;
  {
    TempVerzeichnis dir;
    kopiere(dir);
    const fs::path protokoll = dir.pfad() / "sicherung" / "protokoll.txt";
    ASSERT_EQ(test::lxcliMitAbbruch(dir, {"sicherung", "zurueck", name}, "", 0, 0, protokoll).status, 0);
    ASSERT_TRUE(buecherDateien(dir) == gesichert);
    gesamt = static_cast<long>(test::protokollZeilen(protokoll).size());
    ASSERT_GT(gesamt, 5);
  }
  int alt = 0, neu = 0;
  for (const bool danach : {false, true}) {
    for (long n = 1; n <= gesamt; ++n) {
      SCOPED_TRACE(std::string(danach ? "nach" : "vor") + " Aufruf " + std::to_string(n));
      TempVerzeichnis dir;
      kopiere(dir);
      ASSERT_TRUE(test::lxcliMitAbbruch(dir, {"sicherung", "zurueck", name}, "", danach ? 0 : n, danach ? n : 0).getoetet);
      // The next opening finishes a restore whose copy was complete, else drops it.
      try {
        Buecher b(dir, tabellenpasswort(IniDatei(dir)));
      } catch (const Fehler&) {
      }
      // The opening that finishes a restore adds its entry to the change log; every other file
      // is the broken one or the backup's.
      const auto ohneProtokoll = [&](std::map<std::string, std::string> m) {
        m["journal.DB"] = journalZeilen(m["journal.DB"], tabellenpasswort(IniDatei(vorlage)));
        return m;
      };
      const auto jetzt = ohneProtokoll(buecherDateien(dir));
      ASSERT_TRUE(jetzt == ohneProtokoll(zerstoert) || jetzt == ohneProtokoll(gesichert));
      (jetzt == ohneProtokoll(zerstoert) ? alt : neu)++;
      EXPECT_FALSE(wiederherstellungOffen(dir));
      if (jetzt == ohneProtokoll(gesichert)) {
        EXPECT_EQ(lxcli::test::lxcli(dir, {"pruefe-ok"}).status, 0);
      }
    }
  }
  std::cout << "[ INFO     ] Zurückholen an " << gesamt << " Stellen vor und nach abgebrochen: " << alt
            << " wie vorher, " << neu << " zurückgeholt\n";
  EXPECT_GT(alt, 0);
  EXPECT_GT(neu, 0);
}

}  // namespace
}  // namespace lx::test
