#include "files/path_parts.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kSeparators = "\\/";

}  // namespace

// Every other byte is a letter of the name, the double quote included: a POSIX name may
// hold one anywhere, and a name cut at it, or stripped of it, is another file's name.
// A system that takes no such name refuses it when the file is opened, with that reason.
std::string PathPart(std::string_view name) {
  const std::size_t last = name.find_last_of(kSeparators);
  return last == std::string_view::npos ? std::string() : std::string(name.substr(0, last + 1));
}

std::string FilePart(std::string_view name) {
  const std::size_t last = name.find_last_of(kSeparators);
  if (last != std::string_view::npos) name.remove_prefix(last + 1);
  return std::string(name);
}

}  // namespace kurvolin
