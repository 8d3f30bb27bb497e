#include "cli/console.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/read_file.hpp"
#include "testing/file_helpers.hpp"
#include "testing/platform_skips.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

namespace fs = std::filesystem;

struct StreamCase {
  std::string name;
  bool system;
};

// "../" as often as it takes to climb from `folder` to the root.
std::string UpToTheRoot(const fs::path& folder) {
  std::string up;
  for (const fs::path& part : folder.relative_path()) {
    if (!part.empty()) up += "../";
  }
  return up;
}

void ExpectEach(const std::vector<StreamCase>& cases) {
  for (const StreamCase& row : cases) {
    EXPECT_EQ(NamesSystemStream(row.name), row.system) << row.name;
  }
}

// Every spelling that leads into /dev or /proc is one, however it gets there: each of these
// opens to a plot redirected with "<" as an ordinary file, so only the folder can tell.
TEST(ConsoleTest, AStreamsFolderHoweverItIsSpelt) {
  KURVOLIN_SKIP_UNLESS_POSIX("/dev, /proc and links to them");
  TempFolder folder;
  fs::create_directory_symlink("/dev", folder / "devices");
  fs::create_symlink("/dev/stdin", folder / "input.plt");
  fs::create_directory(folder / "dev");
  // The premise: a climb that really reaches the root from here.
  const std::string up = UpToTheRoot(fs::current_path());
  ASSERT_EQ(fs::canonical(up.empty() ? "." : up), "/");
  ExpectEach({
      {"/dev/stdin", true},
      {"//dev/stdin", true},
      {"///dev/stdin", true},
      {"/dev//stdin", true},
      {"/./dev/stdin", true},
      {"/dev/./stdin", true},
      {up + "dev/stdin", true},
      {folder.Name() + "/" + UpToTheRoot(folder.Name()) + "dev/stdin", true},
      {folder / "devices/stdin", true},
      {folder / "devices/", true},
      {"/dev/fd/0", true},
      {"/proc/self/fd/0", true},
      {"//proc/self/fd/0", true},
      // /dev itself stands in the root, which is no such folder.
      {"/dev", false},
      // Ordinary folders, whatever their names or their files lead to.
      {folder / "input.plt", false},
      {folder / "dev/stdin", false},
      {folder / "trace.plt", false},
      {"trace.plt", false},
      {"", false},
      // No such folder: nothing to read there either, which the read says.
      {folder / "nosuch/trace.plt", false},
  });
}

// The device space, and the drives and shares reached through it, which are none.
TEST(ConsoleTest, WindowsDeviceSpaceHoweverItIsSpelt) {
  KURVOLIN_SKIP_UNLESS(!IsPosixSystem(), "Windows' device names");
  TempFolder folder;
  ExpectEach({
      {"NUL", true},
      {"\\\\.\\NUL", true},
      {"\\\\.\\pipe\\plots", true},
      {"//./pipe/plots", true},
      {"\\\\?\\GLOBALROOT\\Device\\Null", true},
      {"\\\\.\\C:\\plots\\trace.plt", false},
      {"\\\\?\\C:\\plots\\trace.plt", false},
      {"\\\\?\\UNC\\server\\share\\trace.plt", false},
      // Drive letters and UNC in either case, as the system takes them.
      {"\\\\.\\c:\\plots\\trace.plt", false},
      {"\\\\?\\unc\\server\\share\\trace.plt", false},
      {"C:\\plots\\trace.plt", false},
      {"C:trace.plt", false},
      {"..\\trace.plt", false},
      {folder / "trace.plt", false},
      {"trace.plt", false},
      {"", false},
  });
}

// A file read as it comes tells what the file layer tells of it by its name: who it is,
// and on POSIX its permissions and their group, which an output made of it takes on.
TEST(ConsoleTest, AStreamReadTellsOfItsFileAsTheFileLayerDoes) {
  TempFolder folder;
  const std::string name = folder / "trace.plt";
  WriteWholeFile(name, "IN;");
  FileFacts named;
  ASSERT_TRUE(IdentityOf(name, &named));
  std::string bytes;
  FileFacts read;
  const StreamRead result = ReadStreamFile(name, bytes, &read, 100);
  ASSERT_EQ(result.problem, FileProblem::None);
  EXPECT_EQ(bytes, "IN;");
  EXPECT_EQ(read.device, named.device);
  EXPECT_EQ(read.file, named.file);
  if (IsPosixSystem()) {
    EXPECT_EQ(read.permissions, named.permissions);
    EXPECT_GE(named.group, 0);
    EXPECT_EQ(read.group, named.group);
  }
}
}  // namespace
}  // namespace kurvolin
