#include <filesystem>
#include <iostream>

#include "app/speicherabzug.h"
#include "befehle.h"
#include "data/systemfehler.h"
#include "pdfhelfer.h"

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
    // PDF files are drawn by the helper lxpdf: lxcli itself starts without Qt.
    lxcli::Umgebung u{lx::aktuellesVerzeichnis(), std::cin, std::cout, std::cerr, lxcli::schreibePdfMitHelfer};
    u.uebersichtPdf = lxcli::schreibeUebersichtPdfMitHelfer;
    status = lxcli::fuehreAus(argumente, u);
  } catch (...) {
    // Nothing ends the program with "terminate": the message in German, exit 1.
    std::cerr << lx::unerwarteterFehler(std::current_exception()) << "\n";
  }
  return status;
}
