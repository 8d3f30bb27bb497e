// For tests: the platform's file calls, with chosen ones made to fail.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "files/os_file.hpp"

namespace kurvolin {

// The kinds of call that can be made to fail. Create covers every way a named file comes
// into being (CreateReadWrite, TruncateForWriting, CreateNew); Open is OpenForReading;
// Stamp both ways of taking a file's stamp, FolderStamp that of a folder. A failing List finds the
// folder empty, a failing ProcessRuns cannot tell and says the process runs.
enum class OsCall {
  Open,
  Create,
  Read,
  Write,
  Seek,
  Sync,
  Close,
  SetPermissions,
  SetGroup,
  Status,
  Rename,
  Remove,
  SyncFolder,
  Unnamed,
  Link,
  Hold,
  RemoveUnheld,
  Stamp,
  Access,
  List,
  FolderStamp,
  Random,
  ProcessRuns,
};
inline constexpr std::size_t kOsCallKinds = static_cast<std::size_t>(OsCall::ProcessRuns) + 1;

// Passes every call on to another OsFiles (the platform's unless told otherwise) and
// counts the calls of each kind from its creation on. A call chosen to fail does not reach
// the platform and reports failure, except Close, which still releases the handle: a
// failing close on a real system does too.
class FaultyOsFiles : public OsFiles {
 public:
  explicit FaultyOsFiles(OsFiles& real = PlatformOsFiles()) : real_(real) {}

  // Only the nth call of the kind (1 for the first) fails.
  void FailNth(OsCall call, int nth);
  // The nth call of the kind and every later one fail.
  void FailFrom(OsCall call, int nth);
  // Every write passes at most `most` bytes on, as a pipe or a nearly full disk may take
  // fewer than offered; 0 lifts the limit.
  void LimitWrites(std::size_t most) { write_limit_ = most; }

  int Calls(OsCall call) const { return calls_[Index(call)]; }

  OsHandle OpenForReading(const std::string& name) override;
  OsHandle CreateReadWrite(const std::string& name) override;
  OsHandle TruncateForWriting(const std::string& name) override;
  OsHandle CreateNew(const std::string& name, bool* exists) override;
  OsHandle CreateUnnamed(const std::string& name) override;
  bool LinkUnnamed(OsHandle handle, const std::string& name, bool* exists) override;
  bool Hold(OsHandle handle) override;
  bool RemoveUnheld(const std::string& name) override;
  bool Stamp(OsHandle handle, OsFileStamp* stamp) override;
  bool NameStamp(const std::string& name, OsFileStamp* stamp) override;
  bool FolderStamp(const std::string& name, OsFileStamp* stamp) override;
  bool MayWrite(const std::string& name) override;
  unsigned NewFilePermissions(unsigned permissions) override;
  std::int64_t Read(OsHandle handle, char* bytes, std::size_t size) override;
  std::int64_t Write(OsHandle handle, const char* bytes, std::size_t size) override;
  std::int64_t Seek(OsHandle handle, std::int64_t offset, OsSeekFrom from) override;
  std::int64_t Length(OsHandle handle) override;
  bool Sync(OsHandle handle) override;
  bool Close(OsHandle handle) override;
  bool SetPermissions(OsHandle handle, unsigned permissions) override;
  bool SetGroup(OsHandle handle, std::int64_t group) override;
  bool LinkStatus(const std::string& name, OsFileStatus* status) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& name) override;
  bool SyncFolder(const std::string& name) override;
  std::string FolderOf(const std::string& name) override;
  std::vector<std::string> FolderEntries(const std::string& name) override;
  bool RandomBytes(unsigned char* bytes, std::size_t size) override;
  std::uint64_t ProcessId() override;
  bool ProcessRuns(std::uint64_t id) override;
  std::string UnitsToCodePage(std::u16string_view units) override;
  std::u16string CodePageToUnits(std::string_view text) override;
  OsProblem ReadingProblem(const std::string& name) override;
  OsProblem CreationProblem(const std::string& name, const std::string& probe) override;

 protected:
  // Counts the call; true when it is to fail.
  bool Fails(OsCall call);

 private:
  static std::size_t Index(OsCall call) { return static_cast<std::size_t>(call); }

  OsFiles& real_;
  std::array<int, kOsCallKinds> calls_{};
  std::array<int, kOsCallKinds> fail_nth_{};   // 0: none
  std::array<int, kOsCallKinds> fail_from_{};  // 0: none
  std::size_t write_limit_ = 0;
};

// Does `act` at the first read or the first write (whichever `call` names, Read or Write)
// and then makes the call: for what happens while a plot is read or its output written, a
// link put in place or an exception from below.
class ActingOsFiles : public FaultyOsFiles {
 public:
  ActingOsFiles(OsCall call, std::function<void()> act) : call_(call), act_(std::move(act)) {}
  std::int64_t Read(OsHandle handle, char* bytes, std::size_t size) override {
    if (call_ == OsCall::Read) Act();
    return FaultyOsFiles::Read(handle, bytes, size);
  }
  std::int64_t Write(OsHandle handle, const char* bytes, std::size_t size) override {
    if (call_ == OsCall::Write) Act();
    return FaultyOsFiles::Write(handle, bytes, size);
  }
  // The premise of a test: the run came as far as the call.
  bool acted() const { return acted_; }

 private:
  void Act() {
    if (acted_) return;
    acted_ = true;
    act_();
  }

  OsCall call_;
  std::function<void()> act_;
  bool acted_ = false;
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
