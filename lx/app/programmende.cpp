#include "app/programmende.h"

#include "data/dateien.h"

namespace lx {
namespace fs = std::filesystem;

void schlussfrage(Rueckfrage& r, const std::function<void()>& datenpruefung) {
  // Only No skips the check; closing the box without an answer counts as Yes.
  if (r.frageJaNein(Frage::DatenpruefungAmEnde, kSchlussfrage) != Antwort::Nein && datenpruefung) datenpruefung();
}

void raeumeAufBeimEnde(const fs::path& verzeichnis) {
  const fs::path export_ = findeDatei(verzeichnis, kExportDatei);
  std::error_code ec;
  if (!fs::is_regular_file(export_, ec)) return;
  try {
    schreibeDateiAtomar(export_, "");
  } catch (const Fehler&) {
  }
}

}  // namespace lx
