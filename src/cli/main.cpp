// kurvolin-cli: the repair of many plots at once, and pictures of them.
#include <iostream>
#include <string>
#include <vector>

#include "cli/console.hpp"
#include "cli/run_cli.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = kurvolin::RunCli(arguments, std::cout, std::cerr);
  if (kurvolin::ConsoleClosesWithProgram()) {
    std::cerr << "\nPress Enter to close this window.\n";
    kurvolin::WaitForEnter();
  }
  return status;
}
