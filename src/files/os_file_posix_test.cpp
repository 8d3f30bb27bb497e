#include "files/os_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/file_helpers.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

TEST(OsFilePosixTest, LinkStatusTellsWhatTheNameItselfIs) {
  TempFolder folder;
  OsFiles& os = PlatformOsFiles();
  const std::string plain = folder / "plain";
  WriteWholeFile(plain, "x");
  ASSERT_EQ(::chmod(plain.c_str(), 0640), 0);
  const std::string link = folder / "link";
  ASSERT_EQ(::symlink(plain.c_str(), link.c_str()), 0);
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    std::string name;
    bool ok;
    OsFileKind kind;
  };
  const Case cases[] = {
      {plain, true, OsFileKind::Regular},
      {link, true, OsFileKind::SymbolicLink},
      {fifo, true, OsFileKind::Other},
      {folder.Name(), true, OsFileKind::Directory},
      {folder / "none", true, OsFileKind::Missing},
      {plain + "/x", false, OsFileKind::Missing},
  };
  for (const Case& c : cases) {
    OsFileStatus status;
    EXPECT_EQ(os.LinkStatus(c.name, &status), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(status.kind, c.kind) << c.name;
    }
  }
  OsFileStatus status;
  ASSERT_TRUE(os.LinkStatus(plain, &status));
  EXPECT_EQ(status.permissions, 0640u);
}

}  // namespace
}  // namespace kurvolin
