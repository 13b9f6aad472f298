#include "report/berichtsziel.h"

#include <optional>
#include <string>
#include <string_view>

#include "data/dateien.h"
#include "data/sicherung.h"
#include "data/text.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

// The files of books, wherever they stand; a name that continues one of them with "." or "-"
// is a helper file of an operation on it (a temporary copy, a rollback journal, a backup copy).
constexpr std::string_view kBuecherdateien[] = {
    "journal.DB", "kntplan.DB",   "konten.DB", "journal1.DB", "knt9plan.DB",       "journal9.DB",
    "Talpo.Ini",  "vorlagen.txt", "lx.sperre", "lx.stapel",   "lx.umschluesselung",
};

// What operations call the files they write beside another one before it takes its place, or
// the copies they keep until they are done ("ustmeldung12.txt.neu", "Talpo.Ini.stapel" …).
constexpr std::string_view kVorgangsendungen[] = {".neu", ".stapel", ".sicherung", ".salz", "-journal"};

bool istBuecherdatei(std::string_view name) {
  for (const std::string_view e : kVorgangsendungen)
    if (name.size() > e.size() && gleichOhneFall(name.substr(name.size() - e.size()), e)) return true;
  for (const std::string_view d : kBuecherdateien) {
    if (name.size() < d.size() || !gleichOhneFall(name.substr(0, d.size()), d)) continue;
    if (name.size() == d.size() || name[d.size()] == '.' || name[d.size()] == '-') return true;
  }
  return false;
}

// A directory that an operation builds or sets aside while it replaces one (neubau.h).
bool istBaustelle(std::string_view name) {
  return name.size() > 1 && name.front() == '.' &&
         (name.ends_with(".im-Aufbau") || name.ends_with(".alt") || name.ends_with(".neu"));
}

fs::path aufgeloest(const fs::path& p) {
  std::error_code ec;
  const fs::path absolut = fs::absolute(p.empty() ? fs::path(".") : p, ec);
  const fs::path echt = fs::weakly_canonical(absolut, ec);
  return (ec ? absolut : echt).lexically_normal();
}

// The rest of p below ordner, compared without regard to case; nullopt when p is not inside.
std::optional<fs::path> unterhalb(const fs::path& p, const fs::path& ordner) {
  auto a = p.begin();
  for (auto o = ordner.begin(); o != ordner.end(); ++o, ++a) {
    if (o->empty()) continue;  // the empty last part of "dir/"
    if (a == p.end() || !gleichOhneFall(a->string(), o->string())) return std::nullopt;
  }
  fs::path rest;
  for (; a != p.end(); ++a) rest /= *a;
  return rest;
}

}  // namespace

void pruefeBerichtsziel(const fs::path& verzeichnis, const fs::path& ziel) {
  const fs::path z = aufgeloest(ziel);
  const fs::path w = aufgeloest(verzeichnis);
  const auto verweigere = [&](const std::string& grund) {
    throw Fehler("Die Datei \"" + ziel.string() + "\" wird nicht geschrieben: " + grund +
                 ". Bitte einen anderen Namen oder Ort wählen.");
  };
  if (istBuecherdatei(z.filename().string()))
    verweigere("\"" + z.filename().string() +
               "\" ist eine Datei der Bücher (Tabelle, Einstellungen, Vorlagen, Sperrdatei oder Datei eines "
               "laufenden Vorgangs)");
  for (const fs::path& teil : z.parent_path())
    if (istBaustelle(teil.string()))
      verweigere("sie läge im Verzeichnis \"" + teil.string() + "\", das ein Vorgang gerade aufbaut oder ersetzt");
  if (const auto rest = unterhalb(z, w); rest && !rest->empty() && rest->begin()->string().starts_with("."))
    verweigere("\"" + rest->begin()->string() + "\" gehört zu einem Vorgang an den Büchern");
  if (const auto rest = unterhalb(z, aufgeloest(sicherungsordner(verzeichnis))); rest && !rest->empty())
    verweigere("dort liegen die Sicherungen der Bücher");
}

}  // namespace lx
