// Runs whole repairs over arbitrary plot bytes and attenuation texts. Every input that can
// be opened gives a written output or a refusal that writes nothing, and the input comes
// through unchanged either way.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "repair/repair_plot.hpp"

namespace {

std::string Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Never destroyed, so that the clean-up at exit can still name it.
const std::string& Folder() {
  static const std::string* folder = [] {
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir ? dir : "/tmp") + "/kurvolin-fuzz-repair-XXXXXX";
    if (!mkdtemp(name.data())) std::abort();
    // libFuzzer ends a timed run through exit(), so the folder can go with the process.
    std::atexit([] {
      unlink((Folder() + "trace.plt").c_str());
      unlink((Folder() + "trace_neu.plt").c_str());
      rmdir(Folder().c_str());
    });
    return new std::string(name + "/");
  }();
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the correction, the attenuation text's length and whether the
  // markers are kept; the attenuation comes next, the plot is the rest.
  if (size == 0) return 0;
  const bool correction = (data[0] & 1) != 0;
  const bool markers = (data[0] & 0x20) == 0;
  const std::size_t attenuation_length = std::min<std::size_t>((data[0] >> 1) % 16, size - 1);
  std::string attenuation(reinterpret_cast<const char*>(data + 1), attenuation_length);
  attenuation = attenuation.substr(0, attenuation.find('\0'));  // a field cannot hold NUL
  const std::string plot(reinterpret_cast<const char*>(data + 1 + attenuation_length),
                         size - 1 - attenuation_length);

  const std::string input = Folder() + "trace.plt";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(plot.data(), static_cast<std::streamsize>(plot.size()));
  }
  // Gone before each run, so that a refusal can be seen to write nothing.
  const std::string output = Folder() + "trace_neu.plt";
  unlink(output.c_str());
  const kurvolin::RepairStatus outcome =
      kurvolin::RepairPlotAt(input, kurvolin::RepairSettings{correction, markers, attenuation})
          .status;
  // Refusals write nothing; everything else must come out.
  if (outcome == kurvolin::RepairStatus::BadAttenuation ||
      outcome == kurvolin::RepairStatus::AttenuationTooLarge ||
      outcome == kurvolin::RepairStatus::NotAPlot ||
      outcome == kurvolin::RepairStatus::AlreadyRepaired ||
      outcome == kurvolin::RepairStatus::NoReferenceLevel ||
      outcome == kurvolin::RepairStatus::NoScale) {
    if (Slurp(input) != plot) std::abort();
    if (access(output.c_str(), F_OK) == 0) std::abort();
    return 0;
  }
  if (outcome != kurvolin::RepairStatus::Written) std::abort();
  if (Slurp(input) != plot) std::abort();
  if (Slurp(output).empty()) std::abort();
  return 0;
}
