// The rules that names and 16-bit units follow whichever system the calls go to: both
// backends of the file layer keep to them, and the Windows code page's conversion reads its
// units by the same surrogate rules. No system call here; those stay in the backend files.
#pragma once

#include <string>
#include <string_view>

namespace kurvolin {

// A name with a NUL in it would reach the system cut short, naming another file.
inline bool HasNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

// A folder part as FolderOf gives it, in the form the calls that open a folder take: ""
// stands for the current folder.
inline std::string FolderOrCurrent(const std::string& folder) {
  return folder.empty() ? std::string(".") : folder;
}

// The two halves of a pair of 16-bit units that stands for one character beyond the first
// 65536; either one alone is no character.
inline constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace kurvolin
