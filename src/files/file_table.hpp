// Numbered open files: the program's only access to file contents.
//
// The caller picks a small non-negative number for each file and names the file by it
// from then on (the repair reads number 1 and writes number 4). Each open file has a
// 4096-byte buffer that holds read-ahead while reading and waiting bytes while writing.
// Opening a number that is open first closes the file held under it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/text_format.hpp"

namespace kurvolin {

// Non-zero when the file is open for reading. Only regular files are opened: a folder,
// FIFO or device counts as a file that cannot be opened, since reading one could block
// the program for ever.
int OpenForReading(int number, const std::string& name);

// Non-zero when the file is open for writing: created with read and write access
// replacing any content, or else an existing file opened write-only and truncated.
int CreateForWriting(int number, const std::string& name);

// The format announced at the current position; a recognised mark is skipped.
TextFormat DetectTextFormat(int number);

// True when no further byte can be had: the end of the file, or a failed read.
bool AtEndOfFile(int number);

// The next line as 8-bit text, without its line end (CR LF, LF, CR or NUL).
std::string ReadLine(int number, TextFormat format);

// ReadLine for a caller that gathers many lines into one text: the next line, without its
// line end, is appended to `text`, so no line has to be copied a second time.
void AppendLine(int number, TextFormat format, std::string& text);

// The open file's length in bytes, or -1: a hint for sizing what it is read into.
std::int64_t FileLength(int number);

// True once the file could not be read as it stood when it was opened, so that a caller
// can tell a read error from the end of the file (both end lines and make AtEndOfFile
// true): a platform read failed, or the file changed since the open. A file opened for
// reading changes when it yields more bytes than it held at the open, when its length or
// modification or change time differs, or when its name now stands for another file; this
// call is where the last three are looked at, so it belongs after the last line.
bool ReadFailed(int number);

// Permissions for a file that does not say (a file not opened for reading, or unread).
inline constexpr unsigned kUsualPermissions = 0666;

// The permission bits (0777) a file opened for reading had at the open.
unsigned FilePermissions(int number);

// Bytes handed to the file (buffered or written); 0 when nothing was written.
std::int64_t WriteText(int number, std::string_view text, TextFormat format);

// Writes the waiting bytes and closes the file; a free number is left alone. A replacement
// (files/replacement.hpp) that was not committed is abandoned: its temporary file is
// removed.
void CloseFile(int number);
void CloseAllFiles();

}  // namespace kurvolin
