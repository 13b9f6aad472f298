// lxpdf: the PDF writer of lxcli. lxcli itself links no Qt, so that every verb without "--pdf"
// starts without loading it; for a print it hands the page or the overview to this program
// through its standard input (see report/druckauftrag.h).
//
//   lxpdf seite DATEI        a report page
//   lxpdf uebersicht DATEI   the overview with its charts
//
// Exit status: 0 written, 1 the file cannot be written (it is then as it was), 2 wrong call or a
// broken order.
#include <QApplication>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <locale>

#include "app/speicherabzug.h"
#include "data/dateien.h"
#include "report/druckauftrag.h"
#include "report/lxdruck.h"
#include "uebersicht/lxuebersichtdruck.h"
#include "uebersicht/uebersicht.h"

int main(int argc, char** argv) {
  lx::verbieteSpeicherabzug();
  if (argc != 3 || (std::strcmp(argv[1], "seite") != 0 && std::strcmp(argv[1], "uebersicht") != 0)) {
    std::cerr << "Aufruf: lxpdf seite|uebersicht DATEI < Druckauftrag\n";
    return 2;
  }
  const bool seite = std::strcmp(argv[1], "seite") == 0;
  const std::filesystem::path datei = argv[2];
  std::cin.imbue(std::locale::classic());
  try {
    // The order is read whole before Qt starts: a broken one costs no start of the libraries.
    std::optional<lx::Berichtsseite> s;
    std::optional<lx::Uebersicht> u;
    if (seite)
      s = lx::leseSeitenauftrag(std::cin);
    else
      u = lx::leseUebersichtsauftrag(std::cin);
    // Without a display: the page is only painted into the file. The application keeps the
    // name it had when lxcli drew its PDFs itself.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qArgc = 1;
    char name[] = "lxcli";
    char* qArgv[] = {name, nullptr};
    QApplication app(qArgc, qArgv);
    return (seite ? lxq::schreibePdf(*s, datei) : lxq::schreibeUebersichtPdf(*u, datei)) ? 0 : 1;
  } catch (const lx::Fehler& f) {
    std::cerr << f.what() << "\n";
    return 2;
  }
}
