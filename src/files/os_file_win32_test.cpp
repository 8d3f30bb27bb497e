// What the Windows backend adds to the shared file tests: share modes, attributes, devices
// and the system code page.
#include "files/os_file.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "files/cp1252.hpp"
#include "files/read_file.hpp"
#include "files/replace_file.hpp"
#include "testing/file_helpers.hpp"
#include "testing/os_file_by_name.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

using namespace std::string_literals;

constexpr UINT kWesternCodePage = 1252;

DWORD AttributesOf(const std::string& name) { return GetFileAttributesA(name.c_str()); }

class OsFileWin32Test : public testing::Test {
 protected:
  void TearDown() override {
    // The folder can only be emptied of files that are not read-only.
    for (const std::string& name : made_read_only_) {
      SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
  }

  std::string Fixture(const std::string& file, const std::string& bytes, DWORD attributes = 0) {
    const std::string name = folder_ / file;
    WriteWholeFile(name, bytes);
    if (attributes != 0) {
      EXPECT_TRUE(SetFileAttributesA(name.c_str(), attributes)) << name;
      if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) made_read_only_.push_back(name);
    }
    return name;
  }

  TempFolder folder_;
  std::vector<std::string> made_read_only_;
};

// The shared tests expect the conversions of Western Windows, which UnitsToCp1252 makes on
// other systems: of every unit alone, and of surrogates in pairs, alone and out of order,
// each character that the code page cannot hold one "?" and no look-alike.
TEST_F(OsFileWin32Test, TheSystemCodePageIsWindows1252) {
  ASSERT_EQ(GetACP(), kWesternCodePage);
  OsFiles& os = PlatformOsFiles();
  for (unsigned unit = 0; unit < 0x10000; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    const std::u16string units(1, static_cast<char16_t>(unit));
    ASSERT_EQ(os.UnitsToCodePage(units), UnitsToCp1252(units)) << std::hex << unit;
  }
  const std::u16string texts[] = {
      u"\U0001F600", u"a\xD800"s + u"b",      u"a\xDC00"s + u"b",     u"\xDC00\xD800"s,
      u"x\xD83D",    u"\U0001F600\U0001F600", u"\xD83D\xD83D\xDE00"s, u"\u20AC\u03A9\u0100",
      u"",
  };
  for (const std::u16string& units : texts) {
    EXPECT_EQ(os.UnitsToCodePage(units), UnitsToCp1252(units)) << testing::PrintToString(units);
  }
  EXPECT_EQ(os.UnitsToCodePage(u"\u20AC\u03A9\u0100\U0001F600"), "\x80???");
}

TEST_F(OsFileWin32Test, DevicesAreNotOpenedForReading) {
  for (const std::string name : {"NUL", "CON", "COM1", "\\\\.\\NUL"}) {
    OsHandle handle = kNoOsHandle;
    const FileProblem problem = PlatformOsFiles().OpenForReading(name, &handle);
    EXPECT_NE(problem, FileProblem::None) << name;
    if (problem == FileProblem::None) PlatformOsFiles().Close(handle);
  }
}

TEST_F(OsFileWin32Test, AFileReadHereMayBeReadButNotWrittenByOthers) {
  const std::string name = Fixture("shared.plt", "line\r\n");
  OsHandle handle = kNoOsHandle;
  ASSERT_EQ(PlatformOsFiles().OpenForReading(name, &handle), FileProblem::None);
  const HANDLE reader = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  const HANDLE writer = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  EXPECT_EQ(PlatformOsFiles().Close(handle), FileProblem::None);
}

// Another program that writes the file holds it: it is neither read nor replaced meanwhile.
TEST_F(OsFileWin32Test, AFileAnotherProgramWritesIsInUse) {
  const std::string name = Fixture("busy.plt", "line\r\n");
  const HANDLE writer = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(name, bytes, nullptr), FileProblem::InUse);
  EXPECT_NE(ReplaceWholeFile(name, "new"), FileProblem::None);
  CloseHandle(writer);
  EXPECT_EQ(ReadWholeFile(name, bytes, nullptr), FileProblem::None);
  EXPECT_EQ(bytes, "line\r\n");
  EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"busy.plt"});
}

