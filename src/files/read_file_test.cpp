#include "files/read_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/platform_skips.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

using namespace std::string_literals;

TEST(ReadFileTest, ReadsEveryByteAsItStandsAndTellsWhoTheFileIs) {
  TempFolder folder;
  const std::string name = folder / "file";
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{200001}}) {
    const std::string bytes = AllByteValues(size);
    WriteWholeFile(name, bytes);
    if (HasPosixModes()) {
      ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    }
    std::string got = "left over";
    FileFacts facts;
    ASSERT_EQ(ReadWholeFile(name, got, &facts), FileProblem::None) << size;
    EXPECT_TRUE(got == bytes) << size;
    FileFacts identity;
    ASSERT_TRUE(IdentityOf(name, &identity));
    EXPECT_EQ(facts.device, identity.device);
    EXPECT_EQ(facts.file, identity.file);
    EXPECT_EQ(facts.permissions, HasPosixModes() ? 0640u : 0666u);
  }
}

// Only the permission bits: an output made private after a set-user-id or sticky file must
// not become one.
TEST(ReadFileTest, TellsOnlyThePermissionBits) {
  KURVOLIN_SKIP_UNLESS_POSIX("permission bits beyond a read-only flag");
  TempFolder folder;
  const std::string name = folder / "plot.plt";
  WriteWholeFile(name, "IN;");
  for (const unsigned mode : {04755u, 01644u}) {
    ASSERT_EQ(::chmod(name.c_str(), mode), 0);
    ASSERT_EQ(ModeOf(name), mode) << "the premise: the file has the bit";
    std::string got;
    FileFacts facts;
    ASSERT_EQ(ReadWholeFile(name, got, &facts), FileProblem::None);
    EXPECT_EQ(facts.permissions, mode & 0777) << std::oct << mode;
  }
}

// Records the size of every read it passes on.
class ReadSizes : public FaultyOsFiles {
 public:
  FileProblem Read(OsHandle handle, char* bytes, std::size_t size, std::size_t* got) override {
    sizes.push_back(size);
    return FaultyOsFiles::Read(handle, bytes, size, got);
  }
  std::vector<std::size_t> sizes;
};

TEST(ReadFileTest, ReadsTheFileInOneGoIntoRoomSizedOnce) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.plt", std::string(5003, 'a'));
  ReadSizes os;
  ScopedOsFiles scope(os);
  std::string text;
  ASSERT_EQ(ReadWholeFile(folder / "plot.plt", text, nullptr, 100), FileProblem::None);
  EXPECT_EQ(text, std::string(5003, 'a'));
  // A file held still yields no more than its length at the open: the first read asks for
  // one byte beyond it, which shows that the file grew, the second finds the end.
  EXPECT_EQ(os.sizes, (std::vector<std::size_t>{5004, 1}));
  EXPECT_GE(text.capacity(), 5003u + 1 + 100);
}

// The folder's look at the end serves only the facts: a read that is not asked for them
// takes the file's and the name's looks alone, and gives the same bytes.
TEST(ReadFileTest, AReadWithoutFactsTakesNoLookAtTheFolder) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.plt", "IN;\r\n");
  int looks[2] = {};
  for (const bool with_facts : {true, false}) {
    FaultyOsFiles os;
    ScopedOsFiles scope(os);
    std::string got;
    FileFacts facts;
    EXPECT_EQ(ReadWholeFile(folder / "plot.plt", got, with_facts ? &facts : nullptr),
              FileProblem::None);
    EXPECT_EQ(got, "IN;\r\n");
    looks[with_facts ? 0 : 1] = os.Calls(OsCall::Stamp);
  }
  EXPECT_EQ(looks[0] - looks[1], 1);
}

TEST(ReadFileTest, ANameThatIsNoRegularFileSaysWhy) {
  TempFolder folder;
  const std::string plain = folder / "plain.plt";
  WriteWholeFile(plain, "x\n");
  std::filesystem::create_directory(folder / "sub.plt");
  struct Case {
    std::string name;
    FileProblem problem;
  };
  std::vector<Case> cases = {
      {folder / "missing.plt", FileProblem::Missing},
      {folder / "missing/plot.plt", FileProblem::Missing},
      {plain + "/x", FileProblem::Missing},
      {"", FileProblem::Missing},
      {folder / "sub.plt", FileProblem::Folder},
      {plain + "\0x"s, FileProblem::Other},
  };
  if (IsPosixSystem()) {
    // Reading a FIFO or a device could block the program for ever.
    const std::string fifo = folder / "fifo.plt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(fifo.c_str(), (folder / "to_fifo.plt").c_str()), 0);
    ASSERT_EQ(::symlink(plain.c_str(), (folder / "to_plain.plt").c_str()), 0);
    cases.push_back({fifo, FileProblem::NotRegular});
    cases.push_back({folder / "to_fifo.plt", FileProblem::NotRegular});
    cases.push_back({"/dev/null", FileProblem::NotRegular});
    cases.push_back({folder / "to_plain.plt", FileProblem::None});
  }
  for (const Case& c : cases) {
    std::string got = "left over";
    EXPECT_EQ(ReadWholeFile(c.name, got, nullptr), c.problem) << c.name;
    EXPECT_EQ(got, c.problem == FileProblem::None ? "x\n" : "") << c.name;
  }
}

