// For the safe write's tests, on every system and on POSIX alone: a fresh folder, the umask
// the expected modes assume, and the table of modes.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "files/replace_file.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {

// Whose the file is that an output replaces, if there is one.
enum class Earlier { Own, Others, None };

// The permissions of an output against those of its input, the umask, and the earlier
// output it replaces: the writer's own, of 0660 unless the case says otherwise (its bits
// kept, as far as the input grants them), another user's planted for all to read and write
// (0666, no model at all), or none.
struct ModeCase {
  unsigned input;
  mode_t mask;
  Earlier earlier;
  unsigned output;
  unsigned own_earlier_mode = 0660;
};
inline constexpr unsigned kOthersEarlierMode = 0666;

inline unsigned EarlierMode(const ModeCase& c) {
  return c.earlier == Earlier::Own ? c.own_earlier_mode : kOthersEarlierMode;
}

inline std::vector<ModeCase> ModeCases() {
  using enum Earlier;
  return {{0600, 022, Own, 0600},
          {0600, 022, Others, 0600},
          {0600, 022, None, 0600},
          {0640, 022, Own, 0640},
          {0640, 022, Others, 0640},
          {0640, 022, None, 0640},
          {0644, 022, Own, 0640},
          {0644, 022, Others, 0644},
          {0644, 022, None, 0644},
          {0600, 077, Own, 0600},
          {0600, 077, Others, 0600},
          {0600, 077, None, 0600},
          // A kept mode is the earlier file's, which the umask had its say on when it was new.
          {0640, 077, Own, 0640},
          {0640, 077, Others, 0600},
          {0640, 077, None, 0600},
          {0644, 077, Own, 0640},
          {0644, 077, Others, 0600},
          {0644, 077, None, 0600},
          {0644, 027, None, 0640},
          {0666, 022, None, 0644},
          {0664, 002, None, 0664},
          // The read tells a set-user-id input as its permission bits alone, and these reach
          // the output as they are, the owner's execute among them.
          {0755, 022, None, 0755},
          // The owner may always write the output, so that the next run can replace it.
          {0444, 022, None, 0644},
          {0400, 022, None, 0600},
          {0444, 022, Own, 0644, 0644},
          {0400, 022, Own, 0600, 0660},
          // An input made private after an earlier output takes the next output with it, and
          // one that grants more than the earlier output leaves the output as narrow as it was.
          {0600, 022, Own, 0600, 0664},
          {0640, 022, Own, 0640, 0664},
          {0644, 022, Own, 0644, 0664},
          {0640, 022, Own, 0600, 0604},
          {0644, 022, Own, 0604, 0604},
          {0666, 022, Own, 0600, 0600}};
}

inline const char* EarlierName(Earlier earlier) {
  switch (earlier) {
    case Earlier::Own:
      return "the writer's own";
    case Earlier::Others:
      return "another user's";
    case Earlier::None:
      return "none";
  }
  return "?";
}

// The name of a temporary file of the process `process`, its random part all `fill`.
inline std::string Leftover(std::uint64_t process, char fill) {
  return TemporaryFileName(process, std::string(kTemporaryRandomBytes, fill));
}

// The platform's calls, with unnamed files refused as FAT and Windows refuse them when
// `named` is set, each new temporary file's handle noted, and `act` done at the first write.
class Temporaries : public ActingOsFiles {
 public:
  explicit Temporaries(
      bool named, std::function<void()> act = [] {})
      : ActingOsFiles(OsCall::Write, std::move(act)), named_(named) {}
  FileProblem CreateUnnamedIn(const OsFolder& folder, OsHandle* handle) override {
    if (named_) {
      Fails(OsCall::Unnamed);
      return FileProblem::Other;
    }
    return Note(FaultyOsFiles::CreateUnnamedIn(folder, handle), handle);
  }
  FileProblem CreateNewIn(const OsFolder& folder, const std::string& leaf,
                          OsHandle* handle) override {
    return Note(FaultyOsFiles::CreateNewIn(folder, leaf, handle), handle);
  }
  // The permission bits of the latest temporary file, through its handle.
  unsigned LatestMode() const {
    struct stat info;
    if (handles.empty() || ::fstat(static_cast<int>(handles.back()), &info) != 0) return ~0u;
    return info.st_mode & 07777;
  }
  std::vector<OsHandle> handles;

 private:
  FileProblem Note(FileProblem problem, const OsHandle* handle) {
    if (problem == FileProblem::None) handles.push_back(*handle);
    return problem;
  }
  bool named_;
};

class ReplacementFixture : public testing::Test {
 protected:
  // Each test is a run of its own, which cleans its folder of leftovers when it first writes
  // there.
  void SetUp() override {
    umask_ = ::umask(022);
    ForgetCleanedFoldersForTesting();
  }
  void TearDown() override { ::umask(umask_); }

  // A source that grants `permissions`, as a read tells of it: no file on the disk is it.
  static FileFacts Source(unsigned permissions) { return FileFacts{0, 0, permissions}; }

  // The mode table, for plots and pictures alike. `make_others` turns an earlier output into
  // another user's, and the writes go through `others_os` when it is one: on the disk, or
  // as the seam reports it.
  template <typename MakeOthers>
  void ExpectModeTable(FaultyOsFiles& others_os, MakeOthers make_others) {
    for (const ModeCase& c : ModeCases()) {
      for (const char* file : {"trace_neu.plt", "trace_neu.png"}) {
        SCOPED_TRACE(testing::Message()
                     << file << std::oct << ": input " << c.input << ", umask " << c.mask
                     << ", earlier output " << EarlierName(c.earlier) << " " << EarlierMode(c));
        const std::string name = folder_ / file;
        std::filesystem::remove(name);
        if (c.earlier != Earlier::None) {
          WriteWholeFile(name, "earlier");
          ASSERT_EQ(::chmod(name.c_str(), EarlierMode(c)), 0);
          if (c.earlier == Earlier::Others) make_others(name);
        }
        ::umask(c.mask);
        FaultyOsFiles plain;
        FaultyOsFiles& os = c.earlier == Earlier::Others ? others_os : plain;
        const int groups_given = os.Calls(OsCall::SetGroup);
        {
          ScopedOsFiles scope(os);
          const FileFacts source = Source(c.input);
          ASSERT_EQ(ReplaceWholeFile(name, "new", &source), FileProblem::None);
        }
        EXPECT_EQ(ModeOf(name), c.output);
        // Only an output of the writer's own lends its group.
        EXPECT_EQ(os.Calls(OsCall::SetGroup) - groups_given, c.earlier == Earlier::Own ? 1 : 0);
        EXPECT_EQ(ReadWholeFile(name), "new");
      }
    }
  }

  TempFolder folder_;

 private:
  mode_t umask_ = 0;
};

}  // namespace kurvolin
