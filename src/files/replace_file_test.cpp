// Replacing a file by a text: written beside it under a temporary name, or none, and moved
// onto its own only when complete.
#include "files/replace_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/os_file_by_name.hpp"
#include "testing/platform_skips.hpp"
#include "testing/replacement_fixture.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

using ReplaceFileTest = ReplacementFixture;

// Whether the file system here makes unnamed files at all (Windows makes none).
bool UnnamedFilesIn(const TempFolder& folder) {
  OsHandle handle = kNoOsHandle;
  if (CreateUnnamed(PlatformOsFiles(), folder / "probe", &handle) != FileProblem::None) {
    return false;
  }
  PlatformOsFiles().Close(handle);
  return true;
}

// Until the text stands complete under its name, the folder shows the earlier file (or
// none) and at most one hidden temporary file of this process, private to its owner; after,
// the new file alone, byte for byte.
TEST_F(ReplaceFileTest, ANewFileAppearsOnlyWhenComplete) {
  const std::string text = AllByteValues(70000);
  ::umask(0);
  for (const bool named : {false, true}) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(named ? "named" : "unnamed") + (earlier ? ", over 0640" : ""));
      const std::string name = folder_ / "out_neu.plt";
      std::filesystem::remove(name);
      if (earlier) {
        WriteWholeFile(name, "earlier");
        ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
      }
      Temporaries* seen = nullptr;
      Temporaries os(named, [&] {
        std::set<std::string> during = Entries(folder_.Name());
        during.erase("out_neu.plt");
        if (!seen->handles.empty() && HasPosixModes()) {
          EXPECT_EQ(seen->LatestMode(), 0600u);
        }
        if (!during.empty()) {
          ASSERT_EQ(during.size(), 1u);
          std::uint64_t process = 0;
          EXPECT_TRUE(IsTemporaryFileName(*during.begin(), &process)) << *during.begin();
          EXPECT_EQ(process, static_cast<std::uint64_t>(::getpid()));
        } else {
          // Nothing in the folder at all: a crash now would leave nothing behind.
          EXPECT_FALSE(named);
        }
        EXPECT_EQ(std::filesystem::exists(name), earlier);
        if (earlier) {
          EXPECT_EQ(ReadWholeFile(name), "earlier");
        }
      });
      seen = &os;
      // A write may take fewer bytes than offered, as a pipe or a nearly full disk does.
      os.LimitWrites(1000);
      {
        ScopedOsFiles scope(os);
        const FileFacts source = Source(0644);
        ASSERT_EQ(ReplaceWholeFile(name, text, &source), FileProblem::None);
      }
      ASSERT_TRUE(os.Acted());
      EXPECT_EQ(os.handles.size(), 1u);
      EXPECT_TRUE(ReadWholeFile(name) == text);
      EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"out_neu.plt"});
      if (HasPosixModes()) {
        EXPECT_EQ(ModeOf(name), earlier ? 0640u : 0644u);
      }
    }
  }
}

TEST_F(ReplaceFileTest, TheFileReachesTheDiskBeforeItsName) {
  // The order of the calls is what makes the new file safe across a crash.
  const std::pair<OsCall, char> letters[] = {
      {OsCall::Write, 'W'},      {OsCall::SetPermissions, 'P'}, {OsCall::Sync, 'S'},
      {OsCall::Link, 'L'},       {OsCall::Rename, 'R'},         {OsCall::Close, 'C'},
      {OsCall::SyncFolder, 'F'},
  };
  FaultyOsFiles os;
  os.LimitWrites(4096);
  {
    ScopedOsFiles scope(os);
    EXPECT_EQ(ReplaceWholeFile(folder_ / "out.plt", std::string(5000, 'x')), FileProblem::None);
  }
  std::string calls;
  for (const OsCall call : os.Trail()) {
    for (const auto& [kind, letter] : letters) {
      if (kind == call) calls += letter;
    }
  }
  // The permissions come once every byte is written, an unnamed file gets its name after
  // the flush, and the move onto the final name comes before the close, which ends the hold
  // that keeps other runs' clean-up away. The folder, held from the start, goes last.
  EXPECT_EQ(calls, UnnamedFilesIn(folder_) ? "WWPSLRCFC" : "WWPSRCFC");
}

TEST_F(ReplaceFileTest, AnEmptyTextLeavesAnEmptyFile) {
  const std::string name = folder_ / "out.plt";
  WriteWholeFile(name, "an earlier and longer file");
  ASSERT_EQ(ReplaceWholeFile(name, ""), FileProblem::None);
  EXPECT_EQ(ReadWholeFile(name), "");
}

