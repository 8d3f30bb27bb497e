// The Windows console: a program started from Explorer (a double click, plots dropped onto
// it) gets a console of its own, which is the only one whose process list holds this
// process alone; one started from cmd or PowerShell shares theirs.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string_view>

#include "cli/console.hpp"
#include "cli/shown_name.hpp"
#include "files/os_file.hpp"
#include "text/characters.hpp"

namespace kurvolin {

namespace {

// The identity as the file layer gives it for the same file, where the handle has one.
void FactsOf(HANDLE handle, FileFacts* facts) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return;
  facts->device = info.dwVolumeSerialNumber;
  facts->file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

}  // namespace

bool ConsoleClosesWithProgram() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return false;
  // Input from a file or a pipe is no one at a keyboard, who could press Enter.
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void WaitForEnter() {
  int c;
  do {
    c = std::getchar();
  } while (c != EOF && c != '\n');
}

// Windows has no SIGPIPE: a write into a closed pipe fails and returns.
void KeepGoingOnClosedPipes() {}

// The program takes its names in the system's code page (it has no wide main), in which
// every byte is a character, and the console shows them so.
NameBytes SystemNameBytes() { return NameBytes::CodePage; }

void UseBytesOnStandardStreams() {
  std::fflush(stdout);
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

bool StandardInputFacts(FileFacts* facts) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return false;
  if (GetFileType(input) != FILE_TYPE_DISK) return false;
  FileFacts known;
  FactsOf(input, &known);
  *facts = known;
  return true;
}

// Decided by the full name the system makes of it, as it resolves "..", "/" and the device
// names: "NUL", "C:\plots\..\NUL" and "//./pipe/p" all lead into the device space "\\.\",
// whose folders are no place for an output. A drive or a share reached through that space
// ("\\.\C:\plots\", "\\?\UNC\server\share\") is an ordinary folder; any other name there
// (a volume by its number, the object space) is taken for a device, which -o can place.
bool NamesSystemStream(const std::string& name) {
  if (name.empty() || HasNul(name)) return false;
  const DWORD needed = GetFullPathNameA(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::string full(needed, '\0');
  const DWORD length = GetFullPathNameA(name.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return false;
  full.resize(length);
  for (char& c : full) {
    if (c == '/') c = '\\';
  }
  if (!full.starts_with("\\\\.\\") && !full.starts_with("\\\\?\\")) return false;
  const std::string_view rest = std::string_view(full).substr(4);
  const bool drive = rest.size() >= 2 && rest[1] == ':' && IsAsciiLetter(rest[0]);
  const bool share = rest.size() >= 4 && AsciiLowerCase(rest.substr(0, 4)) == "unc\\";
  return !drive && !share;
}

namespace {

// A stream has no length to read up to: it is read in blocks until its end, a failure, or
// more than `most` bytes, which `result` tells.
void ReadToEnd(HANDLE stream, std::string& bytes, std::size_t most, StreamRead& result) {
  char block[65536];
  while (true) {
    DWORD got = 0;
    if (!ReadFile(stream, block, sizeof block, &got, nullptr)) {
      // The writer's end closed: the end of the stream.
      if (GetLastError() != ERROR_BROKEN_PIPE) result.problem = LastSystemProblem();
      return;
    }
    if (got == 0) return;
    if (bytes.size() + got > most) {
      result.too_long = true;
      return;
    }
    bytes.append(block, got);
  }
}

}  // namespace

StreamRead ReadStreamFile(const std::string& name, std::string& bytes, FileFacts* facts,
                          std::size_t most) {
  StreamRead result;
  bytes.clear();
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    result.problem = LastSystemProblem();
    return result;
  }
  result.opened = true;
  FactsOf(file, facts);
  ReadToEnd(file, bytes, most, result);
  CloseHandle(file);
  if (result.problem != FileProblem::None || result.too_long) bytes.clear();
  return result;
}

// A program started without a standard stream has no handle for it, and the system gives
// no other file that handle: nothing to hold.
void HoldClosedStandardStreams() {}

// From the handle itself, past the C runtime's text mode.
StreamRead ReadStandardInputStream(std::string& bytes, std::size_t most) {
  StreamRead result;
  bytes.clear();
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return result;
  result.opened = true;
  ReadToEnd(input, bytes, most, result);
  if (result.problem != FileProblem::None || result.too_long) bytes.clear();
  return result;
}

}  // namespace kurvolin
