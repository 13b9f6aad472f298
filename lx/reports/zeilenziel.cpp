/*
 * Implements Textdateien over AtomareDatei. beginne opens one file under the directory, and zeile
 * converts each line to Windows-1252 and appends CR LF. fertig commits the file and empties the
 * slot, so zeile or fertig without an open file throws logic_error.
 */
#include "reports/zeilenziel.h"

#include <stdexcept>

#include "data/dateien.h"
#include "data/text.h"

namespace lx {

Textdateien::Textdateien(std::filesystem::path verzeichnis) : verzeichnis_(std::move(verzeichnis)) {}

Textdateien::~Textdateien() = default;

void Textdateien::beginne(const std::string& dateiname) {
  datei_ = std::make_unique<AtomareDatei>(verzeichnis_ / dateiname);
}

void Textdateien::zeile(std::string_view text) {
  if (!datei_) throw std::logic_error("Textdateien: eine Zeile ohne begonnene Datei");
  datei_->schreibe(nachCp1252(text));
  datei_->schreibe("\r\n");
}

void Textdateien::fertig() {
  if (!datei_) throw std::logic_error("Textdateien: keine Datei begonnen");
  datei_->uebernimm();
  datei_.reset();
}

}  // namespace lx
