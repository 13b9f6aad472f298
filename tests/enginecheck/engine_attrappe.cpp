// A stand-in for the engine library with just the entry points the check uses.
// INIT_ERGEBNIS: what sqlite3_initialize returns; left undefined, the function is
// missing. MIT_CIPHER: "PRAGMA cipher_version" yields a row, as in the encrypting
// build. The counters let a test see that every opened handle is closed again.
#include <cstring>

namespace {
int offeneVerbindungen = 0;
int initialisierungen = 0;
int beendigungen = 0;
int verbindung = 0;
}  // namespace

extern "C" {

#ifdef INIT_ERGEBNIS
int sqlite3_initialize() {
  ++initialisierungen;
  return INIT_ERGEBNIS;
}
#endif

int sqlite3_shutdown() {
  ++beendigungen;
  return 0;
}

int sqlite3_open_v2(const char*, void** db, int, const char*) {
  ++offeneVerbindungen;
  *db = &verbindung;
  return 0;
}

int sqlite3_close(void*) {
  --offeneVerbindungen;
  return 0;
}

int sqlite3_key(void*, const void*, int) { return 0; }

int sqlite3_exec(void*, const char* sql, int (*zeile)(void*, int, char**, char**), void* ziel,
                 char**) {
#ifdef MIT_CIPHER
  if (zeile != nullptr && std::strstr(sql, "cipher_version") != nullptr) {
    char wert[] = "4.5.0";
    char name[] = "cipher_version";
    char* werte[] = {wert};
    char* namen[] = {name};
    zeile(ziel, 1, werte, namen);
  }
#else
  (void)sql, (void)zeile, (void)ziel;
#endif
  return 0;
}

int attrappe_offene_verbindungen() { return offeneVerbindungen; }
int attrappe_initialisierungen() { return initialisierungen; }
int attrappe_beendigungen() { return beendigungen; }

}  // extern "C"
