// For tests: the platform's file calls, with chosen ones made to fail.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "files/os_file.hpp"

namespace kurvolin {

// The kinds of call that can be made to fail. Open is OpenForReading, Folder OpenFolder,
// Create CreateNewIn, Unnamed CreateUnnamedIn, Link LinkUnnamedIn, Access MayWriteIn,
// Status either LinkStatus, Rename RenameIn, Remove RemoveIn, SyncFolder FlushFolder; Stamp
// every way of taking a stamp, a file's, a name's or a folder's. A failing List finds the
// folder empty, a failing ProcessRuns cannot tell and says the process runs.
enum class OsCall {
  Open,
  Folder,
  Read,
  Stamp,
  Close,
  Status,
  Access,
  Create,
  Unnamed,
  Link,
  RemoveUnheld,
  Write,
  Sync,
  SetPermissions,
  SetGroup,
  Rename,
  Remove,
  SyncFolder,
  List,
  Random,
  ProcessRuns,
};
inline constexpr std::size_t kOsCallKinds = static_cast<std::size_t>(OsCall::ProcessRuns) + 1;

// Every cause that a system call can give, for tests that make a call fail with each: all
// but those that the file layer finds itself (Changed, Source) and a taken name (Exists),
// which it answers by trying another.
inline constexpr FileProblem kSystemProblems[] = {
    FileProblem::Missing,      FileProblem::NotAFolder,   FileProblem::Folder,
    FileProblem::NotRegular,   FileProblem::AccessDenied, FileProblem::ReadOnly,
    FileProblem::ReadOnlyDisk, FileProblem::DiskFull,     FileProblem::InUse,
    FileProblem::TooLarge,     FileProblem::NameTooLong,  FileProblem::BadName,
    FileProblem::Other,
};

// Passes every call on to another OsFiles (the platform's unless told otherwise) and
// counts the calls of each kind from its creation on. A call chosen to fail does not reach
// the platform and reports the chosen cause (FileProblem::Other unless told), except Close,
// which still releases the handle: a failing close on a real system does too.
class FaultyOsFiles : public OsFiles {
 public:
  explicit FaultyOsFiles(OsFiles& real = PlatformOsFiles()) : real_(real) {}

  // Only the nth call of the kind (1 for the first) fails, with `problem`.
  void FailNth(OsCall call, int nth, FileProblem problem = FileProblem::Other);
  // The nth call of the kind and every later one fail, with `problem`.
  void FailFrom(OsCall call, int nth, FileProblem problem = FileProblem::Other);
  // Does `act` just before the nth call of the kind (1 for the first) goes on, as whatever
  // else on the system might do at that moment: a link turned, a file put in place.
  void ActBefore(OsCall call, int nth, std::function<void()> act);
  // Whether the act came: the premise of a test that the run got as far as that call.
  bool Acted() const { return acted_; }
  // Every write passes at most `most` bytes on, as a pipe or a nearly full disk may take
  // fewer than offered; 0 lifts the limit.
  void LimitWrites(std::size_t most) { write_limit_ = most; }

  int Calls(OsCall call) const { return calls_[Index(call)]; }
  // Every call of the kinds above in the order they were made.
  const std::vector<OsCall>& Trail() const { return trail_; }

