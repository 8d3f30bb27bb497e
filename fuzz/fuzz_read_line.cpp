// Reads arbitrary bytes as a plot file. For the formats whose lines are plain bytes the
// lines must be exactly those of a plain model of the line ends; for UTF-8 and UTF-16 the
// reader must simply stay sound.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "files/file_table.hpp"

namespace {

using namespace kurvolin;

std::string TempName() {
  static const std::string name = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/kurvolin-fuzz-read-" + std::to_string(getpid());
  }();
  return name;
}

std::vector<std::string> ModelLines(const std::string& bytes, std::size_t from) {
  std::vector<std::string> lines;
  std::size_t i = from;
  while (i < bytes.size()) {
    std::string line;
    while (i < bytes.size()) {
      const char c = bytes[i++];
      if (c == '\n' || c == '\0') break;
      if (c == '\r') {
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        break;
      }
      line += c;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(TempName(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (!OpenForReading(1, TempName())) std::abort();
  const TextFormat format = DetectTextFormat(1);
  std::vector<std::string> lines;
  while (!AtEndOfFile(1)) {
    lines.push_back(ReadLine(1, format));
    if (lines.size() > size + 1) std::abort();  // every line consumes at least one byte
  }
  if (ReadFailed(1)) std::abort();
  if (DetectTextFormat(1) != TextFormatAscii) std::abort();
  CloseFile(1);
  // Only UTF-8 can bring a NUL into a line: the overlong C0 80 decodes to one.
  if (format != TextFormatUtf8) {
    for (const std::string& line : lines) {
      if (line.find('\0') != std::string::npos) std::abort();
    }
  }
  if (format != TextFormatUtf8 && format != TextFormatUtf16) {
    const std::size_t mark = format == TextFormatAscii ? 0 : format == TextFormatUtf16Be ? 2 : 4;
    if (lines != ModelLines(bytes, mark)) std::abort();
  }
  unlink(TempName().c_str());
  return 0;
}