// Without a source, a new file gets the usual permissions less the umask, and an earlier
// file of the writer's own keeps its own, whatever the umask.
TEST_F(ReplaceFileTest, WithoutASourceANewFileIsUsualAndAnEarlierOneKeepsItsPermissions) {
  KURVOLIN_SKIP_UNLESS_POSIX("permission bits beyond a read-only flag");
  struct Case {
    unsigned earlier;  // 0: no earlier file
    mode_t mask;
    unsigned output;
  };
  const Case cases[] = {
      {0, 022, 0644},    {0, 077, 0600},    {0, 002, 0664},    {0, 0, 0666},      {0640, 022, 0640},
      {0751, 077, 0751}, {0600, 022, 0600}, {0666, 077, 0666}, {0200, 022, 0200},
  };
  const std::string name = folder_ / "out.plt";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "earlier " << c.earlier << ", umask " << c.mask);
    std::filesystem::remove(name);
    if (c.earlier != 0) {
      WriteWholeFile(name, "earlier output");
      ASSERT_EQ(::chmod(name.c_str(), c.earlier), 0);
    }
    ::umask(c.mask);
    ASSERT_EQ(ReplaceWholeFile(name, "new"), FileProblem::None);
    EXPECT_EQ(ModeOf(name), c.output);
    ::chmod(name.c_str(), c.output | 0400);
    EXPECT_EQ(ReadWholeFile(name), "new");
  }
}

// Another user's earlier output, as the system would report one that a folder open to all
// lets this user replace; the file itself is the writer's.
class OthersOutputs : public FaultyOsFiles {
 public:
  FileProblem LinkStatusIn(const OsFolder& folder, const std::string& leaf,
                           OsFileStatus* status) override {
    const FileProblem problem = FaultyOsFiles::LinkStatusIn(folder, leaf, status);
    if (status->kind == OsFileKind::Regular) {
      seen_own = seen_own || status->own;
      status->own = false;
    }
    return problem;
  }
  bool seen_own = false;
};

TEST_F(ReplaceFileTest, AFileGrantsNoMoreThanItsSource) {
  KURVOLIN_SKIP_UNLESS_POSIX("permission bits beyond a read-only flag");
  OthersOutputs others;
  ExpectModeTable(others, [](const std::string&) {});
  EXPECT_TRUE(others.seen_own) << "the premise: the system reports the writer's own files";
}

// Where the earlier file's group cannot be given to the new file, the group bits go, and
// only they: the owner's and the others' stay, and the replacement succeeds. A new file has
// no earlier group to keep.
TEST_F(ReplaceFileTest, AGroupThatCannotBeKeptLosesItsAccess) {
  KURVOLIN_SKIP_UNLESS_POSIX("files here have no owning group");
  struct Case {
    unsigned earlier;
    unsigned kept;     // the group given
    unsigned cleared;  // the group refused
  };
  const Case cases[] = {
      {0640, 0640, 0600}, {0664, 0664, 0604}, {0751, 0751, 0701},
      {0600, 0600, 0600}, {0670, 0670, 0600},
  };
  const std::string name = folder_ / "out.plt";
  for (const Case& c : cases) {
    for (const bool refused : {false, true}) {
      SCOPED_TRACE(std::to_string(c.earlier) + (refused ? " refused" : " given"));
      WriteWholeFile(name, "earlier output");
      ASSERT_EQ(::chmod(name.c_str(), c.earlier), 0);
      FaultyOsFiles os;
      if (refused) os.FailNth(OsCall::SetGroup, 1, FileProblem::AccessDenied);
      ScopedOsFiles scope(os);
      ASSERT_EQ(ReplaceWholeFile(name, "new"), FileProblem::None);
      EXPECT_EQ(os.Calls(OsCall::SetGroup), 1);
      EXPECT_EQ(ModeOf(name), refused ? c.cleared : c.kept) << std::oct << ModeOf(name);
    }
  }
  std::filesystem::remove(name);
  FaultyOsFiles os;
  os.FailFrom(OsCall::SetGroup, 1);
  ScopedOsFiles scope(os);
  ASSERT_EQ(ReplaceWholeFile(name, "new"), FileProblem::None);
  EXPECT_EQ(os.Calls(OsCall::SetGroup), 0);
  EXPECT_EQ(ModeOf(name), 0644u);
}