  FileProblem OpenForReading(const std::string& name, OsHandle* handle) override;
  FileProblem Read(OsHandle handle, char* bytes, std::size_t size, std::size_t* got) override;
  FileProblem Stamp(OsHandle handle, OsFileStamp* stamp) override;
  FileProblem NameStamp(const std::string& name, OsFileStamp* stamp) override;
  FileProblem Close(OsHandle handle) override;
  FileProblem LinkStatus(const std::string& name, OsFileStatus* status) override;
  FileProblem OpenFolder(const std::string& folder, OsFolder* opened) override;
  FileProblem LinkStatusIn(const OsFolder& folder, const std::string& leaf,
                           OsFileStatus* status) override;
  FileProblem NameStampIn(const OsFolder& folder, const std::string& leaf,
                          OsFileStamp* stamp) override;
  FileProblem MayWriteIn(const OsFolder& folder, const std::string& leaf) override;
  FileProblem CreateNewIn(const OsFolder& folder, const std::string& leaf,
                          OsHandle* handle) override;
  FileProblem CreateUnnamedIn(const OsFolder& folder, OsHandle* handle) override;
  FileProblem LinkUnnamedIn(OsHandle handle, const OsFolder& folder,
                            const std::string& leaf) override;
  FileProblem RemoveUnheldIn(const OsFolder& folder, const std::string& leaf) override;
  FileProblem Write(OsHandle handle, const char* bytes, std::size_t size,
                    std::size_t* put) override;
  FileProblem Sync(OsHandle handle) override;
  FileProblem SetPermissions(OsHandle handle, unsigned permissions) override;
  FileProblem SetGroup(OsHandle handle, std::int64_t group) override;
  unsigned NewFilePermissions(unsigned permissions) override;
  FileProblem RenameIn(const OsFolder& folder, const std::string& from,
                       const std::string& to) override;
  FileProblem RemoveIn(const OsFolder& folder, const std::string& leaf) override;
  FileProblem FlushFolder(const OsFolder& folder) override;
  std::string FolderOf(const std::string& name) override;
  std::vector<std::string> ListFolder(const OsFolder& folder) override;
  FileProblem RandomBytes(unsigned char* bytes, std::size_t size) override;
  std::uint64_t ProcessId() override;
  bool ProcessRuns(std::uint64_t id) override;
  void ExpectFill(char* bytes, std::size_t size) override { real_.ExpectFill(bytes, size); }
  std::string UnitsToCodePage(std::u16string_view units) override;

 protected:
  // Counts the call; the cause it is to fail with, or FileProblem::None.
  FileProblem Fails(OsCall call);

 private:
  static std::size_t Index(OsCall call) { return static_cast<std::size_t>(call); }

  OsFiles& real_;
  std::array<int, kOsCallKinds> calls_{};
  std::vector<OsCall> trail_;
  std::array<int, kOsCallKinds> fail_nth_{};   // 0: none
  std::array<int, kOsCallKinds> fail_from_{};  // 0: none
  std::array<FileProblem, kOsCallKinds> nth_problem_{};
  std::array<FileProblem, kOsCallKinds> from_problem_{};
  std::size_t write_limit_ = 0;
  OsCall act_call_ = OsCall::Open;
  int act_nth_ = 0;  // 0: none
  std::function<void()> act_;
  bool acted_ = false;
};

// Does `act` at the first read or the first write (whichever `call` names, Read or Write)
// and then makes the call: for what happens while a plot is read or its output written, a
// link put in place or an exception from below. Acted() tells whether it came.
class ActingOsFiles : public FaultyOsFiles {
 public:
  ActingOsFiles(OsCall call, std::function<void()> act) { ActBefore(call, 1, std::move(act)); }
};

// The platform's calls, except that no read hands out more than `most` bytes, as a pipe or
// a network file system may: a whole file then takes several reads, and a test can make
// one in the middle fail, or change the file before it.
class ReadsInPieces : public FaultyOsFiles {
 public:
  explicit ReadsInPieces(std::size_t most) : most_(most) {}
  FileProblem Read(OsHandle handle, char* bytes, std::size_t size, std::size_t* got) override {
    return FaultyOsFiles::Read(handle, bytes, std::min(size, most_), got);
  }

 private:
  std::size_t most_;
};

// Changes the file just before the nth read of at most 4096 bytes, as another program
// might meanwhile: a change can come in the middle of a read as well as before its first or
// its last call.
class ChangingFile : public ReadsInPieces {
 public:
  ChangingFile(int nth, std::function<void()> change)
      : ReadsInPieces(4096), nth_(nth), change_(std::move(change)) {}
  FileProblem Read(OsHandle handle, char* bytes, std::size_t size, std::size_t* got) override {
    if (++reads == nth_ && change_) change_();
    return ReadsInPieces::Read(handle, bytes, size, got);
  }
  int reads = 0;

 private:
  int nth_;
  std::function<void()> change_;
};

// Puts an OsFiles in force for the life of a scope.
class ScopedOsFiles {
 public:
  explicit ScopedOsFiles(OsFiles& files) : previous_(SetOsFilesForTesting(&files)) {}
  ~ScopedOsFiles() { SetOsFilesForTesting(previous_); }
  ScopedOsFiles(const ScopedOsFiles&) = delete;
  ScopedOsFiles& operator=(const ScopedOsFiles&) = delete;

 private:
  OsFiles* previous_;
};

}  // namespace kurvolin
