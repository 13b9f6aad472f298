#include <filesystem>
#include <iostream>

#include "befehle.h"

int main(int argc, char** argv) {
  std::vector<std::string> argumente(argv + 1, argv + argc);
  lxcli::Umgebung u{std::filesystem::current_path(), std::cin, std::cout, std::cerr};
  try {
    return lxcli::fuehreAus(argumente, u);
  } catch (const std::exception& e) {
    std::cerr << "Unerwarteter Fehler: " << e.what() << "\n";
    return 1;
  }
}
