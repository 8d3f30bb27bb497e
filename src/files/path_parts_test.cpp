#include "files/path_parts.hpp"

#include <gtest/gtest.h>

namespace kurvolin {
namespace {

struct PathCase {
  const char* name;
  const char* path;
  const char* file;
};

constexpr PathCase kPathCases[] = {
    {"D:\\plots\\trace.plt", "D:\\plots\\", "trace.plt"},
    {"trace.plt", "", "trace.plt"},
    {"D:\\plots\\", "D:\\plots\\", ""},
    {"a/b\\c.plt", "a/b\\", "c.plt"},
    {"", "", ""},
    {"/home/user/trace.plt", "/home/user/", "trace.plt"},
    // A double quote is a letter like any other, wherever it stands: cut at it or left
    // out, the name would be another file's ("trace" for trace"2.plt), or the folder part
    // another folder (sub/ for "sub/x.plt).
    {"\"D:\\plots\\trace.plt\"", "\"D:\\plots\\", "trace.plt\""},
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

TEST(PathPartsTest, SplitsAtTheLastSeparator) {
  for (const PathCase& c : kPathCases) {
    EXPECT_EQ(PathPart(c.name), c.path) << c.name;
    EXPECT_EQ(FilePart(c.name), c.file) << c.name;
  }
}

}  // namespace
}  // namespace kurvolin
