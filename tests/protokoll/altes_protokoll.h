// Books whose change log lies in a file of its own, "protokoll.DB", in the two-table layout that
// the program kept before the log moved into journal.DB: made from books of today by moving
// their log out, keyed like the tables.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/datenbank.h"
#include "protokoll/protokoll.h"

namespace lx::test {

// The log entries eintraege move from journal.DB into protokoll.DB of dir.
inline void verlegeProtokollInEigeneDatei(const std::filesystem::path& dir, const std::string& passwort,
                                          const std::vector<ProtokollEintrag>& eintraege) {
  std::ofstream(dir / "protokoll.DB").close();  // an empty file is an empty database
  Verbindung v(dir / "journal.DB", passwort, false);
  v.haengeAnMitHauptschluessel(dir / "protokoll.DB", "alt", false);
  v.fuehreAus("BEGIN");
  v.fuehreAus("CREATE TABLE alt.protokoll(Nr INTEGER PRIMARY KEY, ZeitUTC TEXT NOT NULL, ZeitLokal TEXT NOT NULL, "
              "Vorgang TEXT NOT NULL, Tabelle TEXT, Schluessel TEXT, Programm TEXT, Benutzer TEXT, Angaben TEXT, "
              "VorHash TEXT NOT NULL, Hash TEXT NOT NULL)");
  v.fuehreAus("CREATE TABLE alt.protokollzeile(Nr INTEGER NOT NULL, Lfd INTEGER NOT NULL, Tabelle TEXT NOT NULL, "
              "Schluessel TEXT NOT NULL, Alt TEXT, Neu TEXT, Hash TEXT, PRIMARY KEY (Nr, Lfd)) WITHOUT ROWID");
  Anweisung e(v, "INSERT INTO alt.protokoll VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)");
  Anweisung z(v, "INSERT INTO alt.protokollzeile VALUES (?1,?2,?3,?4,?5,?6,?7)");
  for (const ProtokollEintrag& x : eintraege) {
    e.bindeZahl(1, x.nr);
    int i = 2;
    for (const std::string* f : {&x.zeitUtc, &x.zeitLokal, &x.vorgang, &x.tabelle, &x.schluessel, &x.programm,
                                 &x.benutzer, &x.angaben, &x.vorHash, &x.hash})
      e.bindeSchluessel(i++, *f);
    e.ausfuehren();
    int64_t lfd = 0;
    for (const ProtokollZeile& r : x.zeilen) {
      z.bindeZahl(1, x.nr).bindeZahl(2, ++lfd);
      z.bindeSchluessel(3, r.tabelle).bindeSchluessel(4, r.schluessel).bindeText(5, r.alt).bindeText(6, r.neu);
      z.bindeText(7, r.hash);
      z.ausfuehren();
    }
  }
  v.fuehreAus("PRAGMA alt.application_id = " + std::to_string(0x4C58424B));
  v.fuehreAus("PRAGMA alt.user_version = 1");
  v.fuehreAus("DROP TABLE main.protokoll");
  v.fuehreAus("DROP TABLE main.protokolleinstellung");
  v.fuehreAus("COMMIT");
}

}  // namespace lx::test
