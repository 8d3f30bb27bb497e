// Writing an output under a temporary name and moving it onto its own only when complete.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/file_table.hpp"
#include "files/replacement.hpp"
#include "files/replacement_test_fixture.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/platform_skips.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

class ReplacementTest : public ReplacementFixture {
 protected:
  static bool IsRegular(const std::string& name) {
    struct stat info;
    return ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  }

  // Refuses to replace each of `names`, and leaves the folder as it was.
  void ExpectRefused(const std::vector<std::string>& names) {
    const std::set<std::string> before = Entries(folder_.Name());
    for (const std::string& name : names) {
      EXPECT_EQ(CreateReplacement(kOut, name), 0) << name;
      EXPECT_FALSE(CommitReplacement(kOut)) << name;
    }
    EXPECT_EQ(Entries(folder_.Name()), before);
  }
};

// The platform's calls, with unnamed files refused as FAT and Windows refuse them when
// `named` is set, and each new temporary file's handle noted.
class Temporaries : public FaultyOsFiles {
 public:
  explicit Temporaries(bool named) : named_(named) {}
  OsHandle CreateUnnamed(const std::string& name) override {
    if (named_) {
      Fails(OsCall::Unnamed);
      return kNoOsHandle;
    }
    const OsHandle handle = Note(FaultyOsFiles::CreateUnnamed(name));
    if (handle != kNoOsHandle) ++unnamed_made;
    return handle;
  }
  OsHandle CreateNew(const std::string& name, bool* exists) override {
    return Note(FaultyOsFiles::CreateNew(name, exists));
  }
  // The permission bits of the latest temporary file, through its handle.
  unsigned LatestMode() const {
    struct stat info;
    if (handles.empty() || ::fstat(static_cast<int>(handles.back()), &info) != 0) return ~0u;
    return info.st_mode & 07777;
  }
  std::vector<OsHandle> handles;
  int unnamed_made = 0;

 private:
  OsHandle Note(OsHandle handle) {
    if (handle != kNoOsHandle) handles.push_back(handle);
    return handle;
  }
  bool named_;
};

TEST_F(ReplacementTest, ANewOutputAppearsOnlyWhenCommitted) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    Temporaries os(named);
    ScopedOsFiles scope(os);
    const std::string name = folder_ / (named ? "named_neu.plt" : "unnamed_neu.plt");
    const std::set<std::string> before = Entries(folder_.Name());
    ASSERT_NE(CreateReplacement(kOut, name), 0);
    EXPECT_EQ(WriteText(kOut, "PU;PA0,0;", TextFormatAscii), 9);
    std::set<std::string> during = Entries(folder_.Name());
    for (const std::string& entry : before) during.erase(entry);
    if (named || os.unnamed_made == 0) {
      // The temporary file stands beside the output, hidden.
      ASSERT_EQ(during.size(), 1u);
      EXPECT_EQ(during.begin()->front(), '.');
      EXPECT_LE(during.begin()->size(), kLongestTemporaryName);
      std::uint64_t process = 0;
      EXPECT_TRUE(IsTemporaryFileName(*during.begin(), &process)) << *during.begin();
      EXPECT_EQ(process, static_cast<std::uint64_t>(::getpid()));
    } else {
      // Nothing in the folder at all: a crash now would leave nothing behind.
      EXPECT_TRUE(during.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_TRUE(CommitReplacement(kOut));
    EXPECT_EQ(ReadWholeFile(name), "PU;PA0,0;");
    std::set<std::string> after = before;
    after.insert(std::filesystem::path(name).filename().string());
    EXPECT_EQ(Entries(folder_.Name()), after);
    // The number is free again.
    EXPECT_EQ(WriteText(kOut, "x", TextFormatAscii), 0);
    EXPECT_FALSE(CommitReplacement(kOut));
  }
}

