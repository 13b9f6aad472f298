// What the program says about itself: the name and version that begin the main window's
// caption and the prints' closing lines, the addresses the help menu and the prints name, and
// the texts of the info window. The one place for these values.
#pragma once

namespace lx::programminfo {

inline constexpr const char* kProduktVersion = "Talpo v103";  // the main window's caption begins with it
inline constexpr const char* kProgramm = "Talpo";
inline constexpr const char* kVersion = "Siehe Kopfzeile";
inline constexpr const char* kAutor = "Das lx-Team";
inline constexpr const char* kEigentum = "Freie Software nach der GNU General Public License, Version 3 oder später.";
inline constexpr const char* kAnschrift = "lx-Team, Postfach 12, 1010 Wien, Österreich";
inline constexpr const char* kMail = "lx@example.org";
inline constexpr const char* kHomepage = "https://lx.example.org/";
inline constexpr const char* kFragen = "https://lx.example.org/fragen.html";

}  // namespace lx::programminfo
