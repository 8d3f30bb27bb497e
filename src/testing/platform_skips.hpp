// For tests: what this system lets a test set up, and the one way a test that needs more
// says so. Such a test starts with a skip that gives its reason, which the report shows;
// no list of names leaves it out of a build.
#pragma once

#include <gtest/gtest.h>

namespace kurvolin {

// Whether this is a POSIX system: FIFOs, device nodes and symbolic links can be made (the
// last by any user), files carry POSIX permission bits and can be made without a name.
// Windows has none of that.
bool IsPosixSystem();

// Whether files here carry POSIX permission bits. Windows keeps only a read-only flag, which
// a plain file shows as 0444 or 0666 whatever mode was asked for: tests compare modes only
// where this holds.
bool HasPosixModes();

// Whether the process runs as root, whom no permission bits keep out; never on Windows.
bool RunsAsRoot();

// Whether permission bits keep this process out of a file: not for root, and not on
// Windows, where a file has no more than its read-only flag.
bool PermissionsBind();

}  // namespace kurvolin

// Skips the rest of the test, with `reason` streamed into the report, unless `holds`.
#define KURVOLIN_SKIP_UNLESS(holds, reason) \
  if (holds) {                              \
  } else                                    \
    GTEST_SKIP() << reason

// For a test that makes FIFOs, devices or symbolic links, or compares permission bits.
#define KURVOLIN_SKIP_UNLESS_POSIX(reason) \
  KURVOLIN_SKIP_UNLESS(::kurvolin::IsPosixSystem(), "needs a POSIX system: " << reason)

// For a test that needs the system to refuse this process on the permission bits alone.
#define KURVOLIN_SKIP_UNLESS_PERMISSIONS_BIND(reason) \
  KURVOLIN_SKIP_UNLESS(::kurvolin::PermissionsBind(), reason)

// For a test that acts as another user or gives away files, which only root may.
#define KURVOLIN_SKIP_UNLESS_ROOT(reason) KURVOLIN_SKIP_UNLESS(::kurvolin::RunsAsRoot(), reason)
