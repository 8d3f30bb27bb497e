// For tests: files set up and looked at from outside the file layer, and the bytes of the
// encodings that fixtures are written in. Each helper fails the current test on any error.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace kurvolin {

void WriteWholeFile(const std::string& name, std::string_view bytes);
std::string ReadWholeFile(const std::string& name);

// The names in `folder`, without the folder.
std::set<std::string> Entries(const std::string& folder);

// The permission bits (07777) of `name` itself, not of a link's target; ~0u when there is
// no such name, which no expected mode equals.
unsigned ModeOf(const std::string& name);

// `size` bytes in which every byte value comes often, NUL and the line ends among them, in
// no order that a copy mixing up its pieces would keep.
std::string AllByteValues(std::size_t size);

// UTF-16 little-endian bytes, without a mark: of 16-bit units as they stand (a lone
// surrogate included), or of a Latin-1 text, each byte its own character.
std::string Utf16(std::u16string_view units);
std::string Utf16(std::string_view latin1);

}  // namespace kurvolin
