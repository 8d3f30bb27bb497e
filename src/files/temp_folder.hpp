// For tests: a fresh folder of their own, removed with everything in it at the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kurvolin {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's name, without a trailing "/".
  const std::string& Name() const { return name_; }
  // The full name of `file` inside the folder.
  std::string operator/(std::string_view file) const;

 private:
  std::string name_;
};

// Whole-file helpers for fixtures; they fail the current test on any error.
void WriteWholeFile(const std::string& name, std::string_view bytes);
std::string ReadWholeFile(const std::string& name);

// The names in `folder`, sorted, without the folder.
std::vector<std::string> SortedEntries(const std::string& folder);

// The permission bits (07777) of `name` itself, not of a link's target; ~0u when there is
// no such name, which no expected mode equals.
unsigned ModeOf(const std::string& name);

// Whether files here carry POSIX permission bits. Windows keeps only a read-only flag, which
// a plain file shows as 0444 or 0666 whatever mode was asked for: tests compare modes only
// where this holds.
bool HasPosixModes();

}  // namespace kurvolin