// A name that may not be replaced is refused with its cause before anything is written, and
// the folder stays as it was.
TEST_F(ReplaceFileTest, RefusesWhatMayNotBeReplaced) {
  const std::string sub = folder_ / "sub_neu.plt";
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  // The owner's write bit decides, seen on the name itself, even for a user (root) whom
  // the system would let write.
  const std::string read_only = folder_ / "ro_neu.plt";
  WriteWholeFile(read_only, "kept");
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
  // Cut short at its NUL, the name would be this file's.
  const std::string writable = folder_ / "writable_neu.plt";
  WriteWholeFile(writable, "kept");
  struct Case {
    std::string name;
    FileProblem problem;
  };
  std::vector<Case> cases = {
      {sub, FileProblem::Folder},
      {sub + "/", FileProblem::Folder},
      {read_only, FileProblem::ReadOnly},
      {folder_ / "missing/out.plt", FileProblem::Missing},
      // A file where the folder should be is told apart from a missing folder.
      {read_only + "/x", FileProblem::NotAFolder},
      {"", FileProblem::Missing},
      {writable + std::string("\0x", 2), FileProblem::Other},
  };
  if (IsPosixSystem()) {
    const std::string fifo = folder_ / "fifo_neu.plt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Others' write bits do not count.
    const std::string others_may = folder_ / "others_neu.plt";
    WriteWholeFile(others_may, "kept");
    ASSERT_EQ(::chmod(others_may.c_str(), 0577), 0);
    cases.push_back({fifo, FileProblem::NotRegular});
    cases.push_back({others_may, FileProblem::ReadOnly});
  }
  const std::set<std::string> before = Entries(folder_.Name());
  for (const Case& c : cases) {
    FaultyOsFiles os;
    ScopedOsFiles scope(os);
    EXPECT_EQ(ReplaceWholeFile(c.name, "new"), c.problem) << c.name;
    EXPECT_EQ(os.Calls(OsCall::Write), 0) << c.name;
  }
  EXPECT_EQ(Entries(folder_.Name()), before);
  EXPECT_TRUE(std::filesystem::is_directory(sub));
  EXPECT_TRUE(std::filesystem::is_empty(sub));
  ::chmod(read_only.c_str(), 0644);
  EXPECT_EQ(ReadWholeFile(read_only), "kept");
  EXPECT_EQ(ReadWholeFile(writable), "kept");
}

// What a call needs to be made at all: unnamed files, or an earlier file of the user's own
// that lends its group.
enum class Needs { Nothing, Unnamed, OwnFile };

struct Fault {
  const char* what;
  OsCall call;
  int nth;
  bool named;  // unnamed files refused, as on FAT
  Needs needs;
  bool tolerated;  // the new file stands all the same
  // A failure after the move: the new file stands under its name, but is not done.
  bool moved = tolerated;
};

constexpr Fault kFaults[] = {
    {"the folder", OsCall::Folder, 1, false, Needs::Nothing, false},
    {"the look at the name", OsCall::Status, 1, false, Needs::Nothing, false},
    {"the access check", OsCall::Access, 1, false, Needs::Nothing, false},
    {"the list of leftovers", OsCall::List, 1, false, Needs::Nothing, true},
    {"the unnamed file", OsCall::Unnamed, 1, false, Needs::Unnamed, true},
    {"the creation", OsCall::Create, 1, true, Needs::Nothing, false},
    {"the random name of the creation", OsCall::Random, 1, true, Needs::Nothing, false},
    {"the earlier group", OsCall::SetGroup, 1, false, Needs::OwnFile, true},
    {"the first write", OsCall::Write, 1, false, Needs::Nothing, false},
    {"a later write", OsCall::Write, 2, true, Needs::Nothing, false},
    {"the final permissions", OsCall::SetPermissions, 1, false, Needs::Nothing, false},
    {"the final permissions, named", OsCall::SetPermissions, 1, true, Needs::Nothing, false},
    {"the flush to disk", OsCall::Sync, 1, false, Needs::Nothing, false},
    {"the flush to disk, named", OsCall::Sync, 1, true, Needs::Nothing, false},
    {"the random name of the unnamed file", OsCall::Random, 1, false, Needs::Unnamed, false},
    {"the name of the unnamed file", OsCall::Link, 1, false, Needs::Unnamed, false},
    {"the look for the source at the start", OsCall::Stamp, 1, false, Needs::Nothing, true},
    {"the look at the folder", OsCall::Stamp, 2, false, Needs::Nothing, true},
    {"the look for the source before the move", OsCall::Stamp, 3, false, Needs::Nothing, true},
    {"the move", OsCall::Rename, 1, false, Needs::Nothing, false},
    {"the move, named", OsCall::Rename, 1, true, Needs::Nothing, false},
    {"the close after the move", OsCall::Close, 1, false, Needs::Nothing, true},
    {"the close after the move, named", OsCall::Close, 1, true, Needs::Nothing, true},
    {"the flush of the folder", OsCall::SyncFolder, 1, false, Needs::Nothing, false, true},
    {"the close of the folder", OsCall::Close, 2, false, Needs::Nothing, true},
};

// Each call made to fail with each cause that a system call can give: the replacement gives
// that very cause and leaves the earlier file as it was, or (where the call's failure costs
// nothing) puts the new file in its place; no temporary file is left either way.
TEST_F(ReplaceFileTest, EachFailingCallGivesItsOwnCauseAndLeavesNothing) {
  const std::string name = folder_ / "trace_neu.plt";
  const bool unnamed_here = UnnamedFilesIn(folder_);
  for (const Fault& fault : kFaults) {
    if (fault.needs == Needs::Unnamed && !unnamed_here) continue;
    // Windows takes no file for the user's own.
    if (fault.needs == Needs::OwnFile && !HasPosixModes()) continue;
    for (const FileProblem cause : kSystemProblems) {
      SCOPED_TRACE(fault.what);
      WriteWholeFile(name, "earlier output");
      ForgetCleanedFoldersForTesting();
      Temporaries os(fault.named);
      os.LimitWrites(4096);
      os.FailNth(fault.call, fault.nth, cause);
      {
        ScopedOsFiles scope(os);
        const FileFacts source = Source(0644);
        EXPECT_EQ(ReplaceWholeFile(name, std::string(10000, 'n'), &source),
                  fault.tolerated ? FileProblem::None : cause);
      }
      EXPECT_GE(os.Calls(fault.call), fault.nth);
      EXPECT_EQ(ReadWholeFile(name), fault.moved ? std::string(10000, 'n') : "earlier output");
      EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"trace_neu.plt"});
      // Every temporary and the folder closed again.
      const int folders = fault.call == OsCall::Folder ? 0 : 1;
      EXPECT_EQ(os.Calls(OsCall::Close), static_cast<int>(os.handles.size()) + folders);
    }
  }
}

