/*
 * Checks that ReadFileBytes returns a file's exact bytes, replaces what its output string held,
 * and tells a file that cannot be opened from one whose read breaks off. Contents come from a
 * computed byte pattern written into a temporary folder; the failing read comes from substituted
 * system file calls.
 */
#include "files/whole_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "files/file_table.hpp"
#include "files/replacement.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

// Every byte value, NUL and the line ends among them, over more than one read's worth.
std::string AllByteValues(std::size_t size) {
  std::string bytes(size, '\0');
  // As 7 is odd, each full block of 256 holds every value once; i / 256 makes neighbouring blocks
  // differ: index 0 gives 0, index 256 gives 1793 & 0xFF = 1.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

TEST(WholeFileTest, ReadsEveryByteAsItStands) {
  TempFolder folder;
  // 65536 is exactly one chunk, so only a further read returning 0 finds the end.
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{200001}}) {
    const std::string bytes = AllByteValues(size);
    WriteWholeFile(folder / "file", bytes);
    std::string got = "left over";
    ASSERT_EQ(ReadFileBytes(folder / "file", got), WholeFileRead::Read) << size;
    EXPECT_EQ(got, bytes) << size;
  }
}

TEST(WholeFileTest, WrittenThroughAReplacementEveryByteComesBack) {
  TempFolder folder;
  std::string bytes = AllByteValues(70000);
  ASSERT_EQ(bytes.substr(0, 1), std::string(1, '\0'));
  ASSERT_NE(CreateReplacement(5, folder / "picture"), 0);
  ASSERT_EQ(WriteText(5, bytes, TextFormatAscii), static_cast<std::int64_t>(bytes.size()));
  ASSERT_TRUE(CommitReplacement(5));
  std::string got;
  ASSERT_EQ(ReadFileBytes(folder / "picture", got), WholeFileRead::Read);
  EXPECT_EQ(got, bytes);
}

TEST(WholeFileTest, AMissingFileOrAFolderIsNotOpened) {
  TempFolder folder;
  std::string got = "left over";
  EXPECT_EQ(ReadFileBytes(folder / "missing", got), WholeFileRead::NotOpened);
  EXPECT_EQ(got, "");
  EXPECT_EQ(ReadFileBytes(folder.Name(), got), WholeFileRead::NotOpened);
}

TEST(WholeFileTest, AFailedReadGivesNothingAndClosesTheFile) {
  TempFolder folder;
  WriteWholeFile(folder / "file", AllByteValues(200000));
  FaultyOsFiles faulty;
  // The first read has already filled part of the string, so an empty result proves partial
  // content is discarded.
  faulty.FailNth(OsCall::Read, 2);
  ScopedOsFiles scoped(faulty);
  std::string got;
  EXPECT_EQ(ReadFileBytes(folder / "file", got), WholeFileRead::ReadFailed);
  EXPECT_EQ(got, "");
  EXPECT_EQ(faulty.Calls(OsCall::Read), 2);
  EXPECT_EQ(faulty.Calls(OsCall::Close), 1);
}

}  // namespace
}  // namespace kurvolin
