#include <QApplication>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/speicherabzug.h"
#include "befehle.h"
#include "data/systemfehler.h"
#include "report/lxdruck.h"
#include "uebersicht/lxuebersichtdruck.h"

namespace {

// "druck ... --pdf DATEI": the page as the printing layer puts it on paper, into a PDF. Qt is
// started only for this, without a display.
// The application object is made at the first page and ends with main().
std::unique_ptr<QApplication> app;

void starteQt() {
  if (!app) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "lxcli";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
  }
}

bool schreibePdf(const lx::Berichtsseite& seite, const std::filesystem::path& datei) {
  starteQt();
  return lxq::schreibePdf(seite, datei);
}

bool schreibeUebersichtPdf(const lx::Uebersicht& u, const std::filesystem::path& datei) {
  starteQt();
  return lxq::schreibeUebersichtPdf(u, datei);
}

}  // namespace

int main(int argc, char** argv) {
  lx::verbieteSpeicherabzug();
  std::vector<std::string> argumente(argv + 1, argv + argc);
  // "-C VERZEICHNIS" before the verb: work in that folder, as if started there.
  while (argumente.size() >= 2 && argumente[0] == "-C") {
    std::error_code f;
    std::filesystem::current_path(std::filesystem::path(argumente[1]), f);
    if (f) {
      std::cerr << "Das Verzeichnis \"" << argumente[1] << "\" lässt sich nicht öffnen.\n";
      return 2;
    }
    argumente.erase(argumente.begin(), argumente.begin() + 2);
  }
  int status = 1;
  try {
    lxcli::Umgebung u{lx::aktuellesVerzeichnis(), std::cin, std::cout, std::cerr, schreibePdf};
    u.uebersichtPdf = schreibeUebersichtPdf;
    status = lxcli::fuehreAus(argumente, u);
  } catch (...) {
    // Nothing ends the program with "terminate": the message in German, exit 1.
    std::cerr << lx::unerwarteterFehler(std::current_exception()) << "\n";
  }
  app.reset();
  return status;
}
