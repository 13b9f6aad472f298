// Validates an upload file against the tax office's schema of its period (libxml2).
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <string>

namespace lx::test {

// Picks the schema for periods from 07/2026 or the 01/2022 one. The files are read from the source
// tree named by QUELL_VERZEICHNIS when the test runs.
inline std::filesystem::path u30Schema(bool ab072026) {
  return std::filesystem::path(QUELL_VERZEICHNIS) / "tests/finanzamt/schema" /
         (ab072026 ? "BMF_ERKLAERUNGS_UEBERMITTLUNG_U30_07_2026.xsd" : "BMF_ERKLAERUNGS_UEBERMITTLUNG_U30_01_2022.xsd");
}

// Empty when the document is valid; otherwise libxml2's messages.
inline std::string schemaFehler(const std::string& xml, const std::filesystem::path& xsd) {
  std::string fehler;
  // A lambda without captures converts to the C callback type. Each message is appended with its
  // line number to the string passed as the context pointer, with no separator added between
  // messages.
  const xmlStructuredErrorFunc sammle = [](void* ziel, xmlErrorPtr f) {
    if (f && f->message) *static_cast<std::string*>(ziel) += "Zeile " + std::to_string(f->line) + ": " + f->message;
  };
  xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt(xsd.c_str());
  xmlSchemaSetParserStructuredErrors(p, sammle, &fehler);
  xmlSchemaPtr schema = xmlSchemaParse(p);
  xmlSchemaFreeParserCtxt(p);
  if (!schema) return "Schema nicht lesbar: " + fehler;
  // XML_PARSE_NONET stops libxml2 from fetching anything over the network while parsing.
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "u30.xml", nullptr, XML_PARSE_NONET);
  if (!doc) {
    xmlSchemaFree(schema);
    return "kein XML";
  }
  // Validation messages go into the same string as parse messages. Context, document and schema
  // are then freed in that order.
  xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(v, sammle, &fehler);
  const int ergebnis = xmlSchemaValidateDoc(v, doc);
  xmlSchemaFreeValidCtxt(v);
  xmlFreeDoc(doc);
  xmlSchemaFree(schema);
  // A nonzero result with no message still yields "ungültig", so an invalid document never returns
  // empty.
  if (ergebnis != 0 && fehler.empty()) fehler = "ungültig";
  return fehler;
}

}  // namespace lx::test
