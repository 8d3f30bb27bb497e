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
    // A quoted name as a dialog may hand it over: the quotes belong to neither part,
    // though PathPart knows nothing of a closing one.
    {"\"D:\\plots\\trace.plt\"", "D:\\plots\\", "trace.plt"},
    {"\"trace.plt\"", "", "trace.plt"},
    {"\"", "", ""},
    {"a\"b/c\"d", "a\"b/", "c"},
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
