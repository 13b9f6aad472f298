// Text helpers of the books: strings are UTF-8 inside the program; files written for the user
// are Windows-1252. Upper and lower case follow the letters of Windows-1252 (ä/Ä, ö/Ö, ü/Ü …).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lx {

// Windows-1252 bytes to UTF-8 (bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D become U+0081 … as in Windows).
std::string ausCp1252(std::string_view bytes);
// UTF-8 to Windows-1252; a character without a Windows-1252 form becomes "?".
std::string nachCp1252(std::string_view utf8);
bool istUtf8(std::string_view bytes);
// A text file's content as UTF-8: valid UTF-8 stays, anything else is read as Windows-1252.
// A UTF-8 byte-order mark is dropped.
std::string textAusDatei(std::string_view bytes);

size_t zeichenAnzahl(std::string_view utf8);
// At most n characters (not bytes); never splits a character.
std::string schneide(std::string_view utf8, size_t n);

std::string grossSchreiben(std::string_view utf8);
std::string kleinSchreiben(std::string_view utf8);
bool gleichOhneFall(std::string_view a, std::string_view b);
bool beginntMitOhneFall(std::string_view text, std::string_view anfang);

std::string trimme(std::string_view s);  // blanks and tabs at both ends

// A control character (below the blank, or DEL) in a field of the books would break the text
// reports, the CSV files and the tab-separated lines of lxcli; fields refuse them.
bool hatSteuerzeichen(std::string_view s);
std::string steuerzeichenMeldung(std::string_view feld);  // "Das Feld \"feld\" enthält …"
// Text inside the program is UTF-8; bytes that are not (Windows-1252 handed over by a script or
// a terminal) would be stored as they are and shown as "?". Fields refuse them with this message.
std::string keinUtf8Meldung(std::string_view feld);
// Whether the bytes can be a text file of the books (Windows-1252 or UTF-8): no UTF-16 or
// UTF-32 byte-order mark, no NUL and no control character but tab, CR and LF.
bool istTextinhalt(std::string_view bytes);

// Decimal integer with optional sign and blanks around; nullopt for anything else or overflow.
std::optional<long long> parseGanzzahl(std::string_view s);

}  // namespace lx
