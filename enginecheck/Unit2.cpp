#include "Unit2.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include <dlfcn.h>

namespace {

// The few engine entry points the check needs, declared without the engine's
// header: the handle types are opaque here.
using InitialisiereFn = int (*)();
using BeendeFn = int (*)();
using OeffneFn = int (*)(const char* datei, void** db, int flags, const char* vfs);
using SchliesseFn = int (*)(void* db);
using ZeileFn = int (*)(void* ziel, int spalten, char** werte, char** namen);
using AusfuehreFn = int (*)(void* db, const char* sql, ZeileFn zeile, void* ziel, char** fehler);

constexpr int kOk = 0;               // SQLITE_OK
constexpr int kLesenSchreiben = 0x2;  // SQLITE_OPEN_READWRITE
constexpr int kAnlegen = 0x4;         // SQLITE_OPEN_CREATE

template <typename Fn>
Fn symbol(void* bibliothek, const char* name) {
  return reinterpret_cast<Fn>(dlsym(bibliothek, name));
}

int merkeVersion(void* ziel, int spalten, char** werte, char**) {
  if (spalten > 0 && werte[0] != nullptr && werte[0][0] != '\0')
    *static_cast<bool*>(ziel) = true;
  return 0;
}

// Initialises the loaded engine and makes sure it is the encrypting build: a plain
// SQLite library would initialise too, but could not open the books.
bool engineStartet(void* bibliothek) {
  const auto initialisiere = symbol<InitialisiereFn>(bibliothek, "sqlite3_initialize");
  const auto beende = symbol<BeendeFn>(bibliothek, "sqlite3_shutdown");
  const auto oeffne = symbol<OeffneFn>(bibliothek, "sqlite3_open_v2");
  const auto schliesse = symbol<SchliesseFn>(bibliothek, "sqlite3_close");
  const auto fuehreAus = symbol<AusfuehreFn>(bibliothek, "sqlite3_exec");
  const bool mitSchluessel = dlsym(bibliothek, "sqlite3_key") != nullptr;
  if (!initialisiere || !oeffne || !schliesse || !fuehreAus || !mitSchluessel) return false;

  if (initialisiere() != kOk) return false;

  bool verschluesselt = false;
  void* db = nullptr;
  // open_v2 may hand back a handle even when it fails; it must be closed either way.
  if (oeffne(":memory:", &db, kLesenSchreiben | kAnlegen, nullptr) == kOk && db != nullptr) {
    bool version = false;
    verschluesselt = fuehreAus(db, "PRAGMA cipher_version;", merkeVersion, &version, nullptr) == kOk
                     && version;
  }
  if (db != nullptr) schliesse(db);
  if (beende) beende();
  return verschluesselt;
}

}  // namespace

MotorPruefung::MotorPruefung(QStringList kandidaten) : kandidaten_(std::move(kandidaten)) {}

QStringList MotorPruefung::standardKandidaten() {
  const QString eigenes = QCoreApplication::applicationDirPath();
  return {
      QDir(eigenes).filePath(QStringLiteral("libsqlcipher.so.0")),
      QDir(eigenes).filePath(QStringLiteral("libsqlcipher.so")),
      QStringLiteral("libsqlcipher.so.0"),
      QStringLiteral("libsqlcipher.so"),
  };
}

bool MotorPruefung::istInstalliert() const {
  for (const QString& kandidat : kandidaten_) {
    void* bibliothek = dlopen(QFile::encodeName(kandidat).constData(), RTLD_NOW | RTLD_LOCAL);
    if (bibliothek == nullptr) continue;  // not there or not loadable: look further
    const bool ok = engineStartet(bibliothek);
    dlclose(bibliothek);
    return ok;
  }
  return false;
}

T_Form2::T_Form2(QStringList kandidaten, QWidget* parent)
    : QWidget(parent), pruefung_(std::move(kandidaten)) {
  setWindowTitle(QStringLiteral("VarPGM"));
  QFont schrift(QStringLiteral("Tahoma"), 8);
  schrift.setStyleHint(QFont::SansSerif);
  setFont(schrift);

  QFont gross = schrift;
  gross.setPointSize(12);

  // The engine that lx uses in place of the old platform's database engine: SQLCipher.
  Label2 = new QLabel(
      QStringLiteral("SQLCipher (Datenbankmaschine mit Verschlüsselung) wird von lx verwendet:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFont(gross);

  Label1 = new QLabel(QStringLiteral("SQLCipher ist "), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(gross);
  Label1->setAlignment(Qt::AlignCenter);

  auto* spalte = new QVBoxLayout(this);
  spalte->setContentsMargins(8, 8, 8, 8);
  spalte->addWidget(Label2);
  spalte->addWidget(Label1, 1);

  resize(685, 118);
  move(0, 0);
}

bool T_Form2::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(e);
}

// Some window systems activate a new window late or not at all; the first look at
// the window must already carry a result.
void T_Form2::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) FormActivate();
}

void T_Form2::FormActivate() {
  Label1->setText(QStringLiteral("SQLCipher ist ")
                  + (pruefung_.istInstalliert() ? QStringLiteral("INSTALLIERT")
                                                : QStringLiteral("NICHT (richtig) INSTALLIERT")));
}
