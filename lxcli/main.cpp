#include <filesystem>
#include <iostream>

#include "app/speicherabzug.h"
#include "befehle.h"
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
  lxcli::Umgebung u{std::filesystem::current_path(), std::cin, std::cout, std::cerr, lxcli::schreibePdfMitHelfer};
  // PDF files are drawn by the helper lxpdf: lxcli itself starts without Qt.
  u.uebersichtPdf = lxcli::schreibeUebersichtPdfMitHelfer;
  int status = 1;
  try {
    status = lxcli::fuehreAus(argumente, u);
  } catch (const std::exception& e) {
    std::cerr << "Unerwarteter Fehler: " << e.what() << "\n";
  }
  return status;
}
