// Files of a working directory: names are matched without regard to case, and a file that
// the program writes is replaced whole (written beside it, then renamed), never half-written.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lx {

// A failure the user must read: the text is a complete German sentence.
class Fehler : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The existing entry of verzeichnis whose name equals name without regard to case
// (an exact match wins); verzeichnis / name when there is none.
std::filesystem::path findeDatei(const std::filesystem::path& verzeichnis, std::string_view name);

// Whole content of a file; nullopt-like empty result is not used: throws Fehler when the
// file cannot be read.
std::string leseDatei(const std::filesystem::path& pfad);
// Replaces the file with inhalt atomically. Throws Fehler with a German message.
void schreibeDateiAtomar(const std::filesystem::path& pfad, std::string_view inhalt);

// A new file that only this call made, for the program's own writing: whatever stands under the
// name (a leftover of a crash, or a link someone planted there) is removed first, and the file is
// opened only when this call created it, never through a link (O_EXCL | O_NOFOLLOW). It takes
// the permission bits of vorbild when that file exists (the file it is to replace), else those
// of its folder without the execute bits, so that books kept 700/600 stay so. Returns the open
// descriptor (write only); throws Fehler with a German message.
int legeNeueDateiAn(const std::filesystem::path& pfad, const std::filesystem::path& vorbild = {});
// The permission bits legeNeueDateiAn() gives a new file at pfad without a vorbild.
mode_t dateirechteIm(const std::filesystem::path& verzeichnis);
// Gives the folder verzeichnis the permission bits of the folder vorbild (best effort).
void uebernimmOrdnerrechte(const std::filesystem::path& verzeichnis, const std::filesystem::path& vorbild);

// Whether anything stands under the name (a file, a folder, also a link that leads nowhere).
bool vorhanden(const std::filesystem::path& pfad);
// The folder as the user reads it in a message: absolute and without "." or "..".
std::string ordnerAnzeige(const std::filesystem::path& verzeichnis);

// Writes what the directory holds (new names, removed files) to the disk; the current directory
// when verzeichnis is empty. Best effort: a directory that cannot be opened is left alone.
void synchronisiereVerzeichnis(const std::filesystem::path& verzeichnis);

// Removes what an interrupted operation left (a file, or a directory with all it holds); nothing
// there is fine. Throws Fehler naming it and the cause when it stays: the recovery that called it
// stops, and the next opening of the books tries again.
void entferneRest(const std::filesystem::path& pfad);

// A file written piece by piece beside its place ("name.neu"), which takes the place of the
// old file only when uebernimm() runs; dropped before that, it leaves the old file as it was.
// Every step throws Fehler with a German message.
class AtomareDatei {
 public:
  explicit AtomareDatei(std::filesystem::path pfad);
  ~AtomareDatei();
  AtomareDatei(const AtomareDatei&) = delete;
  AtomareDatei& operator=(const AtomareDatei&) = delete;

  void schreibe(std::string_view bytes);
  void uebernimm();

 private:
  void leere();  // writes out the buffer
  [[noreturn]] void scheitere(const char* was);

  std::filesystem::path pfad_, tmp_;
  int fd_ = -1;
  std::string puffer_;
};

}  // namespace lx
