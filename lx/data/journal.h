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
  // Books made before the index by booking number covered the sums (summenGebucht()) get it at
  // opening, in place of the old one, all or nothing; where it cannot be written the sums read
  // the table, with the same result.
  static void ergaenzeSummenIndex(Verbindung& v, const std::string& schema);
  static bool hatTabelle(Verbindung& v, const std::string& schema);

  int64_t anzahl() const { return static_cast<int64_t>(reihenfolge().size()); }
  // Without reading the order of the lines.
  bool leer() const;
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
  // Every line in order with the fields of its posting only: Buchtext, Anr, Beleg and the three
  // Saldo2 stay empty. A report that sums the whole journal reads neither those columns nor the
  // order of the lines (the walk does not need their keys).
  void durchlaufeBuchungen(const std::function<bool(int64_t position, const JournalZeile&)>& f) const;

  // Sums of SollBetrag + UstSoll and of HabenBetrag + UstHaben over the lines from the first
  // up to the first line that is neither posted ("=") nor secured ("#"), without it. Read in one
  // pass over the index that covers those columns; only where a posted line follows one that is
  // not (or an amount is no whole number) in a walk in journal order.
  std::pair<Betrag, Betrag> summenGebucht() const;

  // Forgets the order after a rolled-back transaction; the next use reads it again.
  void ladeReihenfolge();

 private:
  int64_t schluessel(int64_t position) const;
  void nummeriereNeu();
  void nummeriereNeuImRahmen();
  void schreibeZeile(int64_t pos, const JournalZeile& z, bool neu);

  // The order is read at its first use, not when the books open: a verb that never touches
  // the journal's lines by position does not pay for reading every key of a long journal.
  std::vector<int64_t>& reihenfolge() const;

  Verbindung& v_;
  std::string tabelle_;  // schema.journal
  mutable std::vector<int64_t> pos_;  // the Pos key of each line, ascending (when geladen_)
  mutable bool geladen_ = false;
  bool schnelleSummen_ = false;  // the engine knows the pass of summenGebucht()
};

}  // namespace lx
