// Opening files and web addresses with the programs the desktop associates with them.
#pragma once

#include <QUrl>

#include "app/dokumente.h"
#include "app/rueckfrage.h"

namespace lxq {

struct Schale {
  virtual ~Schale() = default;
  virtual bool oeffne(const QUrl& url) = 0;  // false when the desktop cannot open it
};

struct DesktopSchale : Schale {
  bool oeffne(const QUrl& url) override;
};

// Opens the document; a missing file or a refusal of the desktop is told with its message.
bool oeffneDokument(Schale& schale, lx::Rueckfrage& r, const lx::Dokument& d);

}  // namespace lxq
