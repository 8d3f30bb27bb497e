#include "testing/temp_folder.hpp"

#include <stdlib.h>

#include <filesystem>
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

}  // namespace kurvolin