void Append(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::app);
  out << bytes;
  out.close();
  ASSERT_FALSE(out.fail()) << name;
}

// What another program may do to a file while it is read: the bytes then are no one file.
TEST(ReadFileTest, AFileThatChangesWhileReadIsChanged) {
  KURVOLIN_SKIP_UNLESS_POSIX("Windows lets no one write, move or remove a file read here");
  TempFolder folder;
  const std::string name = folder / "plot.plt";
  const std::string other = folder / "other.plt";
  // Read 4096, 4096, 4096 and 100 bytes, and a last time to find the end.
  constexpr std::size_t kSize = 3 * 4096 + 100;
  const std::string bytes(kSize, 'a');
  struct Case {
    const char* what;
    int before_read;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"grows", 1, [&] { ASSERT_EQ(::truncate(name.c_str(), kSize + 1000), 0); }},
      {"grows by one byte", 1, [&] { Append(name, "x"); }},
      {"grows in the middle of the read", 2, [&] { Append(name, std::string(5000, 'x')); }},
      {"grows by a mark just before its end is found", 5, [&] { Append(name, "\xFF\xFE"); }},
      {"shrinks", 1, [&] { ASSERT_EQ(::truncate(name.c_str(), 100), 0); }},
      {"shrinks before its last bytes", 4,
       [&] { ASSERT_EQ(::truncate(name.c_str(), 3 * 4096 + 10), 0); }},
      // Later than a coarse clock's tick, as a change by hand would be.
      {"is rewritten at its length", 1,
       [&] {
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         WriteWholeFile(name, std::string(kSize, 'b'));
       }},
      {"has one byte rewritten in the middle of the read", 2,
       [&] {
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         std::string changed = bytes;
         changed[5] = '#';
         WriteWholeFile(name, changed);
       }},
      {"is rewritten with the same bytes", 1,
       [&] {
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         WriteWholeFile(name, bytes);
       }},
      {"is replaced under its name by a file of the same bytes", 1,
       [&] {
         WriteWholeFile(other, bytes);
         ASSERT_EQ(::rename(other.c_str(), name.c_str()), 0);
       }},
      {"is removed", 1, [&] { ASSERT_EQ(::unlink(name.c_str()), 0); }},
      {"is made private", 1, [&] { ASSERT_EQ(::chmod(name.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(name, bytes);
    ASSERT_EQ(::chmod(name.c_str(), 0644), 0);
    ChangingFile os(c.before_read, c.change);
    ScopedOsFiles scope(os);
    std::string got;
    EXPECT_EQ(ReadWholeFile(name, got, nullptr), FileProblem::Changed);
    EXPECT_GE(os.reads, c.before_read) << "the change never came";
    EXPECT_EQ(got, "");
  }
  // The premise: left alone, the same file is read in five reads, whole.
  WriteWholeFile(name, bytes);
  ChangingFile os(0, nullptr);
  ScopedOsFiles scope(os);
  std::string got;
  EXPECT_EQ(ReadWholeFile(name, got, nullptr), FileProblem::None);
  EXPECT_EQ(os.reads, 5);
  EXPECT_TRUE(got == bytes);
}

// A regular file that never ends, as some special file systems offer one: read one byte
// beyond its length, which shows that it did not end, and no further.
TEST(ReadFileTest, AFileWithoutEndIsChangedOneByteBeyondItsLength) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.plt", std::string(10000, 'x'));
  struct Endless : FaultyOsFiles {
    FileProblem Read(OsHandle, char* bytes, std::size_t size, std::size_t* got) override {
      std::fill(bytes, bytes + size, 'x');
      handed += size;
      *got = size;
      return FileProblem::None;
    }
    std::uint64_t handed = 0;
  } os;
  ScopedOsFiles scope(os);
  std::string got;
  EXPECT_EQ(ReadWholeFile(folder / "plot.plt", got, nullptr), FileProblem::Changed);
  EXPECT_EQ(os.handed, 10001u);
  EXPECT_EQ(got, "");
}

// The calls of one read in their order, each made to fail with each cause: the read gives
// that cause, nothing of the file, and leaves no file open.
TEST(ReadFileTest, EachFailingCallGivesItsOwnCause) {
  TempFolder folder;
  const std::string name = folder / "plot.plt";
  WriteWholeFile(name, "IN;\r\n");
  const struct {
    const char* what;
    OsCall call;
    int nth;
  } faults[] = {
      {"the open", OsCall::Open, 1},
      {"the stamp at the open", OsCall::Stamp, 1},
      {"the read", OsCall::Read, 1},
      {"the read that finds the end", OsCall::Read, 2},
      {"the open file's stamp at the end", OsCall::Stamp, 2},
      {"the folder's stamp at the end", OsCall::Stamp, 3},
      {"the name's stamp at the end", OsCall::Stamp, 4},
  };
  for (const auto& fault : faults) {
    for (const FileProblem cause : kSystemProblems) {
      FaultyOsFiles os;
      os.FailNth(fault.call, fault.nth, cause);
      ScopedOsFiles scope(os);
      std::string got;
      FileFacts facts{1, 2, 3};
      // Only the open says that a file is missing; later, a missing name is a file gone
      // while it was read.
      const bool opened = fault.call != OsCall::Open;
      const bool gone = cause == FileProblem::Missing || cause == FileProblem::NotAFolder;
      const FileProblem expected = opened && gone ? FileProblem::Changed : cause;
      EXPECT_EQ(ReadPlotFile(name, got, &facts), expected) << fault.what;
      EXPECT_EQ(got, "") << fault.what;
      // Nothing of an earlier read stays: only whether this one came as far as the open.
      EXPECT_EQ(facts.permissions, kUsualPermissions) << fault.what;
      EXPECT_EQ(facts.device, 0u) << fault.what;
      EXPECT_EQ(facts.opened, opened) << fault.what;
      EXPECT_EQ(os.Calls(fault.call), fault.nth) << fault.what;
      EXPECT_EQ(os.Calls(OsCall::Close), fault.call == OsCall::Open ? 0 : 1) << fault.what;
    }
  }
}

TEST(ReadFileTest, AFileTooLargeForMemoryIsBadAllocWithTheFileClosed) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.plt", "IN;");
  struct Huge : FaultyOsFiles {
    FileProblem Stamp(OsHandle handle, OsFileStamp* stamp) override {
      const FileProblem problem = FaultyOsFiles::Stamp(handle, stamp);
      stamp->size = INT64_MAX;
      return problem;
    }
  } os;
  ScopedOsFiles scope(os);
  std::string got;
  EXPECT_THROW(ReadWholeFile(folder / "plot.plt", got, nullptr), std::bad_alloc);
  EXPECT_EQ(os.Calls(OsCall::Read), 0);
  EXPECT_EQ(os.Calls(OsCall::Close), 1);
}

TEST(ReadFileTest, APlotIsReadIntoItsText) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.plt", "\xEF\xBB\xBFIN;\nLB\xC3\xA4\x03");
  std::string text;
  ASSERT_EQ(ReadPlotFile(folder / "plot.plt", text, nullptr), FileProblem::None);
  EXPECT_EQ(text, "IN;\r\nLB\xE4\x03\r\n");
}

