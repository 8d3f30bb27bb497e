#include "files/path_parts.hpp"

namespace kurvolin {

// Every byte after the folder part is a letter of the name, the double quote included: a
// POSIX name may hold one anywhere, and a name cut at it, or stripped of it, is another
// file's name. A system that takes no such name refuses it when the file is opened, with
// that reason.
std::string FilePart(std::string_view name) {
  name.remove_prefix(PathPart(name).size());
  return std::string(name);
}

}  // namespace kurvolin
