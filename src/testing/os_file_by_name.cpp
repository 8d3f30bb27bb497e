/*
 * Turns a call on a whole file name into the matching call on an open folder. Each function hands
 * a lambda to one shared template, which opens the folder, passes it on with the rest of the name,
 * and closes it before returning. A folder that cannot be opened ends the call there, with that
 * problem as the result.
 */
#include "testing/os_file_by_name.hpp"

namespace kurvolin {

namespace {

// A name's folder, opened for one call on the name's last part, and closed again.
template <typename Call>
FileProblem InItsFolder(OsFiles& os, const std::string& name, Call call) {
  OsFolder folder;
  const FileProblem opened = os.OpenFolder(os.FolderOf(name), &folder);
  if (opened != FileProblem::None) return opened;
  // The leaf is cut off by length: with folder.name "out/", "out/a.plt" gives "a.plt". So
  // folder.name must be exactly as long as the folder part of `name`, separator included.
  const FileProblem problem = call(folder, name.substr(folder.name.size()));
  // The result of closing is dropped, so callers see only the problem of the call itself.
  os.Close(folder.handle);
  return problem;
}

}  // namespace

FileProblem MayWrite(OsFiles& os, const std::string& name) {
  return InItsFolder(os, name, [&](const OsFolder& folder, const std::string& leaf) {
    return os.MayWriteIn(folder, leaf);
  });
}

FileProblem CreateNew(OsFiles& os, const std::string& name, OsHandle* handle) {
  return InItsFolder(os, name, [&](const OsFolder& folder, const std::string& leaf) {
    return os.CreateNewIn(folder, leaf, handle);
  });
}

FileProblem CreateUnnamed(OsFiles& os, const std::string& name, OsHandle* handle) {
  // Only the folder part of `name` counts here; the leaf is ignored.
  return InItsFolder(os, name, [&](const OsFolder& folder, const std::string&) {
    return os.CreateUnnamedIn(folder, handle);
  });
}

FileProblem LinkUnnamed(OsFiles& os, OsHandle handle, const std::string& name) {
  return InItsFolder(os, name, [&](const OsFolder& folder, const std::string& leaf) {
    return os.LinkUnnamedIn(handle, folder, leaf);
  });
}

FileProblem RemoveUnheld(OsFiles& os, const std::string& name) {
  return InItsFolder(os, name, [&](const OsFolder& folder, const std::string& leaf) {
    return os.RemoveUnheldIn(folder, leaf);
  });
}

FileProblem Rename(OsFiles& os, const std::string& from, const std::string& to) {
  // This check also lets the length of `to`'s folder cut the leaf out of `from` below.
  if (os.FolderOf(from) != os.FolderOf(to)) return FileProblem::Other;
  return InItsFolder(os, to, [&](const OsFolder& folder, const std::string& leaf) {
    return os.RenameIn(folder, from.substr(folder.name.size()), leaf);
  });
}

FileProblem Remove(OsFiles& os, const std::string& name) {
  return InItsFolder(os, name, [&](const OsFolder& folder, const std::string& leaf) {
    return os.RemoveIn(folder, leaf);
  });
}

FileProblem SyncFolder(OsFiles& os, const std::string& name) {
  return InItsFolder(
      os, name, [&](const OsFolder& folder, const std::string&) { return os.FlushFolder(folder); });
}

// An empty result can also mean that the folder could not be opened, since that problem is
// dropped.
std::vector<std::string> FolderEntries(OsFiles& os, const std::string& name) {
  std::vector<std::string> names;
  InItsFolder(os, name, [&](const OsFolder& folder, const std::string&) {
    names = os.ListFolder(folder);
    return FileProblem::None;
  });
  return names;
}

}  // namespace kurvolin