TEST_F(ReplacementTest, TheTemporaryFileIsPrivateUntilComplete) {
  KURVOLIN_SKIP_UNLESS_POSIX("permission bits beyond a read-only flag");
  // No umask to narrow anything: whatever is private is so by the creation itself.
  ::umask(0);
  for (const bool named : {false, true}) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(named ? "named" : "unnamed") + (earlier ? ", over 0640" : ""));
      Temporaries os(named);
      ScopedOsFiles scope(os);
      const std::string name = folder_ / "private_neu.plt";
      std::filesystem::remove(name);
      if (earlier) {
        WriteWholeFile(name, "earlier");
        ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
      }
      ASSERT_NE(CreateReplacement(kOut, name, 0644), 0);
      ASSERT_EQ(os.handles.size(), 1u);
      EXPECT_EQ(os.LatestMode(), 0600u);
      WriteText(kOut, std::string(10000, 'x'), TextFormatAscii);
      // Written in part, and still private.
      EXPECT_EQ(os.LatestMode(), 0600u);
      ASSERT_TRUE(CommitReplacement(kOut));
      EXPECT_EQ(ModeOf(name), earlier ? 0640u : 0644u);
    }
  }
}

TEST_F(ReplacementTest, TheFinalPermissionsComeAfterTheLastByte) {
  // The permissions are set once, through the handle, with every byte already written.
  struct Order : Temporaries {
    Order() : Temporaries(true) {}
    std::int64_t Write(OsHandle handle, const char* bytes, std::size_t size) override {
      calls += 'W';
      return Temporaries::Write(handle, bytes, size);
    }
    bool SetPermissions(OsHandle handle, unsigned permissions) override {
      calls += 'P';
      return Temporaries::SetPermissions(handle, permissions);
    }
    std::string calls;
  } os;
  ScopedOsFiles scope(os);
  ASSERT_NE(CreateReplacement(kOut, folder_ / "out.plt"), 0);
  WriteText(kOut, std::string(5000, 'a'), TextFormatAscii);
  WriteText(kOut, "tail", TextFormatAscii);
  EXPECT_EQ(os.calls, "W");
  ASSERT_TRUE(CommitReplacement(kOut));
  EXPECT_EQ(os.calls, "WWP");
}

TEST_F(ReplacementTest, ANewOutputGetsTheUsualPermissions) {
  KURVOLIN_SKIP_UNLESS_POSIX("permission bits beyond a read-only flag");
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}, mode_t{0}}) {
    ::umask(mask);
    const std::string name = folder_ / ("new" + std::to_string(mask) + ".plt");
    ASSERT_TRUE(Replace(name, "x"));
    EXPECT_EQ(ModeOf(name), 0666u & ~mask) << std::oct << mask;
  }
}

TEST_F(ReplacementTest, AReplacedOutputKeepsItsPermissions) {
  KURVOLIN_SKIP_UNLESS_POSIX("permission bits beyond a read-only flag");
  for (const unsigned mode : {0640u, 0751u, 0600u, 0666u, 0200u}) {
    const std::string name = folder_ / "out.plt";
    WriteWholeFile(name, "earlier output");
    ASSERT_EQ(::chmod(name.c_str(), mode), 0);
    ASSERT_NE(CreateReplacement(kOut, name), 0) << std::oct << mode;
    WriteText(kOut, "new", TextFormatAscii);
    ::chmod(name.c_str(), mode | 0400);
    EXPECT_EQ(ReadWholeFile(name), "earlier output");
    ::chmod(name.c_str(), mode);
    ASSERT_TRUE(CommitReplacement(kOut));
    EXPECT_EQ(ModeOf(name), mode) << std::oct << mode;
    ::chmod(name.c_str(), mode | 0400);
    EXPECT_EQ(ReadWholeFile(name), "new");
  }
}

// Another user's earlier output, as the system would report one that a folder open to all
// lets this user replace; the file itself is the writer's.
class OthersOutputs : public FaultyOsFiles {
 public:
  bool LinkStatus(const std::string& name, OsFileStatus* status) override {
    if (!FaultyOsFiles::LinkStatus(name, status)) return false;
    if (status->kind == OsFileKind::Regular) {
      seen_own = seen_own || status->own;
      status->own = false;
    }
    return true;
  }
  bool seen_own = false;
};

