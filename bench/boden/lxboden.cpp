// The floor under every call of lxcli: what any verb must do before it reads a line of the
// books. It reads the table password from the settings, derives the key once (the protection of
// the books, which stays), opens the tables with it (and the change log's file where it has one) and reads each one's schema, and ends.
// bench/boden.sh runs it beside "lxcli status" on the same books; what status takes beyond it is
// the cost of the program itself.
//
//   lxboden BUECHERVERZEICHNIS
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/datenbank.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "data/salz.h"
#include "protokoll/protokoll.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Aufruf: lxboden BUECHERVERZEICHNIS\n";
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path dir = argv[1];
  try {
    const std::string passwort = lx::tabellenpasswort(lx::IniDatei(dir));
    const fs::path journal = lx::findeDatei(dir, lx::kJournalDatei);
    lx::Verbindung v(journal, passwort, false);
    int64_t objekte = v.einzelwert("SELECT count(*) FROM main.sqlite_master");
    const std::optional<lx::Salz> hauptsalz = passwort.empty() ? std::nullopt : lx::leseSalz(journal);
    const std::pair<const char*, const char*> weitere[] = {{lx::kKontenplanDatei, "kntplan"},
                                                           {lx::kKontenDatei, "konten"},
                                                           {lx::kJournal1Datei, "journal1"},
                                                           {lx::kProtokollDatei, "protokoll"}};
    for (const auto& [name, schema] : weitere) {
      const fs::path datei = lx::findeDatei(dir, name);
      // Books whose change log lives inside journal.DB have no file of it.
      if (name == lx::kProtokollDatei && !fs::exists(datei)) continue;
      if (hauptsalz && lx::leseSalz(datei) == hauptsalz)
        v.haengeAnMitHauptschluessel(datei, schema, false);
      else
        v.haengeAn(datei, schema, passwort, false);
      objekte += v.einzelwert(std::string("SELECT count(*) FROM ") + schema + ".sqlite_master");
    }
    std::cout << objekte << " Tabellen und Indizes geöffnet\n";
    return 0;
  } catch (const lx::Fehler& f) {
    std::cerr << f.what() << "\n";
    return 1;
  }
}
