// Viewing the change log: the entries that pass a filter, as text lines and as a printable
// page. The window and "lxcli protokoll" show the same lines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/datum.h"
#include "protokoll/protokoll.h"

namespace lx {

class Buecher;
class Berichtsseite;

struct ProtokollFilter {
  std::optional<Datum> von, bis;  // local date of the entry, both inclusive
  std::string vorgang;            // the operation begins with it (without regard to case); empty: all
  std::string konto;              // an entry that touches this account; empty: all
  std::optional<int32_t> bnr;     // an entry that touches this booking number
};

bool passt(const ProtokollEintrag& e, const ProtokollFilter& f);

// The lines of one entry: its head and, except for a recorded state, one line per changed row.
std::vector<std::string> eintragsZeilen(const ProtokollEintrag& e);

// The entries that pass, in order.
void durchlaufeProtokoll(Buecher& b, const ProtokollFilter& f, const std::function<bool(const ProtokollEintrag&)>& fn);

// The printed list (landscape, "Courier New" 8) of the entries that pass.
void protokollSeite(Buecher& b, const ProtokollFilter& f, const std::string& mandant, Berichtsseite& seite);

}  // namespace lx