TEST_F(ReplacementTest, AnOutputGrantsNoMoreThanItsInput) {
  KURVOLIN_SKIP_UNLESS_POSIX("permission bits beyond a read-only flag");
  OthersOutputs others;
  ExpectModeTable(others, [](const std::string&) {});
  EXPECT_TRUE(others.seen_own) << "the premise: the system reports the writer's own files";
}

// Where the earlier output's group cannot be given to the new file, the group bits go, and
// only they: the owner's and the others' stay, and the run succeeds. A new output has no
// earlier group to keep.
TEST_F(ReplacementTest, AGroupThatCannotBeKeptLosesItsAccess) {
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
      Temporaries os(false);
      if (refused) os.FailNth(OsCall::SetGroup, 1);
      ScopedOsFiles scope(os);
      ASSERT_NE(CreateReplacement(kOut, name), 0);
      WriteText(kOut, "new", TextFormatAscii);
      ASSERT_TRUE(CommitReplacement(kOut));
      EXPECT_EQ(os.Calls(OsCall::SetGroup), 1);
      EXPECT_EQ(ModeOf(name), refused ? c.cleared : c.kept) << std::oct << ModeOf(name);
      ::chmod(name.c_str(), 0600);
      EXPECT_EQ(ReadWholeFile(name), "new");
    }
  }
  std::filesystem::remove(name);
  Temporaries os(false);
  os.FailFrom(OsCall::SetGroup, 1);
  ScopedOsFiles scope(os);
  ASSERT_TRUE(Replace(name, "new"));
  EXPECT_EQ(os.Calls(OsCall::SetGroup), 0);
  EXPECT_EQ(ModeOf(name), 0644u);
}

TEST_F(ReplacementTest, RefusesWhatMayNotBeReplaced) {
  const std::string sub = folder_ / "sub_neu.plt";
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  // The owner's write bit decides, seen on the name itself, even for a user (root) whom
  // the system would let write.
  const std::string read_only = folder_ / "ro_neu.plt";
  WriteWholeFile(read_only, "kept");
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);

  ExpectRefused(
      {sub, read_only, sub + "/", folder_ / "missing/out.plt", read_only + "/x", std::string()});
  EXPECT_TRUE(std::filesystem::is_directory(sub));
  ::chmod(read_only.c_str(), 0644);
  EXPECT_EQ(ReadWholeFile(read_only), "kept");
}

TEST_F(ReplacementTest, RefusesAFifoAndHeedsOnlyTheOwnersWriteBit) {
  KURVOLIN_SKIP_UNLESS_POSIX("a FIFO, and write bits for the owner alone");
  const std::string fifo = folder_ / "fifo_neu.plt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Others' write bits do not count.
  const std::string others_may = folder_ / "others_neu.plt";
  WriteWholeFile(others_may, "kept");
  ASSERT_EQ(::chmod(others_may.c_str(), 0577), 0);

  ExpectRefused({fifo, others_may});
  EXPECT_EQ(ReadWholeFile(others_may), "kept");
}

TEST_F(ReplacementTest, AFailedOpenUnderAnOpenNumberFreesIt) {
  const std::string held = folder_ / "held.plt";
  ASSERT_NE(CreateForWriting(kOut, held), 0);
  WriteText(kOut, "waiting", TextFormatAscii);
  EXPECT_EQ(CreateReplacement(kOut, folder_.Name()), 0);
  EXPECT_EQ(ReadWholeFile(held), "waiting");
  EXPECT_EQ(WriteText(kOut, "x", TextFormatAscii), 0);
}

TEST_F(ReplacementTest, AnUnwritableFolderIsRefused) {
  // Root may write anywhere, so the seam refuses the creation in its place.
  FaultyOsFiles os;
  os.FailFrom(OsCall::Unnamed, 1);
  os.FailFrom(OsCall::Create, 1);
  ScopedOsFiles scope(os);
  const std::string name = folder_ / "out.plt";
  WriteWholeFile(name, "earlier");
  EXPECT_EQ(CreateReplacement(kOut, name), 0);
  EXPECT_EQ(os.Calls(OsCall::Create), 1);
  EXPECT_EQ(ReadWholeFile(name), "earlier");
  EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"out.plt"});
}

