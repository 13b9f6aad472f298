// lxcli in a child process that dies (SIGKILL) at a chosen rename or fsync: the library
// hilfen/abbruchstelle.cpp is loaded into it. Crash tests walk every such step of a change.
#pragma once

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hilfen/kindprozess.h"

namespace lx::test {

struct Abbruchlauf {
  int status = -1;        // exit status when the program ended by itself
  bool getoetet = false;  // ended by the injected SIGKILL
};

// vor / nach: the number of the call before / after which the process dies (0: none).
// protokoll: a file that receives one line per call (for counting them).
inline Abbruchlauf lxcliMitAbbruch(const std::filesystem::path& dir, std::vector<std::string> argumente,
                                   const std::string& eingabe, long vor, long nach,
                                   const std::filesystem::path& protokoll = {}) {
  Kindaufruf k;
  k.eingabe = eingabe;
  k.umgebung = {{"LD_PRELOAD", ABBRUCHSTELLE_PFAD},
                {"LX_ABBRUCH_VOR", std::to_string(vor)},
                {"LX_ABBRUCH_NACH", std::to_string(nach)}};
  if (!protokoll.empty()) k.umgebung.push_back({"LX_ABBRUCH_LOG", protokoll.string()});
  const Kindlauf l = lxcliLauf(dir, std::move(argumente), k);
  return {l.status, l.signal == SIGKILL};
}

// The lines of a protocol file.
inline std::vector<std::string> protokollZeilen(const std::filesystem::path& datei) {
  std::vector<std::string> z;
  std::ifstream ein(datei);
  for (std::string s; std::getline(ein, s);) z.push_back(s);
  return z;
}

}  // namespace lx::test
