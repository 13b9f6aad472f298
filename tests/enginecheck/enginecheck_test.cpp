#include "Unit2.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

const QString kInstalliert = QStringLiteral("SQLCipher ist INSTALLIERT");
const QString kNicht = QStringLiteral("SQLCipher ist NICHT (richtig) INSTALLIERT");
const QString kFehlt = QStringLiteral("/gibt/es/nicht/libsqlcipher.so.0");

// Keeps a stand-in library loaded so its counters survive the check's dlclose and
// can be read afterwards.
class Attrappe {
public:
  explicit Attrappe(const char* pfad) : h_(dlopen(pfad, RTLD_NOW | RTLD_LOCAL)) {}
  ~Attrappe() { if (h_) dlclose(h_); }
  Attrappe(const Attrappe&) = delete;
  Attrappe& operator=(const Attrappe&) = delete;
  bool geladen() const { return h_ != nullptr; }
  int zaehler(const char* name) const {
    auto fn = reinterpret_cast<int (*)()>(dlsym(h_, name));
    return fn ? fn() : -1;
  }

private:
  void* h_;
};

// sendEvent delivers both events synchronously, so the window has rechecked and set Label1 before
// the test reads it.
void aktiviere(QWidget& w) {
  QEvent weg(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(&w, &weg);
  QEvent zurueck(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&w, &zurueck);
}

TEST(MotorPruefung, ErstesLadbaresKandidatEntscheidet) {
  struct Fall { const char* was; QStringList kandidaten; bool installiert; };
  const Fall faelle[] = {
      {"echte Engine, Systemsuche", {"libsqlcipher.so.0"}, true},
      {"keine Kandidaten", {}, false},
      {"Pfad fehlt", {kFehlt}, false},
      {"Initialisierung meldet Fehler", {PFAD_ATTRAPPE_INIT_FEHLER}, false},
      {"Initialisierungsfunktion fehlt", {PFAD_ATTRAPPE_OHNE_INIT}, false},
      {"ohne Verschluesselung", {PFAD_ATTRAPPE_OHNE_CIPHER}, false},
      {"Attrappe in Ordnung", {PFAD_ATTRAPPE_OK}, true},
      {"fehlende Pfade werden uebergangen", {kFehlt, "libsqlcipher.so.0"}, true},
      {"gefundene kaputte Engine gilt", {PFAD_ATTRAPPE_INIT_FEHLER, "libsqlcipher.so.0"}, false},
      {"gefundene gute Engine gilt", {PFAD_ATTRAPPE_OK, PFAD_ATTRAPPE_INIT_FEHLER}, true},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(MotorPruefung(f.kandidaten).istInstalliert(), f.installiert) << f.was;
}

// A file that exists under the library's name but is not a library counts as missing, so the
// search moves on to the next candidate.
TEST(MotorPruefung, DateiOhneBibliothekWirdUebergangen) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString kaputt = dir.filePath(QStringLiteral("libsqlcipher.so.0"));
  QFile f(kaputt);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("kein ELF");
  f.close();
  EXPECT_FALSE(MotorPruefung({kaputt}).istInstalliert());
  EXPECT_TRUE(MotorPruefung({kaputt, QStringLiteral("libsqlcipher.so.0")}).istInstalliert());
}

// Plain SQLite loads and initialises but yields no cipher_version row, so it must not count as
// installed.
TEST(MotorPruefung, GewoehnlichesSqliteZaehltNicht) {
  void* h = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) GTEST_SKIP() << "libsqlite3.so.0 nicht vorhanden";
  dlclose(h);
  EXPECT_FALSE(MotorPruefung({QStringLiteral("libsqlite3.so.0")}).istInstalliert());
}

