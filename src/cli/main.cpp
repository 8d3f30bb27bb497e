// kurvolin-cli: the repair of many plots at once, and pictures of them.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/console.hpp"
#include "cli/run_cli.hpp"
#include "files/os_file.hpp"

int main(int argc, char** argv) {
  kurvolin::HoldClosedStandardStreams();
  kurvolin::KeepGoingOnClosedPipes();
  kurvolin::ReportFileSizeLimitAsFailure();
  int status = kurvolin::kExitFileFailed;
  // Each file's failures stay its own inside RunCli; this is for memory that runs out
  // before the first file or after the last, which must not abort the process either.
  try {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    kurvolin::FileFacts input_facts;
    kurvolin::StandardInput standard_input;
    standard_input.stream = &std::cin;
    if (kurvolin::StandardInputFacts(&input_facts)) standard_input.facts = &input_facts;
    standard_input.use_bytes = kurvolin::UseBytesOnStandardStreams;
    standard_input.read = kurvolin::ReadStandardInputStream;
    status = kurvolin::RunCli(arguments, std::cout, std::cerr, standard_input);
  } catch (const std::bad_alloc&) {
    std::cerr << "kurvolin-cli: out of memory\n";
  } catch (...) {
    std::cerr << "kurvolin-cli: an unexpected failure\n";
  }
  if (kurvolin::ConsoleClosesWithProgram()) {
    std::cerr << "\nPress Enter to close this window.\n";
    kurvolin::WaitForEnter();
  }
  return status;
}
