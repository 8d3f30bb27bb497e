#include "files/file_problem.hpp"

#include "files/replacement.hpp"

namespace kurvolin {

OsProblem WhyNotReadable(const std::string& name) {
  if (name.empty()) return OsProblem::Missing;
  return CurrentOsFiles().ReadingProblem(name);
}

OsProblem WhyNotCreatable(const std::string& name) {
  if (name.empty()) return OsProblem::Unknown;
  // The probe takes a name of the safe write's own kind, so that a crash in between leaves
  // nothing that the next replacement in that folder would not clear away.
  OsFiles& os = CurrentOsFiles();
  return os.CreationProblem(name, NewTemporaryName(os, name));
}

bool IsExistingFile(const std::string& name) {
  OsFileStatus status;
  if (name.empty() || !CurrentOsFiles().LinkStatus(name, &status)) return false;
  return status.kind == OsFileKind::Regular || status.kind == OsFileKind::SymbolicLink;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  OsFiles& os = CurrentOsFiles();
  OsFileStamp first, second;
  return !a.empty() && !b.empty() && os.NameStamp(a, &first) && os.NameStamp(b, &second) &&
         first.device == second.device && first.file == second.file;
}

}  // namespace kurvolin
