// SWIFT MT940 statements as Austrian banks send them: :20:, :25:, :28C:, :60F:, :61:, :86:
// (structured with the sub-fields ?00 … ?63, or free text, over several lines) and :62F:.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "bankimport/auszug.h"

namespace lx::bank {

bool siehtAusWieMt940(std::string_view bytes);
// Every statement of the file; throws Fehler naming the file and the line.
std::vector<Auszug> liesMt940(const std::filesystem::path& datei, std::string_view bytes);

}  // namespace lx::bank