TEST_F(OsFileWin32Test, AHiddenOrSystemFileIsReplacedAndKeepsItsAttributes) {
  const DWORD kinds[] = {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM};
  for (const DWORD kept : kinds) {
    const std::string name = Fixture("out_neu.plt", "an older and longer output", kept);
    ASSERT_EQ(ReplaceWholeFile(name, "repaired"), FileProblem::None) << kept;
    EXPECT_EQ(ReadWholeFile(name), "repaired") << kept;
    const DWORD attributes = AttributesOf(name);
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), kept);
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u);
    SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  // A new file is an ordinary one.
  const std::string fresh = folder_ / "fresh_neu.plt";
  ASSERT_EQ(ReplaceWholeFile(fresh, "x"), FileProblem::None);
  EXPECT_EQ(AttributesOf(fresh) &
                (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY),
            0u);
}

TEST_F(OsFileWin32Test, AReadOnlyFileIsNeitherWrittenNorReplaced) {
  const std::string name = Fixture("ro_neu.plt", "kept", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(ReplaceWholeFile(name, "new"), FileProblem::ReadOnly);
  EXPECT_EQ(ReadWholeFile(name), "kept");
  // Refusing to write into it is the system's part, which wine run as root leaves out.
  const HANDLE writer =
      CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (writer != INVALID_HANDLE_VALUE) {
    CloseHandle(writer);
    GTEST_SKIP() << "the read-only attribute does not bind here";
  }
  // The one "access denied" the system gives is told apart by a look at the name.
  EXPECT_EQ(MayWrite(PlatformOsFiles(), name), FileProblem::ReadOnly);
}

TEST_F(OsFileWin32Test, LinkStatusTellsWhatTheNameIs) {
  OsFiles& os = PlatformOsFiles();
  struct Case {
    std::string name;
    FileProblem problem;
    OsFileKind kind;
    unsigned permissions;
  };
  const Case cases[] = {
      {Fixture("plain", "x"), FileProblem::None, OsFileKind::Regular, 0666},
      {Fixture("hidden", "x", FILE_ATTRIBUTE_HIDDEN), FileProblem::None, OsFileKind::Regular, 0666},
      {Fixture("ro", "x", FILE_ATTRIBUTE_READONLY), FileProblem::None, OsFileKind::Regular, 0444},
      {folder_.Name(), FileProblem::None, OsFileKind::Directory, 0666},
      {folder_ / "none", FileProblem::None, OsFileKind::Missing, 0},
      {folder_ / "none\\deeper", FileProblem::None, OsFileKind::Missing, 0},
      // Names that POSIX systems take and Windows does not: refused as such.
      {folder_ / "bad<name>", FileProblem::BadName, OsFileKind::Missing, 0},
      {folder_ / "bad\"name", FileProblem::BadName, OsFileKind::Missing, 0},
  };
  for (const Case& c : cases) {
    OsFileStatus status;
    EXPECT_EQ(os.LinkStatus(c.name, &status), c.problem) << c.name;
    EXPECT_EQ(status.kind, c.kind) << c.name;
    EXPECT_EQ(status.permissions, c.permissions) << c.name;
  }
}

TEST_F(OsFileWin32Test, SetPermissionsSwitchesReadOnly) {
  OsFiles& os = PlatformOsFiles();
  const std::string name = Fixture("modes", "x", FILE_ATTRIBUTE_HIDDEN);
  made_read_only_.push_back(name);
  const HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  const OsHandle own = reinterpret_cast<OsHandle>(handle);
  EXPECT_EQ(os.SetPermissions(own, 0444), FileProblem::None);
  EXPECT_EQ(AttributesOf(name) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(os.SetPermissions(own, 0666), FileProblem::None);
  EXPECT_EQ(AttributesOf(name) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(os.Close(own), FileProblem::None);
}

TEST_F(OsFileWin32Test, FolderOfKeepsTheSeparatorAndTheDrive) {
  OsFiles& os = PlatformOsFiles();
  EXPECT_EQ(os.FolderOf("D:\\plots\\trace_neu.plt"), "D:\\plots\\");
  EXPECT_EQ(os.FolderOf("D:/plots/trace_neu.plt"), "D:/plots/");
  EXPECT_EQ(os.FolderOf("D:trace_neu.plt"), "D:");
  EXPECT_EQ(os.FolderOf("trace_neu.plt"), "");
}

// Neither read nor written by anyone else while it is open, nor removed by another run's
// clean-up; only its own move onto the final name gets past.
TEST_F(OsFileWin32Test, ATemporaryFileIsSharedWithNoReaderOrWriterWhileOpen) {
  OsFiles& os = PlatformOsFiles();
  const std::string name = folder_ / ".temporary";
  OsHandle handle = kNoOsHandle;
  ASSERT_EQ(CreateNew(os, name, &handle), FileProblem::None);
  for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}}) {
    const HANDLE other =
        CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE) << access;
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  }
  EXPECT_NE(RemoveUnheld(os, name), FileProblem::None);
  const std::string moved = folder_ / "moved";
  EXPECT_EQ(Rename(os, name, moved), FileProblem::None);
  EXPECT_EQ(os.Close(handle), FileProblem::None);
  EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"moved"});
  EXPECT_EQ(RemoveUnheld(os, moved), FileProblem::None);
}

