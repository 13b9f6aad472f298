// Runs an lxcli verb in-process on the books of a directory and keeps what it printed.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "befehle.h"

namespace lxcli::test {

struct Ergebnis {
  int status;
  std::string aus, fehler;
};

inline Ergebnis lxcli(const std::filesystem::path& dir, const std::vector<std::string>& argumente,
                      const std::string& eingabe = "") {
  std::istringstream ein(eingabe);
  std::ostringstream aus, fehler;
  Umgebung u{dir, ein, aus, fehler};
  const int status = fuehreAus(argumente, u);
  return {status, aus.str(), fehler.str()};
}

}  // namespace lxcli::test
