// The check of the change log: the chain of its entries, and the tables against the last
// logged state of every row. What it finds names the entry or the row; a change made outside
// the program (another engine connection with the table password) shows as a row whose content
// differs from its last logged state, a row the log does not know, or a logged row that is gone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lx {

class Buecher;

struct ProtokollBefund {
  int64_t eintrag = 0;  // the entry named, 0 when none
  std::string text;
};

struct ProtokollPruefergebnis {
  int64_t eintraege = 0;
  std::vector<ProtokollBefund> befunde;
  bool inOrdnung() const { return befunde.empty(); }
};

ProtokollPruefergebnis pruefeProtokoll(Buecher& b);

}  // namespace lx
