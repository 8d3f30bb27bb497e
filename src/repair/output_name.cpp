// Only the endings that HPGL plots are saved under are taken off, whole or not at all: a
// name with any other ending keeps every letter ("plot.txt" gives "plot.txt_neu.plt"), so
// that no two plots whose names differ only after their last letters share an output by
// accident, and the output of an earlier run simply grows another "_neu"
// ("trace_neu_neu.plt").
#include "repair/output_name.hpp"

#include "files/path_parts.hpp"
#include "text/characters.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kPlotEndings[] = {".plt", ".hpgl", ".hpg", ".hgl"};
constexpr std::string_view kOutputSuffix = "_neu.plt";

// Windows keeps the case a user typed but finds the file in any: TRACE.PLT is a plot too.
bool EndsWithInAnyCase(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  return SameInAnyCase(name.substr(name.size() - ending.size()), ending);
}

}  // namespace

std::string OutputStemFor(std::string_view InputName) {
  std::string stem = FilePart(InputName);
  for (const std::string_view ending : kPlotEndings) {
    if (EndsWithInAnyCase(stem, ending)) {
      stem.resize(stem.size() - ending.size());
      break;
    }
  }
  return stem;
}

std::string OutputNameFor(std::string_view InputName) {
  return OutputStemFor(InputName) + std::string(kOutputSuffix);
}

std::string OutputPathFor(std::string_view InputName) {
  return PathPart(InputName) + OutputNameFor(InputName);
}

std::string OutputPathWith(std::string_view InputName, std::string_view extension) {
  std::string name = PathPart(InputName) + OutputStemFor(InputName);
  name += '.';
  name += extension;
  return name;
}

}  // namespace kurvolin
