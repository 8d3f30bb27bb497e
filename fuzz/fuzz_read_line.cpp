// Reads arbitrary bytes as a plot file. For the formats whose lines are plain bytes the
// lines must be exactly those of a plain model of the line ends; for UTF-8 and UTF-16 the
// reader must simply stay sound. In every format the plot's text, made in place, must be
// those lines each followed by CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/text_lines.hpp"

namespace {

using namespace kurvolin;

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
  std::size_t mark = 0;
  const TextFormat format = DetectTextFormat(bytes, &mark);
  std::vector<std::string> lines;
  std::string joined;
  for (std::size_t position = mark; position < bytes.size();) {
    const std::size_t before = position;
    lines.push_back(ReadLine(bytes, &position, format));
    if (position <= before || position > bytes.size()) std::abort();
    joined += lines.back() + "\r\n";
  }
  std::string text = bytes;
  PlotTextFromBytes(text);
  if (text != joined) std::abort();
  // Only UTF-8 can bring a NUL into a line: the overlong C0 80 decodes to one.
  if (format != TextFormatUtf8) {
    for (const std::string& line : lines) {
      if (line.find('\0') != std::string::npos) std::abort();
    }
  }
  if (format != TextFormatUtf8 && format != TextFormatUtf16 && lines != ModelLines(bytes, mark)) {
    std::abort();
  }
  return 0;
}