TEST_F(ReplacementTest, AnUnwritableFolderIsRefusedByTheSystem) {
  KURVOLIN_SKIP_UNLESS_PERMISSIONS_BIND("permissions do not bind root; the seam test covers it");
  const std::string sub = folder_ / "locked";
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  WriteWholeFile(sub + "/out.plt", "earlier");
  ASSERT_EQ(::chmod(sub.c_str(), 0500), 0);
  EXPECT_EQ(CreateReplacement(kOut, sub + "/out.plt"), 0);
  EXPECT_EQ(ReadWholeFile(sub + "/out.plt"), "earlier");
}

TEST_F(ReplacementTest, AFailedLookIsARefusal) {
  FaultyOsFiles os;
  os.FailNth(OsCall::Status, 1);
  ScopedOsFiles scope(os);
  EXPECT_EQ(CreateReplacement(kOut, folder_ / "out.plt"), 0);
  EXPECT_EQ(os.Calls(OsCall::Create), 0);
}

TEST_F(ReplacementTest, ASymbolicLinkIsReplacedNotWrittenThrough) {
  KURVOLIN_SKIP_UNLESS_POSIX("symbolic links, which a Windows user without privilege cannot make");
  const std::string input = folder_ / "trace.plt";
  WriteWholeFile(input, "the input");
  ASSERT_EQ(::chmod(input.c_str(), 0444), 0);
  const std::string sub = folder_ / "sub";
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  struct Link {
    const char* name;
    std::string target;
  };
  const Link links[] = {
      {"to_input_neu.plt", input},
      {"dangling_neu.plt", folder_ / "nothing.plt"},
      {"to_folder_neu.plt", sub},
  };
  for (const Link& link : links) {
    const std::string name = folder_ / link.name;
    ASSERT_EQ(::symlink(link.target.c_str(), name.c_str()), 0);
    ASSERT_TRUE(Replace(name, "repaired")) << link.name;
    EXPECT_TRUE(IsRegular(name)) << link.name;
    EXPECT_EQ(ModeOf(name), 0644u) << link.name;
    EXPECT_EQ(ReadWholeFile(name), "repaired") << link.name;
  }
  EXPECT_EQ(ReadWholeFile(input), "the input");
  EXPECT_EQ(ModeOf(input), 0444u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "nothing.plt"));
  EXPECT_TRUE(std::filesystem::is_empty(sub));
}

struct Fault {
  const char* what;
  OsCall call;
  int nth;
  std::size_t text_size;  // from 4096 on the text is written at once, before the commit
  bool named;             // unnamed files refused, as on FAT
};

constexpr Fault kFaults[] = {
    {"the write at the commit", OsCall::Write, 1, 100, false},
    {"the write of a long text", OsCall::Write, 1, 10000, false},
    {"a later write of a long text", OsCall::Write, 2, 10000, true},
    {"the flush to disk", OsCall::Sync, 1, 100, false},
    {"the flush to disk, named", OsCall::Sync, 1, 100, true},
    {"the rename", OsCall::Rename, 1, 100, false},
    {"the rename, named", OsCall::Rename, 1, 100, true},
    {"the final permissions", OsCall::SetPermissions, 1, 100, false},
    {"the final permissions, named", OsCall::SetPermissions, 1, 100, true},
    {"the creation", OsCall::Create, 1, 100, true},
    {"the name for the unnamed file", OsCall::Link, 1, 100, false},
    {"the random source, unnamed", OsCall::Random, 1, 100, false},
    {"the random source, named", OsCall::Random, 1, 100, true},
    {"the access check", OsCall::Access, 1, 100, false},
};

// Whether the file system here makes unnamed files at all (Windows makes none).
bool UnnamedFilesIn(const TempFolder& folder) {
  const OsHandle handle = PlatformOsFiles().CreateUnnamed(folder / "probe");
  if (handle == kNoOsHandle) return false;
  PlatformOsFiles().Close(handle);
  return true;
}

