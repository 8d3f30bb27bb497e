/*
 * Runs the file checks against real files in a temporary folder, since their answers come from the
 * system. Each test first builds the entries it needs, then asks about them by name. Expectations
 * that depend on access being refused stand behind PermissionsBind(), and the one that needs a
 * symbolic link behind IsPosixSystem().
 */
#include "files/file_problem.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/file_helpers.hpp"
#include "testing/platform_skips.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

TEST(FileProblemTest, TellsWhyANameCannotBeRead) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.plt", "IN;");
  std::filesystem::create_directory(folder / "folder.plt");
  EXPECT_EQ(WhyNotReadable(folder / "plot.plt"), OsProblem::None);
  EXPECT_EQ(WhyNotReadable(folder / "missing.plt"), OsProblem::Missing);
  EXPECT_EQ(WhyNotReadable(folder / "missing/plot.plt"), OsProblem::Missing);
  EXPECT_EQ(WhyNotReadable(folder / "folder.plt"), OsProblem::Folder);
  EXPECT_EQ(WhyNotReadable(""), OsProblem::Missing);
  if (PermissionsBind()) {
    // Mode 0200 leaves the owner writing but not reading. A superuser reads the file all the same,
    // hence the condition around this step.
    ASSERT_EQ(::chmod((folder / "plot.plt").c_str(), 0200), 0);
    EXPECT_EQ(WhyNotReadable(folder / "plot.plt"), OsProblem::AccessDenied);
  }
}

TEST(FileProblemTest, TellsWhyANameCannotBeCreatedAndLeavesNoProbeBehind) {
  TempFolder folder;
  WriteWholeFile(folder / "plot_neu.plt", "IN;");
  WriteWholeFile(folder / "locked_neu.plt", "IN;");
  ASSERT_EQ(::chmod((folder / "locked_neu.plt").c_str(), 0444), 0);
  std::filesystem::create_directory(folder / "folder_neu.plt");
  // Counted after the setup and before the first probe, as the baseline for the check below.
  const std::size_t entries = Entries(folder.Name()).size();
  ASSERT_EQ(entries, 3u);

  EXPECT_EQ(WhyNotCreatable(folder / "new_neu.plt"), OsProblem::None);
  EXPECT_EQ(WhyNotCreatable(folder / "plot_neu.plt"), OsProblem::None);
  // Expected without asking PermissionsBind(), so a user whom the mode does not stop must get this
  // answer too.
  EXPECT_EQ(WhyNotCreatable(folder / "locked_neu.plt"), OsProblem::ReadOnly);
  EXPECT_EQ(WhyNotCreatable(folder / "folder_neu.plt"), OsProblem::Folder);
  EXPECT_EQ(WhyNotCreatable(folder / "missing/new_neu.plt"), OsProblem::FolderMissing);
  EXPECT_EQ(Entries(folder.Name()).size(), entries);
  // Probing a name that is taken must neither truncate nor replace the file there.
  EXPECT_EQ(ReadWholeFile(folder / "plot_neu.plt"), "IN;");

  if (PermissionsBind()) {
    const std::string closed = folder / "closed";
    std::filesystem::create_directory(closed);
    // Mode 0500 lets the owner list and enter the folder but not add a name to it, which is what
    // creating a file there needs.
    ASSERT_EQ(::chmod(closed.c_str(), 0500), 0);
    EXPECT_EQ(WhyNotCreatable(closed + "/new_neu.plt"), OsProblem::AccessDenied);
  }
}

TEST(FileProblemTest, AnExistingFileIsOneThatIsNoFolder) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.plt", "");
  std::filesystem::create_directory(folder / "folder.plt");
  EXPECT_TRUE(IsExistingFile(folder / "plot.plt"));
  EXPECT_FALSE(IsExistingFile(folder / "folder.plt"));
  EXPECT_FALSE(IsExistingFile(folder / "missing.plt"));
  EXPECT_FALSE(IsExistingFile(""));
}

TEST(FileProblemTest, TheSameFileIsKnownUnderAnotherNameOnly) {
  TempFolder folder;
  const std::string plot = folder / "plot.plt";
  WriteWholeFile(plot, "IN;");
  // Another file, alike in every byte, is another file all the same.
  WriteWholeFile(folder / "copy.plt", "IN;");
  EXPECT_TRUE(IsSameFile(plot, plot));
  EXPECT_TRUE(IsSameFile(plot, folder / "./plot.plt"));
  EXPECT_FALSE(IsSameFile(plot, folder / "copy.plt"));
  EXPECT_FALSE(IsSameFile(plot, folder / "missing.plt"));
  // Equal text is not enough: without a file there is no stamp to compare, so a missing name is
  // not even the same as itself.
  EXPECT_FALSE(IsSameFile(folder / "missing.plt", folder / "missing.plt"));
  EXPECT_FALSE(IsSameFile(plot, ""));
  if (IsPosixSystem()) {
    ASSERT_EQ(::symlink(plot.c_str(), (folder / "link.plt").c_str()), 0);
    // The stamp must be that of the link's target; the link's own would differ from the plot's.
    EXPECT_TRUE(IsSameFile(folder / "link.plt", plot));
  }
}

}  // namespace
}  // namespace kurvolin
