// A terminal outlives the programs started in it, and a file manager that starts a
// terminal program keeps its window as it was configured to: there is nothing to wait for.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "cli/console.hpp"
#include "cli/shown_name.hpp"
#include "files/os_file.hpp"
#include "files/path_parts.hpp"

namespace kurvolin {

namespace {

// As the file layer tells of the same file: the group too, whose bits the permissions
// grant, so that an output made of the plot goes to that group and no other.
void FactsOf(const struct stat& info, FileFacts* facts) {
  facts->device = static_cast<std::uint64_t>(info.st_dev);
  facts->file = static_cast<std::uint64_t>(info.st_ino);
  facts->permissions = static_cast<unsigned>(info.st_mode) & 0777u;
  facts->group = static_cast<std::int64_t>(info.st_gid);
}

}  // namespace

bool ConsoleClosesWithProgram() { return false; }

void WaitForEnter() {}

// SIGPIPE would end the program silently at the first line written after a reader such as
// "head -1" has gone, with the rest of the batch undone.
void KeepGoingOnClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

// Names and terminals speak UTF-8 on the systems the program is built for.
NameBytes SystemNameBytes() { return NameBytes::Utf8; }

// POSIX streams carry bytes as they are.
void UseBytesOnStandardStreams() {}

bool StandardInputFacts(FileFacts* facts) {
  struct stat info;
  if (::fstat(STDIN_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  FactsOf(info, facts);
  return true;
}

// Decided by the folder the name leads into, as the system resolves it, never by how it
// is spelt: "//dev/stdin", "../dev/stdin" from /tmp and "d/stdin" with d a link to /dev
// all lead into /dev, and all of them open to a redirected plot as an ordinary file, so
// that the read alone would put an output beside it. A folder that cannot be resolved
// holds no file to read either, which the read then says.
bool NamesSystemStream(const std::string& name) {
  const std::string part = PathPart(name);
  const std::string folder = part.empty() ? std::string(".") : part;
  const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(folder.c_str(), nullptr),
                                                        std::free);
  if (resolved == nullptr) return false;
  const std::string_view path = resolved.get();
  for (const std::string_view system : {std::string_view("/dev"), std::string_view("/proc")}) {
    if (path.starts_with(system) && (path.size() == system.size() || path[system.size()] == '/')) {
      return true;
    }
  }
  // The kernel's own file systems, wherever else they are mounted.
  struct statfs kind;
  if (::statfs(resolved.get(), &kind) != 0) return false;
  return kind.f_type == PROC_SUPER_MAGIC || kind.f_type == SYSFS_MAGIC ||
         kind.f_type == DEVPTS_SUPER_MAGIC;
}

namespace {

// A stream has no length to read up to: it is read in blocks until its end, a failure, or
// more than `most` bytes, which `result` tells.
void ReadToEnd(int fd, std::string& bytes, std::size_t most, StreamRead& result) {
  char block[65536];
  while (true) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.problem = LastSystemProblem();
      return;
    }
    if (got == 0) return;
    if (bytes.size() + static_cast<std::size_t>(got) > most) {
      result.too_long = true;
      return;
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
}

}  // namespace

StreamRead ReadStreamFile(const std::string& name, std::string& bytes, FileFacts* facts,
                          std::size_t most) {
  StreamRead result;
  bytes.clear();
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    result.problem = LastSystemProblem();
    return result;
  }
  result.opened = true;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    result.problem = LastSystemProblem();
  } else if (S_ISDIR(info.st_mode)) {
    result.problem = FileProblem::Folder;
  } else {
    FactsOf(info, facts);
    ReadToEnd(fd, bytes, most, result);
  }
  ::close(fd);
  if (result.problem != FileProblem::None || result.too_long) bytes.clear();
  return result;
}

namespace {
bool standard_input_closed = false;
}  // namespace

// /dev/null opened the other way round: reading the stand-in for standard input, or
// writing the one for standard output or error, fails as the closed stream would (EBADF).
void HoldClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == STDIN_FILENO) standard_input_closed = true;
    const int held = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

StreamRead ReadStandardInputStream(std::string& bytes, std::size_t most) {
  StreamRead result;
  bytes.clear();
  if (standard_input_closed || (::fcntl(STDIN_FILENO, F_GETFD) == -1 && errno == EBADF)) {
    return result;
  }
  result.opened = true;
  ReadToEnd(STDIN_FILENO, bytes, most, result);
  if (result.problem != FileProblem::None || result.too_long) bytes.clear();
  return result;
}

}  // namespace kurvolin
