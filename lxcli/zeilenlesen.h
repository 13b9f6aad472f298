// Lines from standard input or a script file, with a cap on their length: an input without
// line ends (a device, a binary file) is refused after the cap instead of filling the memory.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace lxcli {

inline constexpr std::size_t kSkriptzeileHoechstens = 64 * 1024;  // bytes of one script line
inline constexpr std::size_t kPasswortzeileHoechstens = 1024;     // bytes of one password line

// The next line without its end (LF or CR LF); nullopt at the end of the input. A line of more
// than hoechstens bytes throws lx::Fehler "<was> ist länger als … Bytes …" after reading at most
// hoechstens + 2 bytes of it; the rest of the input stays unread.
std::optional<std::string> leseZeile(std::istream& ein, std::size_t hoechstens, std::string_view was);

}  // namespace lxcli
