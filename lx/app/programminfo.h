// What the program says about itself: the name and version that begin the main window's
// caption and the prints' closing lines, and the texts of the info window. The one place for
// these values. There is no web page of the program: the help menu and the prints name only
// what is real (the program, the package's documentation folder, the help).
#pragma once

namespace lx::programminfo {

inline constexpr const char* kProduktVersion = "Talpo v103";  // the main window's caption begins with it
inline constexpr const char* kProgramm = "lx Buchhaltung";
// The version is the build's (CMake's project version), set where the info window is compiled.
inline constexpr const char* kLizenz = "GPL-3.0-or-later (GNU General Public License, Version 3 oder später)";
inline constexpr const char* kQuelltext =
    "Freie Software: den Quelltext erhalten Sie vom Anbieter dieses Pakets (GPL, Abschnitt 6).";

}  // namespace lx::programminfo
