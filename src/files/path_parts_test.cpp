#include "files/path_parts.hpp"

#include <gtest/gtest.h>

#include "testing/platform_skips.hpp"

namespace kurvolin {
namespace {

struct PathCase {
  const char* name;
  const char* path;
  const char* file;
};

// The same on every system: "/" separates everywhere.
constexpr PathCase kPathCases[] = {
    {"trace.plt", "", "trace.plt"},
    {"", "", ""},
    {"/home/user/trace.plt", "/home/user/", "trace.plt"},
    {"plots/", "plots/", ""},
    // A double quote is a letter like any other, wherever it stands: cut at it or left
    // out, the name would be another file's ("trace" for trace"2.plt), or the folder part
    // another folder (sub/ for "sub/x.plt).
    {"\"trace.plt\"", "", "\"trace.plt\""},
    {"\"", "", "\""},
    {"\"\"", "", "\"\""},
    {"a\"b/c\"d", "a\"b/", "c\"d"},
    {"trace\"2.plt", "", "trace\"2.plt"},
    {"\"sub/x.plt", "\"sub/", "x.plt"},
    {"sub\"/x.plt", "sub\"/", "x.plt"},
    {"sub/\"x.plt", "sub/", "\"x.plt"},
    {"sub/x\".plt", "sub/", "x\".plt"},
    {"sub/x.plt\"", "sub/", "x.plt\""},
    {"/\"/\"", "/\"/", "\""},
    {"/", "/", ""},
};

// A backslash is a letter of a POSIX name: cut there, my\plot.plt would give the output
// of another plot, plot.plt.
constexpr PathCase kPosixCases[] = {
    {"my\\plot.plt", "", "my\\plot.plt"},
    {"od/my\\plot.plt", "od/", "my\\plot.plt"},
    {"a/b\\c.plt", "a/", "b\\c.plt"},
    {"D:\\plots\\trace.plt", "", "D:\\plots\\trace.plt"},
    {"D:\\plots\\", "", "D:\\plots\\"},
    {"\\", "", "\\"},
    {"D:trace.plt", "", "D:trace.plt"},
    {"\"D:\\plots\\trace.plt\"", "", "\"D:\\plots\\trace.plt\""},
};

// Windows takes either separator, and a drive alone names its current folder.
constexpr PathCase kWindowsCases[] = {
    {"D:\\plots\\trace.plt", "D:\\plots\\", "trace.plt"},
    {"D:\\plots\\", "D:\\plots\\", ""},
    {"my\\plot.plt", "my\\", "plot.plt"},
    {"a/b\\c.plt", "a/b\\", "c.plt"},
    {"a\\b/c.plt", "a\\b/", "c.plt"},
    {"\\", "\\", ""},
    {"\\\\server\\share\\trace.plt", "\\\\server\\share\\", "trace.plt"},
    {"D:trace.plt", "D:", "trace.plt"},
    {"D:", "D:", ""},
    {"\"D:\\plots\\trace.plt\"", "\"D:\\plots\\", "trace.plt\""},
};

void ExpectSplits(const PathCase& c) {
  EXPECT_EQ(PathPart(c.name), c.path) << c.name;
  EXPECT_EQ(FilePart(c.name), c.file) << c.name;
  EXPECT_EQ(PathPart(c.name) + FilePart(c.name), c.name) << c.name;
}

TEST(PathPartsTest, SplitsAtTheLastSeparator) {
  for (const PathCase& c : kPathCases) ExpectSplits(c);
}

TEST(PathPartsTest, ABackslashIsALetterOnPosix) {
  KURVOLIN_SKIP_UNLESS_POSIX("POSIX names");
  for (const PathCase& c : kPosixCases) ExpectSplits(c);
}

TEST(PathPartsTest, BothSeparateOnWindows) {
  KURVOLIN_SKIP_UNLESS(!IsPosixSystem(), "Windows names");
  for (const PathCase& c : kWindowsCases) ExpectSplits(c);
}

}  // namespace
}  // namespace kurvolin
