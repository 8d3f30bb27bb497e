#include "files/temp_folder.hpp"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

namespace kurvolin {

std::vector<std::string> SortedEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

unsigned ModeOf(const std::string& name) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(name, error);
  if (error || !std::filesystem::exists(status)) return ~0u;
  return static_cast<unsigned>(status.permissions()) & 07777u;
}

TempFolder::TempFolder() {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "kurvolin-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
  }
  name_ = pattern;
}

TempFolder::~TempFolder() {
  namespace fs = std::filesystem;
  // Tests take write permission away from folders, which the owner then cannot empty, and
  // make files read-only, which Windows does not remove. A link is left as it is: the
  // permissions would be those of its target, which may lie outside.
  std::error_code error;
  fs::permissions(name_, fs::perms::owner_all, fs::perm_options::add, error);
  for (auto it = fs::recursive_directory_iterator(name_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // An entry that cannot be made writable must not end the walk.
    std::error_code ignored;
    if (it->is_symlink(ignored)) continue;
    const fs::perms wanted =
        it->is_directory(ignored) ? fs::perms::owner_all : fs::perms::owner_write;
    fs::permissions(it->path(), wanted, fs::perm_options::add, ignored);
  }
  fs::remove_all(name_, error);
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
  // At once, not byte by byte: some tests read plots of megabytes many times over.
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

// The build says which platform this is, as it chooses the file layer's backend.
bool HasPosixModes() { return KURVOLIN_POSIX_MODES != 0; }

}  // namespace kurvolin