TEST_F(ReplacementTest, AnyFaultLeavesTheEarlierOutputAndNoTemporaryFile) {
  const std::string name = folder_ / "trace_neu.plt";
  const bool unnamed_here = UnnamedFilesIn(folder_);
  for (const Fault& fault : kFaults) {
    // Naming an unnamed file cannot fail where there are none.
    if (fault.call == OsCall::Link && !unnamed_here) continue;
    WriteWholeFile(name, "earlier output");
    Temporaries os(fault.named);
    os.LimitWrites(4096);
    os.FailNth(fault.call, fault.nth);
    ScopedOsFiles scope(os);
    const bool created = CreateReplacement(kOut, name) != 0;
    if (created) {
      WriteText(kOut, std::string(fault.text_size / 2, 'a'), TextFormatAscii);
      WriteText(kOut, std::string(fault.text_size - fault.text_size / 2, 'b'), TextFormatAscii);
      EXPECT_FALSE(CommitReplacement(kOut)) << fault.what;
    }
    EXPECT_GE(os.Calls(fault.call), fault.nth) << fault.what;
    EXPECT_EQ(ReadWholeFile(name), "earlier output") << fault.what;
    EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"trace_neu.plt"}) << fault.what;
    EXPECT_EQ(WriteText(kOut, "x", TextFormatAscii), 0) << fault.what;
  }
}

// Both come once the output is flushed and under its own name.
TEST_F(ReplacementTest, AFailedFolderFlushOrCloseDoesNotUndoTheOutput) {
  for (const OsCall call : {OsCall::SyncFolder, OsCall::Close}) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE(std::string(call == OsCall::Close ? "close" : "folder flush") +
                   (named ? ", named" : ""));
      Temporaries os(named);
      os.FailNth(call, 1);
      ScopedOsFiles scope(os);
      const std::string name = folder_ / "out.plt";
      WriteWholeFile(name, "earlier output");
      EXPECT_TRUE(Replace(name, "complete"));
      EXPECT_EQ(os.Calls(call), 1);
      EXPECT_EQ(ReadWholeFile(name), "complete");
      EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"out.plt"});
    }
  }
}

TEST_F(ReplacementTest, TheFileReachesTheDiskBeforeItsName) {
  // The order of the calls is what makes the output safe across a crash.
  struct Order : FaultyOsFiles {
    bool Sync(OsHandle handle) override {
      calls += 'S';
      return FaultyOsFiles::Sync(handle);
    }
    bool LinkUnnamed(OsHandle handle, const std::string& name, bool* exists) override {
      calls += 'L';
      return FaultyOsFiles::LinkUnnamed(handle, name, exists);
    }
    bool Close(OsHandle handle) override {
      calls += 'C';
      return FaultyOsFiles::Close(handle);
    }
    bool Rename(const std::string& from, const std::string& to) override {
      calls += 'R';
      return FaultyOsFiles::Rename(from, to);
    }
    bool SyncFolder(const std::string& name) override {
      calls += 'F';
      return FaultyOsFiles::SyncFolder(name);
    }
    std::string calls;
  } os;
  // An unnamed file gets its name after the flush, and the move onto the final name comes
  // before the close, which ends the hold that keeps other runs' clean-up away.
  const std::string expected = UnnamedFilesIn(folder_) ? "SLRCF" : "SRCF";
  ScopedOsFiles scope(os);
  EXPECT_TRUE(Replace(folder_ / "out.plt", "complete"));
  EXPECT_EQ(os.calls, expected);
}

TEST_F(ReplacementTest, AnUncommittedReplacementIsAbandoned) {
  const std::string name = folder_ / "out.plt";
  WriteWholeFile(name, "earlier");
  // Closed, closed with all others, or pushed out by a new open under its number.
  for (int way = 0; way < 3; ++way) {
    ASSERT_NE(CreateReplacement(kOut, name), 0);
    WriteText(kOut, std::string(5000, 'x'), TextFormatAscii);
    if (way == 0) CloseFile(kOut);
    if (way == 1) CloseAllFiles();
    if (way == 2) {
      ASSERT_NE(OpenForReading(kOut, name), 0);
    }
    EXPECT_EQ(ReadWholeFile(name), "earlier") << way;
    EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"out.plt"}) << way;
    CloseFile(kOut);
  }
}

