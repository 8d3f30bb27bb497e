#include "files/os_file.hpp"

namespace kurvolin {

namespace {
OsFiles* installed = nullptr;

// A name's folder, opened for one call on the name's last part, and closed again.
template <typename Call>
FileProblem InItsFolder(OsFiles& os, const std::string& name, Call call) {
  OsFolder folder;
  const FileProblem opened = os.OpenFolder(os.FolderOf(name), &folder);
  if (opened != FileProblem::None) return opened;
  const FileProblem problem = call(folder, name.substr(folder.name.size()));
  os.Close(folder.handle);
  return problem;
}

}  // namespace

OsFiles& CurrentOsFiles() { return installed != nullptr ? *installed : PlatformOsFiles(); }

OsFiles* SetOsFilesForTesting(OsFiles* replacement) {
  OsFiles* previous = &CurrentOsFiles();
  installed = replacement;
  return previous;
}

FileProblem OsFiles::MayWrite(const std::string& name) {
  return InItsFolder(*this, name, [&](const OsFolder& folder, const std::string& leaf) {
    return MayWriteIn(folder, leaf);
  });
}

FileProblem OsFiles::CreateNew(const std::string& name, OsHandle* handle) {
  return InItsFolder(*this, name, [&](const OsFolder& folder, const std::string& leaf) {
    return CreateNewIn(folder, leaf, handle);
  });
}

FileProblem OsFiles::CreateUnnamed(const std::string& name, OsHandle* handle) {
  return InItsFolder(*this, name, [&](const OsFolder& folder, const std::string&) {
    return CreateUnnamedIn(folder, handle);
  });
}

FileProblem OsFiles::LinkUnnamed(OsHandle handle, const std::string& name) {
  return InItsFolder(*this, name, [&](const OsFolder& folder, const std::string& leaf) {
    return LinkUnnamedIn(handle, folder, leaf);
  });
}

FileProblem OsFiles::RemoveUnheld(const std::string& name) {
  return InItsFolder(*this, name, [&](const OsFolder& folder, const std::string& leaf) {
    return RemoveUnheldIn(folder, leaf);
  });
}

FileProblem OsFiles::Rename(const std::string& from, const std::string& to) {
  if (FolderOf(from) != FolderOf(to)) return FileProblem::Other;
  return InItsFolder(*this, to, [&](const OsFolder& folder, const std::string& leaf) {
    return RenameIn(folder, from.substr(folder.name.size()), leaf);
  });
}

FileProblem OsFiles::Remove(const std::string& name) {
  return InItsFolder(*this, name, [&](const OsFolder& folder, const std::string& leaf) {
    return RemoveIn(folder, leaf);
  });
}

FileProblem OsFiles::SyncFolder(const std::string& name) {
  return InItsFolder(
      *this, name, [&](const OsFolder& folder, const std::string&) { return FlushFolder(folder); });
}

std::vector<std::string> OsFiles::FolderEntries(const std::string& name) {
  std::vector<std::string> names;
  InItsFolder(*this, name, [&](const OsFolder& folder, const std::string&) {
    names = ListFolder(folder);
    return FileProblem::None;
  });
  return names;
}

}  // namespace kurvolin