// The flushes that the promise of a replacement rests on, each failing in turn as a disk
// that loses a write does (EIO), or one that is full: the file's own, before its name points
// at it, and the folder's, after the move. Either is the replacement's failure, with its
// cause. The first leaves the earlier file; after the second the new file stands under its
// name, but may not after a power cut, and so is not reported done.
TEST_F(ReplaceFileTest, EveryFlushThatFailsIsTheReplacementsFailure) {
  const std::string name = folder_ / "trace_neu.plt";
  struct Flush {
    const char* what;
    OsCall call;
    bool moved;  // the new file stands under its name after the failure
  };
  const Flush flushes[] = {
      {"the file's flush", OsCall::Sync, false},
      {"the folder's flush after the move", OsCall::SyncFolder, true},
  };
  for (const bool named : {false, true}) {
    for (const Flush& flush : flushes) {
      for (const FileProblem cause : {FileProblem::Other, FileProblem::DiskFull}) {
        SCOPED_TRACE(testing::Message() << flush.what << (named ? ", named" : ", unnamed")
                                        << ", cause " << static_cast<int>(cause));
        WriteWholeFile(name, "earlier output");
        ForgetCleanedFoldersForTesting();
        Temporaries os(named);
        os.FailNth(flush.call, 1, cause);
        ReplacedFile replaced;
        {
          ScopedOsFiles scope(os);
          EXPECT_EQ(ReplaceWholeFile(name, "new", nullptr, &replaced), cause);
        }
        EXPECT_EQ(os.Calls(flush.call), 1);
        EXPECT_EQ(ReadWholeFile(name), flush.moved ? "new" : "earlier output");
        EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"trace_neu.plt"});
        // The caller hears which of the two it was.
        EXPECT_EQ(replaced.in_place, flush.moved);
      }
    }
  }
}

// Who the new file is, told while the replacement still holds it: the file that then stands
// under the name, whatever becomes of the name afterwards. A look at the held file that
// fails costs the file nothing; it only stays unnamed to the caller.
TEST_F(ReplaceFileTest, TheReplacementTellsWhoTheNewFileIs) {
  const std::string name = folder_ / "trace_neu.plt";
  for (const bool named : {false, true}) {
    for (const bool look_fails : {false, true}) {
      SCOPED_TRACE(testing::Message() << (named ? "named" : "unnamed")
                                      << (look_fails ? ", every look at a held file fails" : ""));
      WriteWholeFile(name, "earlier output");
      FileFacts earlier;
      ASSERT_TRUE(IdentityOf(name, &earlier));
      ForgetCleanedFoldersForTesting();
      Temporaries os(named);
      if (look_fails) os.FailFrom(OsCall::Stamp, 1);
      ReplacedFile replaced;
      {
        ScopedOsFiles scope(os);
        EXPECT_EQ(ReplaceWholeFile(name, "new", nullptr, &replaced), FileProblem::None);
      }
      EXPECT_EQ(ReadWholeFile(name), "new");
      EXPECT_TRUE(replaced.in_place);
      EXPECT_EQ(replaced.identified, !look_fails);
      FileFacts now;
      ASSERT_TRUE(IdentityOf(name, &now));
      if (!look_fails) {
        EXPECT_EQ(replaced.facts.device, now.device);
        EXPECT_EQ(replaced.facts.file, now.file);
      }
      // The premise: the new file is another than the earlier one, whose number it might
      // otherwise have been told by mistake.
      EXPECT_FALSE(now.device == earlier.device && now.file == earlier.file);
    }
  }
  // A caller that asks only whether the new file stands is told that, and the two looks
  // that tell who it is are not taken.
  int looks[2] = {};
  for (const bool identify : {true, false}) {
    SCOPED_TRACE(identify ? "identity asked" : "identity not asked");
    WriteWholeFile(name, "earlier output");
    ForgetCleanedFoldersForTesting();
    FaultyOsFiles os;
    ReplacedFile replaced;
    replaced.identify = identify;
    {
      ScopedOsFiles scope(os);
      EXPECT_EQ(ReplaceWholeFile(name, "new", nullptr, &replaced), FileProblem::None);
    }
    EXPECT_EQ(ReadWholeFile(name), "new");
    EXPECT_TRUE(replaced.in_place);
    EXPECT_EQ(replaced.identified, identify);
    EXPECT_EQ(replaced.identify, identify) << "the request is kept";
    looks[identify ? 0 : 1] = os.Calls(OsCall::Stamp);
  }
  EXPECT_EQ(looks[0] - looks[1], 2);
  // Those two looks come last, once the file stands under its name: either failing alone
  // costs the file nothing, and only leaves it unnamed to the caller.
  for (const int nth : {looks[0] - 1, looks[0]}) {
    SCOPED_TRACE(testing::Message() << "only look " << nth << " fails");
    WriteWholeFile(name, "earlier output");
    ForgetCleanedFoldersForTesting();
    FaultyOsFiles os;
    os.FailNth(OsCall::Stamp, nth);
    ReplacedFile replaced;
    {
      ScopedOsFiles scope(os);
      EXPECT_EQ(ReplaceWholeFile(name, "new", nullptr, &replaced), FileProblem::None);
    }
    EXPECT_EQ(ReadWholeFile(name), "new");
    EXPECT_TRUE(replaced.in_place);
    EXPECT_FALSE(replaced.identified);
  }
  // A replacement that was refused puts nothing in place.
  std::filesystem::remove(name);
  std::filesystem::create_directory(name);
  ReplacedFile refused;
  refused.in_place = true;
  EXPECT_EQ(ReplaceWholeFile(name, "new", nullptr, &refused), FileProblem::Folder);
  EXPECT_FALSE(refused.in_place);
  EXPECT_FALSE(refused.identified);
}

