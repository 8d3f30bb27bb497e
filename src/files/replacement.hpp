// The safe write: an output that replaces an earlier file of its name only once it stands
// complete on the disk, and that nobody else reads before it is complete.
//
// It is written like any numbered file (file_table.hpp) into a file of its own beside the
// final name: an unnamed file where the system offers one, else one under a random hidden
// name. The file is private to its owner until every byte is written and flushed; only
// then does it get its final permissions and move onto the final name in one step, still
// held open, so that no other run's clean-up can take it for a leftover. A crash before
// that leaves the earlier file as it was; a named temporary it leaves behind is removed by
// a later run's first replacement in that folder once its process has gone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/os_file.hpp"

namespace kurvolin {

// Opens under `number` a new temporary file in the folder of `name`, written like any
// other, which only CommitReplacement moves onto `name`. Until then an earlier file of
// that name stays as it was. 0 when `name` may not be replaced (a folder or another
// non-regular file, a regular file without write permission for its owner or that the
// user may not write) or the temporary file cannot be created. A symbolic link under
// `name` is replaced itself, never written through.
//
// An earlier file of the user's own keeps its permissions (and its group, where the user
// may give it that); a new file, or one in the place of a link or of another user's file,
// gets `input_permissions` and its owner's write permission, less the user's umask. Either
// way the output grants nothing that its input, whose permissions those are, does not (bar
// its owner's write). Without an input, a new file gets kUsualPermissions less the umask,
// and nothing else limits them.
int CreateReplacement(int number, const std::string& name, unsigned input_permissions);
int CreateReplacement(int number, const std::string& name);

// Writes the waiting bytes, gives the file its final permissions, flushes it to disk,
// closes it and moves it onto its final name; non-zero when the output stands complete.
// 0 when any of that failed, or the file was not a replacement; the temporary file is then
// removed and an earlier file of the final name is unchanged. The number is free
// afterwards in every case.
int CommitReplacement(int number);

// A process clears the leftovers of ended runs out of a folder once, when it first writes
// there. A test that plays several runs in one process makes the next one start afresh.
void ForgetCleanedFoldersForTesting();

// The hidden name of a temporary file of ours for the process `process_id`, drawn from
// `random` (at least kTemporaryRandomBytes), or "" when too few bytes are given. At most
// kLongestTemporaryName bytes, so it fits wherever a file name of that length fits.
inline constexpr std::size_t kTemporaryRandomBytes = 12;
inline constexpr std::size_t kLongestTemporaryName = 47;
std::string TemporaryFileName(std::uint64_t process_id, std::string_view random);

// A fresh random temporary name of ours in the folder of `name`, or "" when the random
// source fails.
std::string NewTemporaryName(OsFiles& os, const std::string& name);

// Whether `file` (a name without its folder) is a temporary file of ours, and for which
// process; temporaries of earlier versions, numbered instead of random, count too.
bool IsTemporaryFileName(std::string_view file, std::uint64_t* process_id);

}  // namespace kurvolin
