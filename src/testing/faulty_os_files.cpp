#include "testing/faulty_os_files.hpp"

namespace kurvolin {

void FaultyOsFiles::FailNth(OsCall call, int nth) { fail_nth_[Index(call)] = nth; }

void FaultyOsFiles::FailFrom(OsCall call, int nth) { fail_from_[Index(call)] = nth; }

bool FaultyOsFiles::Fails(OsCall call) {
  const std::size_t i = Index(call);
  const int n = ++calls_[i];
  return n == fail_nth_[i] || (fail_from_[i] > 0 && n >= fail_from_[i]);
}

OsHandle FaultyOsFiles::OpenForReading(const std::string& name) {
  return Fails(OsCall::Open) ? kNoOsHandle : real_.OpenForReading(name);
}

OsHandle FaultyOsFiles::CreateReadWrite(const std::string& name) {
  return Fails(OsCall::Create) ? kNoOsHandle : real_.CreateReadWrite(name);
}

OsHandle FaultyOsFiles::TruncateForWriting(const std::string& name) {
  return Fails(OsCall::Create) ? kNoOsHandle : real_.TruncateForWriting(name);
}

OsHandle FaultyOsFiles::CreateNew(const std::string& name, bool* exists) {
  if (Fails(OsCall::Create)) {
    *exists = false;
    return kNoOsHandle;
  }
  return real_.CreateNew(name, exists);
}

OsHandle FaultyOsFiles::CreateUnnamed(const std::string& name) {
  return Fails(OsCall::Unnamed) ? kNoOsHandle : real_.CreateUnnamed(name);
}

bool FaultyOsFiles::LinkUnnamed(OsHandle handle, const std::string& name, bool* exists) {
  if (Fails(OsCall::Link)) {
    *exists = false;
    return false;
  }
  return real_.LinkUnnamed(handle, name, exists);
}

bool FaultyOsFiles::Hold(OsHandle handle) { return !Fails(OsCall::Hold) && real_.Hold(handle); }

bool FaultyOsFiles::RemoveUnheld(const std::string& name) {
  return !Fails(OsCall::RemoveUnheld) && real_.RemoveUnheld(name);
}

bool FaultyOsFiles::Stamp(OsHandle handle, OsFileStamp* stamp) {
  return !Fails(OsCall::Stamp) && real_.Stamp(handle, stamp);
}

bool FaultyOsFiles::NameStamp(const std::string& name, OsFileStamp* stamp) {
  return !Fails(OsCall::Stamp) && real_.NameStamp(name, stamp);
}

bool FaultyOsFiles::FolderStamp(const std::string& name, OsFileStamp* stamp) {
  return !Fails(OsCall::FolderStamp) && real_.FolderStamp(name, stamp);
}

bool FaultyOsFiles::MayWrite(const std::string& name) {
  return !Fails(OsCall::Access) && real_.MayWrite(name);
}

unsigned FaultyOsFiles::NewFilePermissions(unsigned permissions) {
  return real_.NewFilePermissions(permissions);
}

std::int64_t FaultyOsFiles::Read(OsHandle handle, char* bytes, std::size_t size) {
  return Fails(OsCall::Read) ? -1 : real_.Read(handle, bytes, size);
}

std::int64_t FaultyOsFiles::Write(OsHandle handle, const char* bytes, std::size_t size) {
  if (Fails(OsCall::Write)) return -1;
  if (write_limit_ > 0 && size > write_limit_) size = write_limit_;
  return real_.Write(handle, bytes, size);
}

std::int64_t FaultyOsFiles::Seek(OsHandle handle, std::int64_t offset, OsSeekFrom from) {
  return Fails(OsCall::Seek) ? -1 : real_.Seek(handle, offset, from);
}

std::int64_t FaultyOsFiles::Length(OsHandle handle) {
  // Only a hint for sizing buffers, never a failure a caller has to survive.
  return real_.Length(handle);
}

bool FaultyOsFiles::Sync(OsHandle handle) { return !Fails(OsCall::Sync) && real_.Sync(handle); }

bool FaultyOsFiles::Close(OsHandle handle) {
  const bool fails = Fails(OsCall::Close);
  const bool closed = real_.Close(handle);
  return !fails && closed;
}

bool FaultyOsFiles::SetPermissions(OsHandle handle, unsigned permissions) {
  return !Fails(OsCall::SetPermissions) && real_.SetPermissions(handle, permissions);
}

bool FaultyOsFiles::SetGroup(OsHandle handle, std::int64_t group) {
  return !Fails(OsCall::SetGroup) && real_.SetGroup(handle, group);
}

bool FaultyOsFiles::LinkStatus(const std::string& name, OsFileStatus* status) {
  return !Fails(OsCall::Status) && real_.LinkStatus(name, status);
}

bool FaultyOsFiles::Rename(const std::string& from, const std::string& to) {
  return !Fails(OsCall::Rename) && real_.Rename(from, to);
}

bool FaultyOsFiles::Remove(const std::string& name) {
  return !Fails(OsCall::Remove) && real_.Remove(name);
}

bool FaultyOsFiles::SyncFolder(const std::string& name) {
  return !Fails(OsCall::SyncFolder) && real_.SyncFolder(name);
}

std::string FaultyOsFiles::FolderOf(const std::string& name) { return real_.FolderOf(name); }

std::vector<std::string> FaultyOsFiles::FolderEntries(const std::string& name) {
  return Fails(OsCall::List) ? std::vector<std::string>() : real_.FolderEntries(name);
}

bool FaultyOsFiles::RandomBytes(unsigned char* bytes, std::size_t size) {
  return !Fails(OsCall::Random) && real_.RandomBytes(bytes, size);
}

std::uint64_t FaultyOsFiles::ProcessId() { return real_.ProcessId(); }

bool FaultyOsFiles::ProcessRuns(std::uint64_t id) {
  return Fails(OsCall::ProcessRuns) || real_.ProcessRuns(id);
}

std::string FaultyOsFiles::UnitsToCodePage(std::u16string_view units) {
  return real_.UnitsToCodePage(units);
}

std::u16string FaultyOsFiles::CodePageToUnits(std::string_view text) {
  return real_.CodePageToUnits(text);
}

// Only asked once a call has failed, to word the message: never made to fail itself.
OsProblem FaultyOsFiles::ReadingProblem(const std::string& name) {
  return real_.ReadingProblem(name);
}

OsProblem FaultyOsFiles::CreationProblem(const std::string& name, const std::string& probe) {
  return real_.CreationProblem(name, probe);
}

}  // namespace kurvolin
