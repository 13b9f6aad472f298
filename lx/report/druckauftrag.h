// A print handed over to another program: a report page or the overview written into a byte
// stream and read back there unchanged, so that lxcli can leave the drawing to its PDF helper
// (lxpdf) and start without the libraries of the windows. The stream is only ever read by the
// same build that wrote it.
#pragma once

#include <iosfwd>

#include "report/berichtsseite.h"

namespace lx {

struct Uebersicht;

// The page with its font, orientation, job title, file name and every line with its format.
void schreibeAuftrag(std::ostream& aus, const Berichtsseite& seite);
// The page as it was written; its lines are kept in a Zeilenspeicher, not in memory. Throws
// Fehler when the stream is broken or cut short.
Berichtsseite leseSeitenauftrag(std::istream& ein);

// Every figure of the overview.
void schreibeAuftrag(std::ostream& aus, const Uebersicht& u);
Uebersicht leseUebersichtsauftrag(std::istream& ein);

}  // namespace lx
