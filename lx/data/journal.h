// The journal: booking lines in booking order. Lines are addressed by their 1-based position;
// inserting before a line, appending, deleting and finding a line's position are cheap, because
// the order lives in a gapped position key of which an in-memory copy is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/saetze.h"

namespace lx {

class Verbindung;

class Journal {
 public:
  // schema: the attached file that holds the table ("main" for journal.DB, "journal1").
  Journal(Verbindung& v, std::string schema);

  static void legeAn(Verbindung& v, const std::string& schema);
  static bool hatTabelle(Verbindung& v, const std::string& schema);

  int64_t anzahl() const { return pos_.size(); }
  JournalZeile lese(int64_t position) const;  // 1 … anzahl()
  void schreibe(int64_t position, const JournalZeile& z);
  // The new line takes the given position; the lines from there on move one down.
  void fuegeEinVor(int64_t position, const JournalZeile& z);
  void haengeAn(const JournalZeile& z);
  void loesche(int64_t position);
  void leeren();
  // Position of the first line carrying this booking number.
  std::optional<int64_t> findeBnr(int32_t bnr) const;
  // Lines von … bis (inclusive, clamped) in order; the callback returns false to stop.
  void durchlaufe(int64_t von, int64_t bis,
                  const std::function<bool(int64_t position, const JournalZeile&)>& f) const;

  // Sums of SollBetrag + UstSoll and of HabenBetrag + UstHaben over the lines from the first
  // up to the first line that is neither posted ("=") nor secured ("#"), without it.
  std::pair<Betrag, Betrag> summenGebucht() const;

  // Re-reads the order after a rolled-back transaction.
  void ladeReihenfolge();

 private:
  int64_t schluessel(int64_t position) const;
  void nummeriereNeu();
  void schreibeZeile(int64_t pos, const JournalZeile& z, bool neu);

  Verbindung& v_;
  std::string tabelle_;  // schema.journal
  std::vector<int64_t> pos_;  // the Pos key of each line, ascending
};

}  // namespace lx
