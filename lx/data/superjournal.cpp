#include "data/superjournal.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "data/dateien.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

// A rollback journal that names a super-journal ends with: the name, its length (4 bytes,
// big-endian), its checksum (the sum of its bytes, 4 bytes) and the journal magic (8 bytes).
constexpr unsigned char kJournalMagie[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr uint32_t kHoechstNamenslaenge = 4096;

uint32_t zahl32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

// The journals a super-journal lists: file names separated by NUL bytes.
std::vector<fs::path> gelisteteJournale(const fs::path& superjournal) {
  std::vector<fs::path> aus;
  std::ifstream ein(superjournal, std::ios::binary);
  std::string name;
  while (std::getline(ein, name, '\0'))
    if (!name.empty()) aus.emplace_back(name);
  return aus;
}

}  // namespace

std::string benannterSuperjournal(const fs::path& journal) {
  std::ifstream ein(journal, std::ios::binary | std::ios::ate);
  if (!ein) return {};
  const std::streamoff groesse = ein.tellg();
  if (groesse < 16) return {};
  // A journal whose first byte is zero is not hot: the engine never rolls it back, so it needs no
  // super-journal, whatever name stands at its end (left there by an earlier, finished commit or by
  // one that ended before the journal was complete).
  char erstes = 0;
  ein.seekg(0);
  if (!ein.read(&erstes, 1) || erstes == 0) return {};
  char ende[16];
  ein.seekg(groesse - 16);
  if (!ein.read(ende, 16) || std::memcmp(ende + 8, kJournalMagie, 8) != 0) return {};
  const uint32_t laenge = zahl32(ende);
  if (laenge == 0 || laenge > kHoechstNamenslaenge || laenge > groesse - 16) return {};
  std::string name(laenge, '\0');
  ein.seekg(groesse - 16 - laenge);
  if (!ein.read(name.data(), laenge)) return {};
  uint32_t summe = zahl32(ende + 4);
  for (const char c : name) summe -= static_cast<uint32_t>(static_cast<int>(static_cast<signed char>(c)));
  return summe == 0 ? name : std::string();
}

void entferneVerwaisteSuperjournale(const fs::path& hauptdatei) {
  const fs::path verzeichnis = hauptdatei.parent_path().empty() ? fs::path(".") : hauptdatei.parent_path();
  const std::string anfang = hauptdatei.filename().string() + "-mj";
  std::error_code ec;
  std::vector<fs::path> superjournale, journale;
  for (fs::directory_iterator it(verzeichnis, ec), ende; !ec && it != ende; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(anfang)) superjournale.push_back(it->path());
    if (name.ends_with("-journal")) journale.push_back(it->path());
  }
  for (const fs::path& sj : superjournale) {
    std::vector<fs::path> kandidaten = journale;
    for (const fs::path& j : gelisteteJournale(sj)) kandidaten.push_back(j);
    bool benannt = false;
    for (const fs::path& j : kandidaten) {
      const std::string name = benannterSuperjournal(j);
      // Named by its full path; the file name alone counts too, for books that were moved.
      if (!name.empty() && fs::path(name).filename() == sj.filename()) benannt = true;
    }
    if (!benannt) fs::remove(sj, ec);
  }
}

}  // namespace lx
