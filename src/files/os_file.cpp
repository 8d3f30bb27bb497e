#include "files/os_file.hpp"

namespace kurvolin {

namespace {
OsFiles* installed = nullptr;
}  // namespace

OsProblem OsFiles::ReadingProblem(const std::string&) { return OsProblem::Unknown; }

OsProblem OsFiles::CreationProblem(const std::string&, const std::string&) {
  return OsProblem::Unknown;
}

OsFiles& CurrentOsFiles() { return installed != nullptr ? *installed : PlatformOsFiles(); }

OsFiles* SetOsFilesForTesting(OsFiles* replacement) {
  OsFiles* previous = &CurrentOsFiles();
  installed = replacement;
  return previous;
}

}  // namespace kurvolin
