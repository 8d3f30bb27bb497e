/*
 * Picks the OsFiles in force through one unlocked pointer that does not own its target.
 */
#include "files/os_file.hpp"

namespace kurvolin {

namespace {
OsFiles* installed = nullptr;
}  // namespace

OsFiles& CurrentOsFiles() { return installed != nullptr ? *installed : PlatformOsFiles(); }

OsFiles* SetOsFilesForTesting(OsFiles* replacement) {
  // Taken before the overwrite; never null, as the platform's own stands in for nullptr.
  OsFiles* previous = &CurrentOsFiles();
  installed = replacement;
  return previous;
}

}  // namespace kurvolin