// Memory that runs out while the file is written ends the replacement as a failure does.
TEST_F(ReplaceFileTest, BadAllocLeavesNothingBehind) {
  const std::string name = folder_ / "out.plt";
  for (const bool named : {false, true}) {
    WriteWholeFile(name, "earlier output");
    Temporaries os(named, [] { throw std::bad_alloc(); });
    {
      ScopedOsFiles scope(os);
      EXPECT_THROW(ReplaceWholeFile(name, "new"), std::bad_alloc);
    }
    ASSERT_TRUE(os.Acted());
    // The temporary's and the folder's.
    EXPECT_EQ(os.Calls(OsCall::Close), 2);
    EXPECT_EQ(ReadWholeFile(name), "earlier output");
    EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"out.plt"});
  }
}

// Memory can run short for the removal of the named temporary too, as the exception that
// began it passes: the temporary is then a leftover for a later run, and the program goes on.
TEST_F(ReplaceFileTest, BadAllocWhileRemovingTheTemporaryEndsNothingButTheReplacement) {
  const std::string name = folder_ / "out.plt";
  WriteWholeFile(name, "earlier output");
  struct NoMemoryToRemove : Temporaries {
    NoMemoryToRemove() : Temporaries(true, [] { throw std::bad_alloc(); }) {}
    FileProblem RemoveIn(const OsFolder&, const std::string&) override { throw std::bad_alloc(); }
  } os;
  {
    ScopedOsFiles scope(os);
    EXPECT_THROW(ReplaceWholeFile(name, "new"), std::bad_alloc);
  }
  ASSERT_TRUE(os.Acted());
  // The temporary's and the folder's.
  EXPECT_EQ(os.Calls(OsCall::Close), 2);
  EXPECT_EQ(ReadWholeFile(name), "earlier output");
  // The one leftover, which the next process's first replacement here clears away.
  EXPECT_EQ(Entries(folder_.Name()).size(), 2u);
}

// An output beside a file read whole goes into the folder the read found the file in: with
// that folder moved away and another put under its name, an output named as beside the file
// is refused and nothing is written there, while one named into a folder of its own, as the
// user may name one, goes there.
TEST_F(ReplaceFileTest, AnOutputBesideItsSourceGoesOnlyIntoTheFolderItWasReadIn) {
  const std::string cur = folder_ / "cur";
  const std::string moved = folder_ / "moved";
  const std::string other = folder_ / "other";
  ASSERT_TRUE(std::filesystem::create_directory(cur));
  ASSERT_TRUE(std::filesystem::create_directory(other));
  WriteWholeFile(cur + "/x.plt", "cur's plot");
  WriteWholeFile(other + "/x_neu.plt", "the other folder's repair");
  std::string bytes;
  FileFacts source;
  ASSERT_EQ(ReadWholeFile(cur + "/x.plt", bytes, &source), FileProblem::None);
  // Unmoved, the output goes beside its plot, under either spelling of the folder.
  EXPECT_EQ(ReplaceWholeFile(cur + "/one_neu.plt", "made of " + bytes, &source), FileProblem::None);
  EXPECT_EQ(ReplaceWholeFile(cur + "/./two_neu.plt", "made of " + bytes, &source),
            FileProblem::None);
  std::filesystem::rename(cur, moved);
  std::filesystem::rename(other, cur);
  EXPECT_EQ(ReplaceWholeFile(cur + "/x_neu.plt", "made of " + bytes, &source),
            FileProblem::Changed);
  EXPECT_EQ(ReadWholeFile(cur + "/x_neu.plt"), "the other folder's repair");
  EXPECT_EQ(Entries(cur), std::set<std::string>{"x_neu.plt"});
  EXPECT_EQ(ReplaceWholeFile(moved + "/x_neu.plt", "made of " + bytes, &source), FileProblem::None);
  EXPECT_EQ(ReadWholeFile(moved + "/x_neu.plt"), "made of cur's plot");
  EXPECT_EQ(Entries(moved),
            (std::set<std::string>{"x.plt", "x_neu.plt", "one_neu.plt", "two_neu.plt"}));
}

