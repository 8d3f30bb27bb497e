#include "files/file_problem.hpp"

namespace kurvolin {

OsProblem WhyNotReadable(const std::string& name) {
  if (name.empty()) return OsProblem::Missing;
  return CurrentOsFiles().ReadingProblem(name);
}

OsProblem WhyNotCreatable(const std::string& name) {
  if (name.empty()) return OsProblem::Unknown;
  return CurrentOsFiles().CreationProblem(name);
}

bool IsExistingFile(const std::string& name) {
  OsFileStatus status;
  if (name.empty() || !CurrentOsFiles().LinkStatus(name, &status)) return false;
  return status.kind == OsFileKind::Regular || status.kind == OsFileKind::SymbolicLink;
}

}  // namespace kurvolin
