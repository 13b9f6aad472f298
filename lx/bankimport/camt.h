// ISO 20022 camt.053 (bank to customer statement) in the versions 001.02, 001.04 and 001.08,
// read with libxml2. The namespace of the document names the version.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "bankimport/auszug.h"

namespace lx::bank {

// Whether the bytes look like a camt.053 document (an XML document naming its namespace).
bool siehtAusWieCamt(std::string_view bytes);
// Every statement of the document; booked entries only (pending ones are not statements yet).
// Throws Fehler naming the file and the line or element.
std::vector<Auszug> liesCamt(const std::filesystem::path& datei, std::string_view bytes);

}  // namespace lx::bank