// The file the text was made from is never replaced, however its name is spelt or linked,
// and whenever a link to it is put in the name's place.
TEST_F(ReplaceFileTest, TheSourceIsNeverReplaced) {
  const std::string input = folder_ / "trace.plt";
  WriteWholeFile(input, "the input");
  FileFacts source;
  ASSERT_TRUE(IdentityOf(input, &source));
  EXPECT_EQ(ReplaceWholeFile(input, "repaired", &source), FileProblem::Source);
  EXPECT_EQ(ReplaceWholeFile(folder_ / "./trace.plt", "repaired", &source), FileProblem::Source);
  EXPECT_EQ(ReadWholeFile(input), "the input");
  EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"trace.plt"});
  KURVOLIN_SKIP_UNLESS_POSIX("symbolic links, which a Windows user without privilege cannot make");
  const std::string output = folder_ / "trace_neu.plt";
  for (const bool named : {false, true}) {
    Temporaries os(named, [&] { ASSERT_EQ(::symlink(input.c_str(), output.c_str()), 0); });
    {
      ScopedOsFiles scope(os);
      EXPECT_EQ(ReplaceWholeFile(output, "repaired", &source), FileProblem::Source);
    }
    ASSERT_TRUE(os.Acted());
    EXPECT_EQ(ReadWholeFile(input), "the input");
    EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{"trace.plt", "trace_neu.plt"}));
    std::filesystem::remove(output);
  }
}

TEST_F(ReplaceFileTest, ASymbolicLinkIsReplacedNotWrittenThrough) {
  KURVOLIN_SKIP_UNLESS_POSIX("symbolic links, which a Windows user without privilege cannot make");
  const std::string input = folder_ / "trace.plt";
  WriteWholeFile(input, "the input");
  ASSERT_EQ(::chmod(input.c_str(), 0444), 0);
  const std::string sub = folder_ / "sub";
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  const struct {
    const char* name;
    std::string target;
  } links[] = {
      {"to_input_neu.plt", input},
      {"dangling_neu.plt", folder_ / "nothing.plt"},
      {"to_folder_neu.plt", sub},
  };
  for (const auto& link : links) {
    const std::string name = folder_ / link.name;
    ASSERT_EQ(::symlink(link.target.c_str(), name.c_str()), 0);
    ASSERT_EQ(ReplaceWholeFile(name, "repaired"), FileProblem::None) << link.name;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(name)));
    EXPECT_EQ(ModeOf(name), 0644u) << link.name;
    EXPECT_EQ(ReadWholeFile(name), "repaired") << link.name;
  }
  EXPECT_EQ(ReadWholeFile(input), "the input");
  EXPECT_EQ(ModeOf(input), 0444u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "nothing.plt"));
  EXPECT_TRUE(std::filesystem::is_empty(sub));
}

// Random bytes as a test scripts them: the first draws give the names that were planted,
// later ones come from the system as usual, or none at all when `stuck`.
class ScriptedRandom : public Temporaries {
 public:
  ScriptedRandom(bool named, int scripted, bool stuck = false)
      : Temporaries(named), scripted_(scripted), stuck_(stuck) {}
  FileProblem RandomBytes(unsigned char* bytes, std::size_t size) override {
    const int draw = std::min(draws_++, stuck_ ? 0 : scripted_);
    if (draw >= scripted_) return Temporaries::RandomBytes(bytes, size);
    Fails(OsCall::Random);
    std::fill(bytes, bytes + size, static_cast<unsigned char>(draw));
    return FileProblem::None;
  }
  // The name the nth scripted draw gives.
  std::string Planted(int draw) { return Leftover(ProcessId(), static_cast<char>(draw)); }

 private:
  int scripted_;
  bool stuck_;
  int draws_ = 0;
};

