// The few POSIX calls that the shared tests make to set up their fixtures, for the Windows
// build of those tests. It is put in front of every test source there (-include), so the
// tests stay one set of files for both platforms.
//
// Windows has no FIFOs, no device nodes and (for a user without privilege) no symbolic
// links: those calls fail, and the tests that need them skip (testing/platform_skips.hpp).
#pragma once
// It stands in for system headers, and is compiled as one.
#pragma GCC system_header

#include <direct.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef __cplusplus

#include <string>

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

// Windows has no non-blocking opens of files, and no FIFOs for them to matter with.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif

// Windows raises no SIGPIPE: setting its handler changes nothing.
#ifndef SIGPIPE
#define SIGPIPE 13
#endif

struct sigaction {
  void (*sa_handler)(int);
  int sa_flags;
};

inline int sigaction(int /*signal*/, const struct sigaction* /*action*/,
                     struct sigaction* previous) {
  if (previous != nullptr) *previous = {};
  return 0;
}

inline int mkdir(const char* name, int /*mode*/) { return _mkdir(name); }

// Nothing on Windows is a link that stat would follow.
inline int lstat(const char* name, struct stat* info) { return stat(name, info); }

// Only for the build: IsPosixSystem() keeps every test from asking.
inline unsigned geteuid() { return 0; }

inline int mkfifo(const char* /*name*/, int /*mode*/) {
  errno = ENOSYS;
  return -1;
}

inline int mknod(const char* /*name*/, int /*mode*/, unsigned /*device*/) {
  errno = ENOSYS;
  return -1;
}

inline int symlink(const char* /*target*/, const char* /*name*/) {
  errno = ENOSYS;
  return -1;
}

// The trailing "XXXXXX" of `pattern` becomes a name no file has, and the folder is made.
inline char* mkdtemp(char* pattern) {
  std::string name(pattern);
  if (name.size() < 6 || name.compare(name.size() - 6, 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char tail[7];
    snprintf(tail, sizeof tail, "%06u",
             (static_cast<unsigned>(_getpid()) * 7919u + counter++) % 1000000u);
    for (int i = 0; i < 6; ++i) pattern[name.size() - 6 + i] = tail[i];
    if (_mkdir(pattern) == 0) return pattern;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

#endif  // __cplusplus