TEST_F(ReplacementTest, CommittingAPlainFileClosesItAndFails) {
  const std::string name = folder_ / "plain.plt";
  ASSERT_NE(CreateForWriting(kOut, name), 0);
  WriteText(kOut, "plain", TextFormatAscii);
  EXPECT_FALSE(CommitReplacement(kOut));
  EXPECT_EQ(ReadWholeFile(name), "plain");
  EXPECT_EQ(WriteText(kOut, "x", TextFormatAscii), 0);
  EXPECT_FALSE(CommitReplacement(9));
}

TEST_F(ReplacementTest, TakenTemporaryNamesArePassedOver) {
  // Files of earlier runs with this process id: really there, and never touched.
  struct Taken : FaultyOsFiles {
    Taken() { FailFrom(OsCall::Unnamed, 1); }
    OsHandle CreateNew(const std::string& name, bool* exists) override {
      if (taken.size() < 3) {
        taken.push_back(name);
        WriteWholeFile(name, "someone else's");
      }
      return FaultyOsFiles::CreateNew(name, exists);
    }
    std::vector<std::string> taken;
  } os;
  ScopedOsFiles scope(os);
  const std::string name = folder_ / "out.plt";
  EXPECT_TRUE(Replace(name, "mine"));
  EXPECT_EQ(os.Calls(OsCall::Create), 4);
  EXPECT_EQ(ReadWholeFile(name), "mine");
  ASSERT_EQ(os.taken.size(), 3u);
  for (const std::string& other : os.taken) EXPECT_EQ(ReadWholeFile(other), "someone else's");
  EXPECT_EQ(Entries(folder_.Name()).size(), 4u);
}

TEST_F(ReplacementTest, ALongOutputInSeveralEncodings) {
  const std::string name = folder_ / "out.plt";
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "LB\xB0\x80\x03\r\n";
  ASSERT_NE(CreateReplacement(kOut, name), 0);
  EXPECT_EQ(WriteText(kOut, text, TextFormatAscii), static_cast<std::int64_t>(text.size()));
  EXPECT_EQ(WriteText(kOut, "\xE4", TextFormatUtf8), 2);
  EXPECT_EQ(WriteText(kOut, "\x80", TextFormatUtf16), 2);
  ASSERT_TRUE(CommitReplacement(kOut));
  EXPECT_EQ(ReadWholeFile(name), text + "\xC3\xA4\xAC\x20");
}

// Random bytes as a test scripts them: the first draws give the names that were planted,
// later ones come from the system as usual.
class ScriptedRandom : public Temporaries {
 public:
  ScriptedRandom(bool named, int scripted) : Temporaries(named), scripted_(scripted) {}
  bool RandomBytes(unsigned char* bytes, std::size_t size) override {
    const int draw = draws_++;
    if (draw >= scripted_) return Temporaries::RandomBytes(bytes, size);
    Fails(OsCall::Random);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(draw);
    return true;
  }
  // The name the nth scripted draw gives.
  std::string Planted(int draw) {
    return TemporaryFileName(ProcessId(),
                             std::string(kTemporaryRandomBytes, static_cast<char>(draw)));
  }

 private:
  int scripted_;
  int draws_ = 0;
};

TEST_F(ReplacementTest, PlantedNamesCannotBlockAReplacement) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    constexpr int kPlanted = 5;
    ScriptedRandom os(named, kPlanted);
    std::set<std::string> planted;
    for (int draw = 0; draw < kPlanted; ++draw) {
      WriteWholeFile(folder_ / os.Planted(draw), "planted");
      planted.insert(os.Planted(draw));
    }
    ASSERT_EQ(Entries(folder_.Name()), planted);
    const std::string name = folder_ / "out.plt";
    {
      ScopedOsFiles scope(os);
      ASSERT_TRUE(Replace(name, "mine"));
    }
    EXPECT_EQ(ReadWholeFile(name), "mine");
    // Each planted name was tried, and passed over untouched, for the next draw.
    EXPECT_EQ(os.Calls(OsCall::Random), kPlanted + 1);
    for (const std::string& file : planted) EXPECT_EQ(ReadWholeFile(folder_ / file), "planted");
    std::set<std::string> expected = planted;
    expected.insert("out.plt");
    EXPECT_EQ(Entries(folder_.Name()), expected);
    for (const std::string& file : planted) std::filesystem::remove(folder_ / file);
    std::filesystem::remove(name);
  }
}

