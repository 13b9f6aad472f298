// Documents of the bookings: the files of the folder "belege" in the working directory. A
// document reference (the line's Beleg) names a file there, with or without its extension.
// The reference is user input that becomes a path, so only plain file names inside that folder
// are ever handed on to be opened: a reference with a folder part ("../x", "a/b") or one that
// leads outside the folder through a link is treated as a document that is not there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

// The extensions tried, in this order, for a reference without one.
const std::vector<std::string>& belegEndungen();

struct Belegsuche {
  bool leer = false;       // no reference: say how documents are kept
  bool mitEndung = false;  // the reference names its extension: nothing is said when it fails
  // The files that exist, in the order in which they are to be opened (the extensions of
  // belegEndungen(), then any other extension by name); the first one that the desktop opens
  // ends the search.
  std::vector<std::filesystem::path> kandidaten;
  // When none of them opens: which document is missing, or, when there is one, why it does not
  // open (belegNichtGeoeffnet). Empty for a reference with extension whose file is missing.
  std::string fehlmeldung;
};

// Whether a program of that name lies, executable, in a folder of PATH.
bool programmImSuchpfad(std::string_view name);
// The message for a document that exists but that the desktop did not open: the missing helper
// program ("xdg-open") when it is missing, else the missing program for the file's kind.
std::string belegNichtGeoeffnet(const std::filesystem::path& datei);

Belegsuche sucheBeleg(const std::filesystem::path& verzeichnis, std::string_view referenz);

// The message for an empty reference.
std::string belegHinweisLeer();

// The document reference from a picked file name: cut before the first of ".pdf", ".doc",
// ".sxw", ".sxc", ".xls", ".jpg", ".txt" that it contains, in this order, case as written.
std::string belegAusDateiname(std::string_view name);

// The folder of the documents in the working directory (its name matched without regard to case).
std::filesystem::path belegOrdner(const std::filesystem::path& verzeichnis);

}  // namespace lx
