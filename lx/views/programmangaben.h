// What the prints say about the program itself in their closing lines.
#pragma once

namespace lx {

inline constexpr const char* kProduktVersion = "Talpo v103";   // begins the main window's caption
inline constexpr const char* kHomepage = "www.talpo.at";     // the product's home page

}  // namespace lx