// Two checks must give two initialisations and two shutdowns, with every opened handle closed
// again; this holds both with and without the cipher row.
TEST(MotorPruefung, SchliesstWasSieOeffnet) {
  for (const char* pfad : {PFAD_ATTRAPPE_OK, PFAD_ATTRAPPE_OHNE_CIPHER}) {
    Attrappe a(pfad);
    ASSERT_TRUE(a.geladen()) << pfad;
    MotorPruefung pruefung({QString::fromLocal8Bit(pfad)});
    pruefung.istInstalliert();
    pruefung.istInstalliert();
    EXPECT_EQ(a.zaehler("attrappe_initialisierungen"), 2) << pfad;
    EXPECT_EQ(a.zaehler("attrappe_offene_verbindungen"), 0) << pfad;
    EXPECT_EQ(a.zaehler("attrappe_beendigungen"), 2) << pfad;
  }
}

// The program's own directory comes first; only the two system-search names at the end are pinned,
// the second entry is not checked.
TEST(MotorPruefung, StandardsucheBeginntImProgrammverzeichnis) {
  const QStringList k = MotorPruefung::standardKandidaten();
  ASSERT_EQ(k.size(), 4);
  EXPECT_EQ(k[0], QCoreApplication::applicationDirPath() + QStringLiteral("/libsqlcipher.so.0"));
  EXPECT_EQ(k.mid(2), (QStringList{"libsqlcipher.so.0", "libsqlcipher.so"}));
}

TEST(Form2, FensterUndErgebnisBeimZeigen) {
  struct Fall { const char* was; QStringList kandidaten; QString text; };
  const Fall faelle[] = {
      {"Standardsuche", MotorPruefung::standardKandidaten(), kInstalliert},
      {"Pfad fehlt", {kFehlt}, kNicht},
      {"Initialisierung meldet Fehler", {PFAD_ATTRAPPE_INIT_FEHLER}, kNicht},
  };
  for (const Fall& f : faelle) {
    T_Form2 w(f.kandidaten);
    w.show();
    EXPECT_EQ(w.Label1->text(), f.text) << f.was;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VarPGM"));
    EXPECT_EQ(w.size(), QSize(685, 118));
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    EXPECT_EQ(w.Label2->text(),
              QStringLiteral("SQLCipher (Datenbankmaschine mit Verschlüsselung) wird von lx verwendet:"));
  }
}

// After each activation Label1 holds exactly one result, so repeated checks replace the text
// rather than add to it.
TEST(Form2, JedeAktivierungPrueftNeuMitEinemErgebniswort) {
  // The engine appears and disappears between activations.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pfad = dir.filePath(QStringLiteral("libsqlcipher.so.0"));
  T_Form2 w({pfad});
  w.show();
  EXPECT_EQ(w.Label1->text(), kNicht);

  ASSERT_TRUE(QFile::copy(QStringLiteral(PFAD_ATTRAPPE_OK), pfad));
  for (int i = 0; i < 2; ++i) {
    aktiviere(w);
    EXPECT_EQ(w.Label1->text(), kInstalliert) << i;
  }

  ASSERT_TRUE(QFile::remove(pfad));
  for (int i = 0; i < 2; ++i) {
    aktiviere(w);
    EXPECT_EQ(w.Label1->text(), kNicht) << i;
    EXPECT_EQ(w.Label1->text().count(QStringLiteral("INSTALLIERT")), 1);
  }
}

TEST(Form2, TexteHabenPlatz) {
  T_Form2 w;
  w.show();
  for (const QLabel* l : {w.Label1, w.Label2}) {
    const QRect noetig = l->fontMetrics().boundingRect(l->text());
    EXPECT_LE(noetig.width(), l->width()) << l->objectName().toStdString();
    EXPECT_TRUE(w.rect().contains(l->geometry())) << l->objectName().toStdString();
  }
  // Label1 sits in the middle of the window.
  EXPECT_NEAR(w.Label1->geometry().center().x(), w.width() / 2, 2);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Set before QApplication is built, since the platform plugin is chosen then; a platform already
  // set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
