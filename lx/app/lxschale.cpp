#include "app/lxschale.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "app/lxhilfen.h"

namespace lxq {

bool DesktopSchale::oeffne(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool oeffneDokument(Schale& schale, lx::Rueckfrage& r, const lx::Dokument& d) {
  QUrl url;
  if (d.datei) {
    const QFileInfo info(q(d.ziel));
    // The desktop only starts a viewer; whether the file (or folder) is there is known here.
    if (!info.exists()) {
      r.meldung(d.fehlmeldung);
      return false;
    }
    url = QUrl::fromLocalFile(info.absoluteFilePath());
  } else {
    url = QUrl(q(d.ziel));
  }
  if (!schale.oeffne(url)) {
    r.meldung(d.fehlmeldung);
    return false;
  }
  return true;
}

}  // namespace lxq
