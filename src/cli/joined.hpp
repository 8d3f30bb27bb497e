// The program's lines, put together from their pieces.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kurvolin {

// The pieces one after the other. Lines that begin with a literal are joined here rather
// than with "+": GCC 12 warns falsely (-Wrestrict) about a literal put in front of a text
// that way.
inline std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  std::string joined;
  joined.reserve(size);
  for (const std::string_view piece : pieces) joined += piece;
  return joined;
}

}  // namespace kurvolin
