/*
 * Stands between the code under test and the platform's file calls in real_, and makes chosen
 * calls fail or runs a test's action just before them. Most methods first ask Fails, which counts
 * the call under its OsCall kind, notes it in the trail and picks the fault; FailOr then returns
 * that fault or makes the real call. The calls whose result has no room for a fault, such as
 * FolderOf and ProcessId, go straight through uncounted.
 */
#include "testing/faulty_os_files.hpp"

namespace kurvolin {

// The count is not reset here: after three writes, nth 4 means the next one and nth 1 no longer
// matches. A second rule for the same kind replaces the first.
void FaultyOsFiles::FailNth(OsCall call, int nth, FileProblem problem) {
  fail_nth_[Index(call)] = nth;
  nth_problem_[Index(call)] = problem;
}

// Fails the nth call and all later ones of its kind; an nth of 0 or less switches the rule off.
void FaultyOsFiles::FailFrom(OsCall call, int nth, FileProblem problem) {
  fail_from_[Index(call)] = nth;
  from_problem_[Index(call)] = problem;
}

// There is one action for the whole object, so a second call replaces the first, whatever its
// kind. Like the fault rules, nth counts calls already made.
void FaultyOsFiles::ActBefore(OsCall call, int nth, std::function<void()> act) {
  act_call_ = call;
  act_nth_ = nth;
  act_ = std::move(act);
  acted_ = false;
}

// With FailNth(Write, 2, DiskFull), three writes give None, DiskFull, None; with FailFrom they
// give None, DiskFull, DiskFull.
FileProblem FaultyOsFiles::Fails(OsCall call) {
  const std::size_t i = Index(call);
  // Counted before the comparisons, so the first call is number 1. It also keeps the action below
  // from setting itself off: a call of the same kind made within it already has the next number.
  const int n = ++calls_[i];
  trail_.push_back(call);
  if (call == act_call_ && n == act_nth_ && act_) {
    acted_ = true;
    act_();
  }
  // The single rule goes before the lasting one, so where both match, its problem is the one
  // returned, even if that is None.
  if (n == fail_nth_[i]) return nth_problem_[i];
  if (fail_from_[i] > 0 && n >= fail_from_[i]) return from_problem_[i];
  return FileProblem::None;
}

namespace {

// The chosen cause of a call made to fail, or else what the platform's call gives.
template <typename Call>
FileProblem FailOr(FileProblem fault, Call call) {
  // The real call comes wrapped in a lambda so that it is made only without a fault; under a fault
  // the platform is not reached and the caller's out parameters stay as they were.
  return fault != FileProblem::None ? fault : call();
}

}  // namespace

FileProblem FaultyOsFiles::OpenForReading(const std::string& name, OsHandle* handle) {
  return FailOr(Fails(OsCall::Open), [&] { return real_.OpenForReading(name, handle); });
}

FileProblem FaultyOsFiles::Read(OsHandle handle, char* bytes, std::size_t size, std::size_t* got) {
  return FailOr(Fails(OsCall::Read), [&] { return real_.Read(handle, bytes, size, got); });
}

FileProblem FaultyOsFiles::Stamp(OsHandle handle, OsFileStamp* stamp) {
  return FailOr(Fails(OsCall::Stamp), [&] { return real_.Stamp(handle, stamp); });
}

// Shares its count with Stamp and NameStampIn: after one Stamp, FailNth(OsCall::Stamp, 2, ...)
// hits this call.
FileProblem FaultyOsFiles::NameStamp(const std::string& name, OsFileStamp* stamp) {
  return FailOr(Fails(OsCall::Stamp), [&] { return real_.NameStamp(name, stamp); });
}

FileProblem FaultyOsFiles::Close(OsHandle handle) {
  const FileProblem problem = Fails(OsCall::Close);
  // Closed for real even when a fault is chosen, or each faked failure would leave a handle open.
  // The chosen fault then hides the platform's own answer.
  const FileProblem closed = real_.Close(handle);
  return problem != FileProblem::None ? problem : closed;
}

FileProblem FaultyOsFiles::LinkStatus(const std::string& name, OsFileStatus* status) {
  return FailOr(Fails(OsCall::Status), [&] { return real_.LinkStatus(name, status); });
}

FileProblem FaultyOsFiles::OpenFolder(const std::string& folder, OsFolder* opened) {
  return FailOr(Fails(OsCall::Folder), [&] { return real_.OpenFolder(folder, opened); });
}

FileProblem FaultyOsFiles::LinkStatusIn(const OsFolder& folder, const std::string& leaf,
                                        OsFileStatus* status) {
  return FailOr(Fails(OsCall::Status), [&] { return real_.LinkStatusIn(folder, leaf, status); });
}

FileProblem FaultyOsFiles::NameStampIn(const OsFolder& folder, const std::string& leaf,
                                       OsFileStamp* stamp) {
  return FailOr(Fails(OsCall::Stamp), [&] { return real_.NameStampIn(folder, leaf, stamp); });
}

FileProblem FaultyOsFiles::MayWriteIn(const OsFolder& folder, const std::string& leaf) {
  return FailOr(Fails(OsCall::Access), [&] { return real_.MayWriteIn(folder, leaf); });
}

FileProblem FaultyOsFiles::CreateNewIn(const OsFolder& folder, const std::string& leaf,
                                       OsHandle* handle) {
  return FailOr(Fails(OsCall::Create), [&] { return real_.CreateNewIn(folder, leaf, handle); });
}

FileProblem FaultyOsFiles::CreateUnnamedIn(const OsFolder& folder, OsHandle* handle) {
  return FailOr(Fails(OsCall::Unnamed), [&] { return real_.CreateUnnamedIn(folder, handle); });
}

FileProblem FaultyOsFiles::LinkUnnamedIn(OsHandle handle, const OsFolder& folder,
                                         const std::string& leaf) {
  return FailOr(Fails(OsCall::Link), [&] { return real_.LinkUnnamedIn(handle, folder, leaf); });
}

FileProblem FaultyOsFiles::RemoveUnheldIn(const OsFolder& folder, const std::string& leaf) {
  return FailOr(Fails(OsCall::RemoveUnheld), [&] { return real_.RemoveUnheldIn(folder, leaf); });
}

FileProblem FaultyOsFiles::Write(OsHandle handle, const char* bytes, std::size_t size,
                                 std::size_t* put) {
  // Makes writes short: with a limit of 4096, a caller with 10000 bytes needs at least three
  // calls, each with its own number for the fault rules. A limit of 0 leaves the size alone.
  if (write_limit_ > 0 && size > write_limit_) size = write_limit_;
  return FailOr(Fails(OsCall::Write), [&] { return real_.Write(handle, bytes, size, put); });
}

FileProblem FaultyOsFiles::Sync(OsHandle handle) {
  return FailOr(Fails(OsCall::Sync), [&] { return real_.Sync(handle); });
}

FileProblem FaultyOsFiles::SetPermissions(OsHandle handle, unsigned permissions) {
  return FailOr(Fails(OsCall::SetPermissions),
                [&] { return real_.SetPermissions(handle, permissions); });
}

FileProblem FaultyOsFiles::SetGroup(OsHandle handle, std::int64_t group) {
  return FailOr(Fails(OsCall::SetGroup), [&] { return real_.SetGroup(handle, group); });
}

unsigned FaultyOsFiles::NewFilePermissions(unsigned permissions) {
  return real_.NewFilePermissions(permissions);
}

FileProblem FaultyOsFiles::RenameIn(const OsFolder& folder, const std::string& from,
                                    const std::string& to) {
  return FailOr(Fails(OsCall::Rename), [&] { return real_.RenameIn(folder, from, to); });
}

FileProblem FaultyOsFiles::RemoveIn(const OsFolder& folder, const std::string& leaf) {
  return FailOr(Fails(OsCall::Remove), [&] { return real_.RemoveIn(folder, leaf); });
}

FileProblem FaultyOsFiles::FlushFolder(const OsFolder& folder) {
  return FailOr(Fails(OsCall::SyncFolder), [&] { return real_.FlushFolder(folder); });
}

FileProblem FaultyOsFiles::RandomBytes(unsigned char* bytes, std::size_t size) {
  return FailOr(Fails(OsCall::Random), [&] { return real_.RandomBytes(bytes, size); });
}

std::string FaultyOsFiles::FolderOf(const std::string& name) { return real_.FolderOf(name); }

std::vector<std::string> FaultyOsFiles::ListFolder(const OsFolder& folder) {
  // A list has no place for a problem, so a fault shows as an empty folder, whichever problem was
  // chosen.
  return Fails(OsCall::List) != FileProblem::None ? std::vector<std::string>()
                                                  : real_.ListFolder(folder);
}

std::uint64_t FaultyOsFiles::ProcessId() { return real_.ProcessId(); }

bool FaultyOsFiles::ProcessRuns(std::uint64_t id) {
  // A fault here answers that the process runs, without asking the platform, so a test can have
  // any id taken for a living process.
  return Fails(OsCall::ProcessRuns) != FileProblem::None || real_.ProcessRuns(id);
}

std::string FaultyOsFiles::UnitsToCodePage(std::u16string_view units) {
  return real_.UnitsToCodePage(units);
}

}  // namespace kurvolin