// The ANSI calls take whole names of fewer than MAX_PATH characters. A temporary beside an
// output whose whole name just fits is longer than that whenever the output's last part is
// shorter than the temporary's, as "trace_neu.plt" is.
TEST_F(OsFileWin32Test, AnOutputWhoseWholeNameJustFitsIsReplaced) {
  const std::string file = "trace_neu.plt";
  std::string deep = folder_.Name();
  const std::size_t most = MAX_PATH - 1;  // without the terminating NUL
  while (deep.size() + 1 + file.size() < most) {
    const std::size_t room = most - (deep.size() + 1 + file.size());
    if (room < 2) break;
    deep += '\\';
    deep.append(std::min<std::size_t>(100, room - 1), 'd');
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr)) << deep.size() << " " << GetLastError();
  }
  const std::string name = deep + "\\" + file;
  ASSERT_EQ(name.size(), most);
  // The premise: the name itself is one the system takes, and a temporary's beside it is
  // longer than the ANSI calls take.
  WriteWholeFile(name, "an earlier output");
  ASSERT_EQ(ReadWholeFile(name), "an earlier output");
  ASSERT_GT(deep.size() + 1 + TemporaryFileName(GetCurrentProcessId(), std::string(12, 'a')).size(),
            most);
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "over an earlier output" : "a new output");
    if (!earlier) DeleteFileA(name.c_str());
    ASSERT_EQ(ReplaceWholeFile(name, "repaired"), FileProblem::None);
    EXPECT_EQ(ReadWholeFile(name), "repaired");
  }
  // A dead run's temporary beside it is cleared away by the next run as anywhere else.
  ForgetCleanedFoldersForTesting();
  OsFiles& os = PlatformOsFiles();
  OsHandle leftover = kNoOsHandle;
  ASSERT_EQ(
      CreateNew(os, deep + "\\" + TemporaryFileName(std::uint64_t{1} << 40, std::string(12, 'a')),
                &leftover),
      FileProblem::None);
  os.Close(leftover);
  ASSERT_EQ(FolderEntries(os, name).size(), 2u);
  ASSERT_EQ(ReplaceWholeFile(name, ""), FileProblem::None);
  EXPECT_EQ(FolderEntries(os, name), std::vector<std::string>{file});
  DeleteFileA(name.c_str());
  // The folders go from the deepest up, which the temporary folder's own clean-up may not
  // reach by these names.
  while (deep.size() > folder_.Name().size()) {
    RemoveDirectoryA(deep.c_str());
    deep.resize(deep.rfind('\\'));
  }
}

TEST_F(OsFileWin32Test, ASymbolicLinkIsReplacedNotWrittenThrough) {
  const std::string input = Fixture("trace.plt", "the input");
  const std::string link = folder_ / "link_neu.plt";
  if (!CreateSymbolicLinkA(link.c_str(), input.c_str(), 0)) {
    GTEST_SKIP() << "no symbolic links here without privilege (error " << GetLastError() << ")";
  }
  const DWORD attributes = AttributesOf(link);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    GTEST_SKIP() << "links here are not reparse points";
  }
  OsFileStatus status;
  ASSERT_EQ(PlatformOsFiles().LinkStatus(link, &status), FileProblem::None);
  EXPECT_EQ(status.kind, OsFileKind::SymbolicLink);
  ASSERT_EQ(ReplaceWholeFile(link, "repaired"), FileProblem::None);
  EXPECT_EQ(ReadWholeFile(link), "repaired");
  EXPECT_EQ(ReadWholeFile(input), "the input");
  EXPECT_EQ(AttributesOf(link) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
}

}  // namespace
}  // namespace kurvolin
