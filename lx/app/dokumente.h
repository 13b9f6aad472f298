// Documents and addresses that the program opens through the desktop, with the message shown
// when that fails, and the program information of the info window.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/programminfo.h"

namespace lx {

struct Dokument {
  std::string ziel;       // a file path or a web address
  bool datei = false;     // a file or folder: it must exist to be opened
  std::string fehlmeldung;
};

// The manual "LxDoku.pdf": in the kept program path when the user set one, else where
// programmdatei() finds it beside the running program.
Dokument handbuch(std::string_view programmpfad, const std::filesystem::path& programmverzeichnis);
// "Talpo Homepage": the program has no web page; the package's documentation folder (licence,
// origin of the source, changes) is what it has, in "../share/doc/lx" below the program.
Dokument homepage(const std::filesystem::path& programmverzeichnis);
// "Talpo Fragen und Antworten": the help context of the questions and answers in the help file.
inline constexpr int kHilfekontextFragen = 15;
// The user's own information document "LxInfo.doc" in the working directory.
Dokument lxInfo(const std::filesystem::path& verzeichnis);
// A file shipped with the program: beside the program file in the build tree, in
// "../share/lx" below it when installed. Where neither holds it, the installed place.
std::filesystem::path programmdatei(const std::filesystem::path& programmverzeichnis, std::string_view name);
// The help file of the program "Talpo-Hilfe.html", looked for as programmdatei() looks:
// beside the program, then in "../share/lx". ziel is the file found, or the installed place
// when neither holds it; fehlmeldung names both places looked at.
Dokument hilfedatei(const std::filesystem::path& programmverzeichnis);
// The places where the help file is looked for, in that order.
std::vector<std::filesystem::path> hilfeorte(const std::filesystem::path& programmverzeichnis);
// The anchor of a help context in the help file: "inhalt" for 0 (the contents), else
// "kontext-" and the number.
std::string hilfeanker(int kontext);

}  // namespace lx
