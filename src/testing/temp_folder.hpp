// For tests: a fresh folder of their own, removed with everything in it at the end.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace kurvolin