TEST(ReadFileTest, AnExistingFileIsOneThatIsNoFolder) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.plt", "");
  std::filesystem::create_directory(folder / "folder.plt");
  EXPECT_TRUE(IsExistingFile(folder / "plot.plt"));
  EXPECT_FALSE(IsExistingFile(folder / "folder.plt"));
  EXPECT_FALSE(IsExistingFile(folder / "missing.plt"));
  EXPECT_FALSE(IsExistingFile(""));
  // Cut short at its NUL, the name would be another's.
  EXPECT_FALSE(IsExistingFile(folder / "plot.plt\0x"s));
  if (IsPosixSystem()) {
    ASSERT_EQ(::symlink("nowhere", (folder / "dangling.plt").c_str()), 0);
    EXPECT_TRUE(IsExistingFile(folder / "dangling.plt"));
  }
}

// One file, however its name is spelt or linked, has one identity; another file alike in
// every byte has its own.
TEST(ReadFileTest, TheSameFileIsKnownUnderAnotherNameOnly) {
  TempFolder folder;
  const std::string plot = folder / "plot.plt";
  WriteWholeFile(plot, "IN;");
  WriteWholeFile(folder / "copy.plt", "IN;");
  auto same = [&](const std::string& name) {
    FileFacts a;
    FileFacts b;
    return IdentityOf(plot, &a) && IdentityOf(name, &b) && a.device == b.device && a.file == b.file;
  };
  EXPECT_TRUE(same(plot));
  EXPECT_TRUE(same(folder / "./plot.plt"));
  EXPECT_FALSE(same(folder / "copy.plt"));
  FileFacts facts;
  EXPECT_FALSE(IdentityOf(folder / "missing.plt", &facts));
  EXPECT_FALSE(IdentityOf("", &facts));
  EXPECT_FALSE(IdentityOf(plot + "\0x"s, &facts));
  if (IsPosixSystem()) {
    ASSERT_EQ(::symlink(plot.c_str(), (folder / "link.plt").c_str()), 0);
    EXPECT_TRUE(same(folder / "link.plt"));
  }
}

}  // namespace
}  // namespace kurvolin
