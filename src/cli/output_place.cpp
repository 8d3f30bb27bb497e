#include "cli/output_place.hpp"

#include "files/path_parts.hpp"

namespace kurvolin {

std::string NamingInputFor(const std::string& input) {
  return input == kStandardStream ? std::string(kStandardInputStem) : input;
}

bool OutputsBesideInputs(const OutputPlace& place) {
  return place.folder.empty() && place.file.empty();
}

bool OutputToStandardOutput(const OutputPlace& place) { return place.file == kStandardStream; }

std::string PlacedOutput(const OutputPlace& place, std::string_view beside) {
  if (OutputToStandardOutput(place)) return "";
  if (!place.file.empty()) return place.file;
  if (place.folder.empty()) return std::string(beside);
  std::string placed = place.folder;
  // "/" separates on Windows too. A folder typed with a separator of this system keeps it
  // alone, as does a Windows drive ("D:" for its current folder); on POSIX a trailing
  // backslash is a letter of the folder's name.
  if (!FilePart(placed).empty()) placed += '/';
  placed += FilePart(beside);
  return placed;
}

}  // namespace kurvolin
