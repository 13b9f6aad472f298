// The canonical content of a logged row (the SQL function lx_inhalt writes it): per field a
// type letter and its value, "n" for empty, "i17;" for a whole number, "r1.5;" for a floating
// point number, "t5:Kassa" for a text (length in bytes), "b3:..." for bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

struct InhaltFeld {
  char typ = 'n';
  std::optional<std::string> wert;  // nullopt for an empty field
};

// The fields of a canonical content; a malformed rest ends the list.
std::vector<InhaltFeld> zerlegeInhalt(std::string_view s);

}  // namespace lx
