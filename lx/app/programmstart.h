// Start of the desktop program on the books of its working directory: the table password is
// handed to the database engine, the books are locked for the whole run and opened once as a
// test. Each step talks to the user through Rueckfrage, so the windows stay out of it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/sperre.h"

namespace lx {

inline constexpr const char* kFrageLokal = "Netzwerk nicht verfügbar. Lokal verwenden ?";

// The access message, one line per item.
inline constexpr const char* kZugriffsmeldung =
    "Keine Zugriffsberechtigung auf Buchhaltungsdaten. Gründe:\n"
    "+ Arbeitsverzeichnis (aktuelles Verzeichnis oder \"lx VERZEICHNIS\") muss auf Datenordner zeigen.\n"
    "+ Pfad /home/BENUTZER/..../Buchhaltung/lxJAHR/ ist zu lange.\n"
    "+ Programm wird im Programmordner (/usr/bin/) gestartet (Falsch! Hier ist nur das Programm)\n"
    "+ Datenbank hat zusätzliche Verschlüsselung und das Passwort ist falsch.\n"
    "! Üblicher Programmstart: lx ~/Buchhaltung/lxJAHR (oder \"lx Buchhaltung\" im Startmenü)!";

// What the program holds for the whole run: the lock on the books and the open books.
struct Sitzung {
  std::filesystem::path verzeichnis;
  std::string passwort;  // the table password handed to the engine
  std::unique_ptr<BuecherSperre> sperre;
  std::unique_ptr<Buecher> buecher;
};

enum class Startergebnis {
  Bereit,     // the books are open and locked
  Abgelehnt,  // the access message was shown; the program ends after start-up
  Beendet,    // the user declined to work locally; the program ends before any window shows
};

struct Start {
  Startergebnis ergebnis;
  std::unique_ptr<Sitzung> sitzung;  // set when Bereit
};

// Hands the table password to the engine: returns the password, throws Fehler when the engine
// cannot take it (the engine is not SQLCipher, or the stored password is damaged).
using Uebergabe = std::function<std::string(const std::filesystem::path& verzeichnis)>;
std::string uebergibTabellenpasswort(const std::filesystem::path& verzeichnis);

// The start-up steps on the books of verzeichnis. A settings file that is no text is refused
// first, with its message and nothing else. When the first hand-over fails the user is
// asked kFrageLokal: No ends at once, Yes tries again, and a second failure is shown as it is.
// A damaged stored password (TabellenpasswortBeschaedigt) is no engine failure: its message,
// which tells how to repair the entry, is shown once and the start is refused.
// When the books cannot be locked or opened, kZugriffsmeldung is shown with the actual cause
// as its last line.
Start starteBuecher(const std::filesystem::path& verzeichnis, Rueckfrage& r,
                    const Uebergabe& uebergabe = uebergibTabellenpasswort);

}  // namespace lx
