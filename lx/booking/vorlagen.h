// The booking-text templates of the file "vorlagen.txt" in the working directory: one template
// a line, Windows-1252 with CR LF, kept sorted alphabetically without regard to case (umlauts
// next to their base letters), no two that differ only in case. The whole list is written back
// after every change.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

// The templates of the file; an unreadable or missing file gives an empty list.
std::vector<std::string> ladeVorlagen(const std::filesystem::path& verzeichnis);
// Replaces the file with the list. Throws Fehler when the file cannot be written.
void schreibeVorlagen(const std::filesystem::path& verzeichnis, const std::vector<std::string>& vorlagen);

// Sorts as the list shows them.
void sortiereVorlagen(std::vector<std::string>& vorlagen);
// Throws Fehler (German) for a text that cannot be a template: blank, holding a line break or
// another control character, or longer than the booking text (50 characters).
void pruefeVorlage(std::string_view text);
// Adds the text at its sorted place; false (nothing added) for one that is in the list already,
// compared without regard to case. Throws Fehler, adding nothing, where pruefeVorlage does.
bool nimmVorlageAuf(std::vector<std::string>& vorlagen, std::string_view text);
// Removes the template at index (0-based); false when there is none.
bool entferneVorlage(std::vector<std::string>& vorlagen, int index);
// The index of the template equal to text (exact first, then without regard to case); -1 for none.
int findeVorlage(const std::vector<std::string>& vorlagen, std::string_view text);

}  // namespace lx
