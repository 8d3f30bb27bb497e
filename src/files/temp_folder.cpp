#include "files/temp_folder.hpp"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <gtest/gtest.h>

namespace kurvolin {

TempFolder::TempFolder() {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "kurvolin-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
  }
  name_ = pattern;
}

TempFolder::~TempFolder() {
  // Tests take write permission away from folders; the owner must be able to empty them.
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(name_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error)) {
      ::chmod(it->path().c_str(), 0700);
    }
  }
  ::chmod(name_.c_str(), 0700);
  std::filesystem::remove_all(name_, error);
}

std::string TempFolder::operator/(std::string_view file) const {
  return name_ + "/" + std::string(file);
}

void WriteWholeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) ADD_FAILURE() << "cannot write " << name;
}

std::string ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << name;
    return std::string();
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The build says which platform this is, as it chooses the file layer's backend.
bool HasPosixModes() { return KURVOLIN_POSIX_MODES != 0; }

}  // namespace kurvolin