// The names of the first draws, taken before the run comes to them: by files of earlier
// runs with this process id, or by links that someone who foresaw the draws planted, to a
// file outside, to nothing and to a folder outside. Each is passed over, untouched, for the
// next draw, and nothing outside is written; only a source that is not random at all keeps
// hitting one, and fails cleanly.
TEST_F(ReplaceFileTest, PlantedNamesCannotBlockAReplacement) {
  const TempFolder elsewhere;
  WriteWholeFile(elsewhere / "victim", "outside");
  // What each draw's name holds: a file where the target is "", else a link to the target.
  std::vector<std::string> targets = {"", ""};
  if (IsPosixSystem()) {
    targets.insert(targets.end(), {elsewhere / "victim", elsewhere / "nothing", elsewhere.Name()});
  }
  const int planted = static_cast<int>(targets.size());
  for (const bool stuck : {false, true}) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE(std::string(named ? "named" : "unnamed") + (stuck ? ", stuck" : ""));
      ScriptedRandom os(named, planted, stuck);
      std::set<std::string> names = {"out.plt"};
      for (int draw = 0; draw < planted; ++draw) {
        const std::string name = folder_ / os.Planted(draw);
        if (targets[draw].empty()) {
          WriteWholeFile(name, "planted");
        } else {
          ASSERT_EQ(::symlink(targets[draw].c_str(), name.c_str()), 0);
        }
        names.insert(os.Planted(draw));
      }
      const std::string name = folder_ / "out.plt";
      WriteWholeFile(name, "earlier");
      {
        ScopedOsFiles scope(os);
        EXPECT_EQ(ReplaceWholeFile(name, "mine"), stuck ? FileProblem::Other : FileProblem::None);
      }
      EXPECT_EQ(ReadWholeFile(name), stuck ? "earlier" : "mine");
      if (!stuck) {
        EXPECT_EQ(os.Calls(OsCall::Random), planted + 1);
      }
      EXPECT_EQ(Entries(folder_.Name()), names);
      for (int draw = 0; draw < planted; ++draw) {
        const std::string planted_name = folder_ / os.Planted(draw);
        if (targets[draw].empty()) {
          EXPECT_EQ(ReadWholeFile(planted_name), "planted");
        } else {
          EXPECT_EQ(std::filesystem::read_symlink(planted_name), targets[draw]);
        }
        std::filesystem::remove(planted_name);
      }
      EXPECT_EQ(Entries(elsewhere.Name()), std::set<std::string>{"victim"});
      EXPECT_EQ(ReadWholeFile(elsewhere / "victim"), "outside");
    }
  }
}

TEST(TemporaryFileNameTest, NamesAreHiddenShortAndTellTheirProcess) {
  const std::string random(kTemporaryRandomBytes, '\xFF');
  const std::string name = TemporaryFileName(4194304, random);
  EXPECT_EQ(name, ".4194304-vvvvvvvvvvvv.kurvolin.tmp");
  EXPECT_EQ(TemporaryFileName(1, std::string(kTemporaryRandomBytes - 1, 'a')), "");
  // The longest: a 20-digit process id.
  EXPECT_EQ(TemporaryFileName(UINT64_MAX, random).size(), kLongestTemporaryName);

  struct Case {
    const char* file;
    bool ours;
    std::uint64_t process;
  };
  const Case cases[] = {
      {".4194304-vvvvvvvvvvvv.kurvolin.tmp", true, 4194304},
      // Left by earlier versions, which numbered their files.
      {".812-0.kurvolin.tmp", true, 812},
      {".18446744073709551615-0.kurvolin.tmp", true, UINT64_MAX},
      {".18446744073709551616-0.kurvolin.tmp", false, 0},
      {"812-0.kurvolin.tmp", false, 0},
      {".812-0.kurvolin.tmp.bak", false, 0},
      {".812-.kurvolin.tmp", false, 0},
      {".-0abc.kurvolin.tmp", false, 0},
      {".812-0ABC.kurvolin.tmp", false, 0},
      {".812-0w.kurvolin.tmp", false, 0},
      {".8x2-0.kurvolin.tmp", false, 0},
      {".812-0-1.kurvolin.tmp", false, 0},
      {".kurvolin.tmp", false, 0},
      {"trace_neu.plt", false, 0},
  };
  for (const Case& c : cases) {
    std::uint64_t process = 0;
    EXPECT_EQ(IsTemporaryFileName(c.file, &process), c.ours) << c.file;
    if (c.ours) {
      EXPECT_EQ(process, c.process) << c.file;
    }
  }
}

// Process ids as a test sets them: kGone has ended, kRunning runs.
constexpr std::uint64_t kGone = 4000001;
constexpr std::uint64_t kRunning = 4000002;

class KnownProcesses : public FaultyOsFiles {
 public:
  bool ProcessRuns(std::uint64_t id) override {
    return Fails(OsCall::ProcessRuns) != FileProblem::None || id != kGone;
  }
};