TEST_F(ReplacementTest, ARandomSourceThatRepeatsItselfFailsCleanly) {
  // Only a source that is not random at all can keep hitting planted names.
  struct Stuck : Temporaries {
    explicit Stuck(bool named) : Temporaries(named) {}
    bool RandomBytes(unsigned char* bytes, std::size_t size) override {
      std::fill(bytes, bytes + size, static_cast<unsigned char>(7));
      return true;
    }
  };
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    Stuck os(named);
    const std::string planted =
        TemporaryFileName(os.ProcessId(), std::string(kTemporaryRandomBytes, '\x07'));
    WriteWholeFile(folder_ / planted, "planted");
    const std::string name = folder_ / "out.plt";
    WriteWholeFile(name, "earlier");
    {
      ScopedOsFiles scope(os);
      EXPECT_FALSE(Replace(name, "mine"));
    }
    EXPECT_EQ(ReadWholeFile(name), "earlier");
    EXPECT_EQ(ReadWholeFile(folder_ / planted), "planted");
    EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{planted, "out.plt"}));
  }
}

TEST_F(ReplacementTest, AnOutputTheUserMayNotWriteIsRefused) {
  // The system's own refusal, as another user meets it, stands in the POSIX tests; here the
  // seam refuses, which holds for root and for Windows alike.
  FaultyOsFiles os;
  os.FailFrom(OsCall::Access, 1);
  ScopedOsFiles scope(os);
  const std::string name = folder_ / "theirs_neu.plt";
  WriteWholeFile(name, "someone else's");
  ExpectRefused({name});
  EXPECT_EQ(ReadWholeFile(name), "someone else's");
  // A name not yet taken asks nothing of the kind.
  const int before = os.Calls(OsCall::Access);
  EXPECT_TRUE(Replace(folder_ / "new_neu.plt", "mine"));
  EXPECT_EQ(os.Calls(OsCall::Access), before);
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
  bool ProcessRuns(std::uint64_t id) override { return Fails(OsCall::ProcessRuns) || id != kGone; }
};

TEST_F(ReplacementTest, LeftoversOfEndedRunsAreRemovedAndNothingElse) {
  KnownProcesses os;
  const std::string gone = TemporaryFileName(kGone, std::string(kTemporaryRandomBytes, 'a'));
  const std::string gone_old = ".4000001-3.kurvolin.tmp";
  const std::string running = TemporaryFileName(kRunning, std::string(kTemporaryRandomBytes, 'a'));
  const std::string own =
      TemporaryFileName(os.ProcessId(), std::string(kTemporaryRandomBytes, 'a'));
  const std::string held = TemporaryFileName(kGone, std::string(kTemporaryRandomBytes, 'b'));
  const std::string not_ours = "4000001-aaaa.kurvolin.tmp";
  for (const std::string& file : {gone, gone_old, running, own, not_ours}) {
    WriteWholeFile(folder_ / file, std::string(100000, 'x'));
  }
  // Held open by a run whose process id means nothing here (another namespace, say).
  bool exists = false;
  const OsHandle holder = PlatformOsFiles().CreateNew(folder_ / held, &exists);
  ASSERT_NE(holder, kNoOsHandle);
  ASSERT_TRUE(PlatformOsFiles().Hold(holder));
  // A folder under such a name is no file of ours either.
  const std::string folder_named =
      TemporaryFileName(kGone, std::string(kTemporaryRandomBytes, 'c'));
  ASSERT_EQ(::mkdir((folder_ / folder_named).c_str(), 0700), 0);

  {
    ScopedOsFiles scope(os);
    ASSERT_TRUE(Replace(folder_ / "out.plt", "mine"));
  }
  EXPECT_EQ(Entries(folder_.Name()),
            (std::set<std::string>{running, own, held, not_ours, folder_named, "out.plt"}));
  EXPECT_EQ(os.Calls(OsCall::RemoveUnheld), 4);
  PlatformOsFiles().Close(holder);
  // Once its holder has gone, the next run clears it away.
  ForgetCleanedFoldersForTesting();
  {
    ScopedOsFiles scope(os);
    ASSERT_TRUE(Replace(folder_ / "out.plt", "again"));
  }
  EXPECT_EQ(Entries(folder_.Name()),
            (std::set<std::string>{running, own, not_ours, folder_named, "out.plt"}));
}

