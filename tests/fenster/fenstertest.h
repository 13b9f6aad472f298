// What the window tests share: a fresh copy of the sample books, a main window on it with
// scripted conversations and a desktop that records what it was asked to open.
#pragma once

#include <QApplication>
#include <QUrl>
#include <memory>

#include "app/lx_main.h"
#include "app/lxschale.h"
#include "app/rueckfrage.h"
#include "data/neuebuecher.h"
#include "hilfen/tempverzeichnis.h"

namespace lx::test {

struct AufzeichnendeSchale : lxq::Schale {
  QList<QUrl> geoeffnet;
  bool gelingt = true;
  bool oeffne(const QUrl& url) override {
    geoeffnet.append(url);
    return gelingt;
  }
};

inline void kopiereMuster(const std::filesystem::path& ziel) {
  for (const auto& e : std::filesystem::directory_iterator(MUSTER_VERZEICHNIS))
    if (e.path().filename() != "lx.sperre") std::filesystem::copy_file(e.path(), ziel / e.path().filename());
}

inline void warte() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The main window on a copy of the sample books (leereBuecher: new books with the sample chart
// and an empty journal), shown, with its child windows.
struct Fensterumgebung {
  TempVerzeichnis dir;
  SkriptRueckfrage r;
  AufzeichnendeSchale schale;
  std::unique_ptr<T_Talpo> talpo;

  explicit Fensterumgebung(bool mitKindern = true, bool leereBuecher = false) {
    if (leereBuecher) legeNeueBuecherAn(dir, true);
    else kopiereMuster(dir);
    talpo = std::make_unique<T_Talpo>(dir.pfad(), r, schale);
    talpo->resize(1400, 1000);
    talpo->show();
    QApplication::setActiveWindow(talpo.get());
    if (mitKindern) talpo->erzeugeKindfenster();
    warte();
  }
};

}  // namespace lx::test