TEST_F(ReplaceFileTest, LeftoversOfEndedRunsAreRemovedAndNothingElse) {
  KnownProcesses os;
  const std::string gone = Leftover(kGone, 'a');
  const std::string gone_old = ".4000001-3.kurvolin.tmp";
  const std::string running = Leftover(kRunning, 'a');
  const std::string own = Leftover(os.ProcessId(), 'a');
  const std::string held = Leftover(kGone, 'b');
  const std::string not_ours = "4000001-aaaa.kurvolin.tmp";
  for (const std::string& file : {gone, gone_old, running, own, not_ours}) {
    WriteWholeFile(folder_ / file, std::string(100000, 'x'));
  }
  // Held open by a run whose process id means nothing here (another namespace, say).
  OsHandle holder = kNoOsHandle;
  ASSERT_EQ(CreateNew(PlatformOsFiles(), folder_ / held, &holder), FileProblem::None);
  // A folder under such a name is no file of ours either.
  const std::string folder_named = Leftover(kGone, 'c');
  ASSERT_EQ(::mkdir((folder_ / folder_named).c_str(), 0700), 0);

  {
    ScopedOsFiles scope(os);
    ASSERT_EQ(ReplaceWholeFile(folder_ / "out.plt", "mine"), FileProblem::None);
  }
  EXPECT_EQ(Entries(folder_.Name()),
            (std::set<std::string>{running, own, held, not_ours, folder_named, "out.plt"}));
  EXPECT_EQ(os.Calls(OsCall::RemoveUnheld), 4);
  PlatformOsFiles().Close(holder);
  // Once its holder has gone, the next run clears it away.
  ForgetCleanedFoldersForTesting();
  {
    ScopedOsFiles scope(os);
    ASSERT_EQ(ReplaceWholeFile(folder_ / "out.plt", "again"), FileProblem::None);
  }
  EXPECT_EQ(Entries(folder_.Name()),
            (std::set<std::string>{running, own, not_ours, folder_named, "out.plt"}));
}

TEST_F(ReplaceFileTest, AFailedCleanUpCostsTheRunNothing) {
  const std::string gone = Leftover(kGone, 'a');
  for (const OsCall call : {OsCall::List, OsCall::ProcessRuns, OsCall::RemoveUnheld}) {
    KnownProcesses os;
    os.FailFrom(call, 1);
    WriteWholeFile(folder_ / gone, "left");
    ForgetCleanedFoldersForTesting();
    {
      ScopedOsFiles scope(os);
      ASSERT_EQ(ReplaceWholeFile(folder_ / "out.plt", "mine"), FileProblem::None);
    }
    EXPECT_EQ(os.Calls(call), 1);
    EXPECT_EQ(ReadWholeFile(folder_ / "out.plt"), "mine");
    EXPECT_EQ(ReadWholeFile(folder_ / gone), "left");
  }
}

// A run looks for leftovers in a folder when it first writes there, and not again however
// the folder is spelt: each look lists the whole folder. A folder it cannot tell apart from
// others it looks at each time.
TEST_F(ReplaceFileTest, ARunCleansEachFolderOnce) {
  const TempFolder other;
  WriteWholeFile(folder_ / Leftover(kGone, 'a'), "left");
  WriteWholeFile(other / Leftover(kGone, 'a'), "left");
  KnownProcesses os;
  {
    ScopedOsFiles scope(os);
    ASSERT_EQ(ReplaceWholeFile(folder_ / "one.plt", "1"), FileProblem::None);
    EXPECT_EQ(os.Calls(OsCall::List), 1);
    EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"one.plt"});
    // Left after the look, as by a run that ended meanwhile: the next run's to remove.
    WriteWholeFile(folder_ / Leftover(kGone, 'b'), "left later");
    ASSERT_EQ(ReplaceWholeFile(folder_ / "two.plt", "2"), FileProblem::None);
    ASSERT_EQ(ReplaceWholeFile(folder_.Name() + "/./three.plt", "3"), FileProblem::None);
    ASSERT_EQ(ReplaceWholeFile(folder_.Name() + "//four.plt", "4"), FileProblem::None);
    EXPECT_EQ(os.Calls(OsCall::List), 1);
    EXPECT_EQ(os.Calls(OsCall::RemoveUnheld), 1);
    ASSERT_EQ(ReplaceWholeFile(other / "one.plt", "1"), FileProblem::None);
    EXPECT_EQ(os.Calls(OsCall::List), 2);
    EXPECT_EQ(Entries(other.Name()), std::set<std::string>{"one.plt"});
    // Every replacement asks which folder it writes in, one look each.
    EXPECT_EQ(os.Calls(OsCall::Stamp), 5);
  }
  EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{Leftover(kGone, 'b'), "one.plt",
                                                            "two.plt", "three.plt", "four.plt"}));
  ForgetCleanedFoldersForTesting();
  KnownProcesses unknown_folders;
  unknown_folders.FailFrom(OsCall::Stamp, 1);
  {
    ScopedOsFiles scope(unknown_folders);
    ASSERT_EQ(ReplaceWholeFile(folder_ / "one.plt", "1 again"), FileProblem::None);
    ASSERT_EQ(ReplaceWholeFile(folder_ / "two.plt", "2 again"), FileProblem::None);
  }
  EXPECT_EQ(unknown_folders.Calls(OsCall::List), 2);
  EXPECT_EQ(Entries(folder_.Name()),
            (std::set<std::string>{"one.plt", "two.plt", "three.plt", "four.plt"}));
}

}  // namespace
}  // namespace kurvolin