TEST_F(ReplacementTest, AFailedCleanUpCostsTheRunNothing) {
  const std::string gone = TemporaryFileName(kGone, std::string(kTemporaryRandomBytes, 'a'));
  for (const OsCall call : {OsCall::List, OsCall::ProcessRuns, OsCall::RemoveUnheld}) {
    KnownProcesses os;
    os.FailFrom(call, 1);
    WriteWholeFile(folder_ / gone, "left");
    ForgetCleanedFoldersForTesting();
    {
      ScopedOsFiles scope(os);
      ASSERT_TRUE(Replace(folder_ / "out.plt", "mine"));
    }
    EXPECT_EQ(os.Calls(call), 1);
    EXPECT_EQ(ReadWholeFile(folder_ / "out.plt"), "mine");
    EXPECT_EQ(ReadWholeFile(folder_ / gone), "left");
  }
}

// A run looks for leftovers in a folder when it first writes there, and not again however
// the folder is spelt: each look lists the whole folder. A folder it cannot tell apart from
// others it looks at each time.
TEST_F(ReplacementTest, ARunCleansEachFolderOnce) {
  const TempFolder other;
  const auto leftover = [](char fill) {
    return TemporaryFileName(kGone, std::string(kTemporaryRandomBytes, fill));
  };
  WriteWholeFile(folder_ / leftover('a'), "left");
  WriteWholeFile(other / leftover('a'), "left");
  KnownProcesses os;
  {
    ScopedOsFiles scope(os);
    ASSERT_TRUE(Replace(folder_ / "one.plt", "1"));
    EXPECT_EQ(os.Calls(OsCall::List), 1);
    EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"one.plt"});
    // Left after the look, as by a run that ended meanwhile: the next run's to remove.
    WriteWholeFile(folder_ / leftover('b'), "left later");
    ASSERT_TRUE(Replace(folder_ / "two.plt", "2"));
    ASSERT_TRUE(Replace(folder_.Name() + "/./three.plt", "3"));
    ASSERT_TRUE(Replace(folder_.Name() + "//four.plt", "4"));
    EXPECT_EQ(os.Calls(OsCall::List), 1);
    EXPECT_EQ(os.Calls(OsCall::RemoveUnheld), 1);
    ASSERT_TRUE(Replace(other / "one.plt", "1"));
    EXPECT_EQ(os.Calls(OsCall::List), 2);
    EXPECT_EQ(Entries(other.Name()), std::set<std::string>{"one.plt"});
    // Every replacement asks which folder it writes in, one call each.
    EXPECT_EQ(os.Calls(OsCall::FolderStamp), 5);
  }
  EXPECT_EQ(Entries(folder_.Name()),
            (std::set<std::string>{leftover('b'), "one.plt", "two.plt", "three.plt", "four.plt"}));
  ForgetCleanedFoldersForTesting();
  KnownProcesses unknown_folders;
  unknown_folders.FailFrom(OsCall::FolderStamp, 1);
  {
    ScopedOsFiles scope(unknown_folders);
    ASSERT_TRUE(Replace(folder_ / "one.plt", "1 again"));
    ASSERT_TRUE(Replace(folder_ / "two.plt", "2 again"));
  }
  EXPECT_EQ(unknown_folders.Calls(OsCall::List), 2);
  EXPECT_EQ(Entries(folder_.Name()),
            (std::set<std::string>{"one.plt", "two.plt", "three.plt", "four.plt"}));
}

}  // namespace
}  // namespace kurvolin
