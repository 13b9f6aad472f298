/*
 * Reads one line byte by byte straight from the stream buffer. The line is returned without its LF
 * and without one trailing CR, or as nullopt when no byte at all is left. A line longer than the
 * cap throws.
 */
#include "zeilenlesen.h"

#include <istream>

#include "data/dateien.h"

namespace lxcli {

std::optional<std::string> leseZeile(std::istream& ein, std::size_t hoechstens, std::string_view was) {
  const auto zuLang = [&] {
    return lx::Fehler(std::string(was) + " ist länger als " + std::to_string(hoechstens) +
                      " Bytes und wird nicht gelesen.");
  };
  std::streambuf* puffer = ein.rdbuf();
  std::string zeile;
  bool gelesen = false;
  // A stream without a buffer is read as immediate end of input.
  for (int c; (c = puffer ? puffer->sbumpc() : std::char_traits<char>::eof()) != std::char_traits<char>::eof();) {
    gelesen = true;
    if (c == '\n') break;
    // One byte more than the cap may be the CR of a CR LF.
    if (zeile.size() > hoechstens) throw zuLang();
    zeile.push_back(static_cast<char>(c));
  }
  if (!gelesen) {
    ein.setstate(std::ios::eofbit | std::ios::failbit);
    return std::nullopt;
  }
  if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
  // With a cap of 4, "abcd\r" passes the loop check and loses its CR; "abcde" is refused here.
  if (zeile.size() > hoechstens) throw zuLang();
  return zeile;
}

}  // namespace lxcli
