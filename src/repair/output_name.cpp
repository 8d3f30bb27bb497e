// Trimming the characters of ".plt" one run at a time takes off a lower-case ".plt" and
// leaves every other extension mostly whole ("plot.txt" gives "plot.tx_neu.plt"), and
// the output of an earlier run simply grows another "_neu" ("trace_neu_neu.plt").
#include "repair/output_name.hpp"

#include "files/path_parts.hpp"
#include "text/text_ops.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kTrimmedRuns[] = {"t", "l", "p", "."};
constexpr std::string_view kOutputSuffix = "_neu.plt";

}  // namespace

std::string OutputNameFor(std::string_view InputName) {
  std::string OutputName = FilePart(InputName);
  for (std::string_view run : kTrimmedRuns) OutputName = TrimRight(std::move(OutputName), run);
  OutputName += kOutputSuffix;
  return OutputName;
}

std::string OutputPathFor(std::string_view InputName) {
  return PathPart(InputName) + OutputNameFor(InputName);
}

}  // namespace kurvolin
