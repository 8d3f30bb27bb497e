// The safe write: a file replaced by a whole text only once the text stands complete on the
// disk, and read by nobody else before it is complete. The only way the programs write.
//
// The text goes into a file of its own beside the final name: an unnamed file where the
// system offers one, else one under a random hidden name. That file is private to its owner
// until every byte is written and flushed; only then does it get its final permissions and
// move onto the final name in one step, still held open, so that no other run's clean-up can
// take it for a leftover. A crash before that leaves the earlier file as it was; a named
// temporary it leaves behind is removed by a later run's first replacement in that folder
// once its process has gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_problem.hpp"
#include "files/os_file.hpp"
#include "files/read_file.hpp"

namespace kurvolin {

// Replaces the file `name` by `text`, byte for byte; FileProblem::None when it stands
// complete under that name, flushed to the disk with the folder that names it. Otherwise
// nothing changed on the disk: an earlier file of that name is as it was, and no temporary
// file is left; only where the flush of the folder after the move fails does the new file
// stand under the name, with nothing to promise that it outlasts a crash. A symbolic link
// under `name` is replaced itself, never written through. Every step after the first look
// at the name goes through the folder `name` led to then, held open meanwhile.
//
// A name that may not be replaced is refused before anything is written, with its cause: a
// folder (Folder), another non-regular file (NotRegular), a regular file whose owner may not
// write it (ReadOnly: the rename would ignore that, for root too) or that this user may not
// write (AccessDenied, or whatever the system says).
//
// `source`, where given, is the file that the text was made from (as ReadWholeFile told of
// it). It is never replaced: when `name` leads to it, at the start or just before the final
// move, nothing is written and the result is FileProblem::Source. Where the read told the
// folder it found the source in and `name` names that folder as the read did (an output
// beside its source), `name` must lead into that folder still: a folder link on the way
// turned since then, or the folder moved away and another put under its name, gives
// FileProblem::Changed, with nothing written. And the new
// file grants nothing that the source does not (bar its owner's write): an earlier file of
// the user's own keeps its permissions as far as the source grants them; a new one, or one
// in the place of a link or of another user's file, gets the source's permissions and its
// owner's write, less the umask. Either way it gets the source's group where the user may
// give it that, and otherwise no group permissions, and for all others no more than the
// source grants its group, whose members are then among them. Without a source a new file
// gets kUsualPermissions less the umask, and an earlier file's group stays as far as it
// can.
//
// Memory that runs out is std::bad_alloc, with nothing left behind either.
//
// `replaced`, where given, tells what became of the new file, for a caller that keeps
// account of what it wrote. Only the file held open can say who it is: once it is closed,
// another process may replace or remove it at any moment, and the system may give its
// number to a file of someone else's.
struct ReplacedFile {
  // Asked by the caller, and kept: whether to tell who the new file is, which takes two
  // looks more. A caller that only needs to know whether the file stands sets it false.
  bool identify = true;
  // The new file stands under the name: on success, and after the one failure that comes
  // once it was moved there, that of the folder's flush.
  bool in_place = false;
  // Who the new file is (device and file, as FileFacts tells them), taken from it while it
  // was still held open under its name; false where that could not be told, which costs
  // the file nothing, or was not asked.
  bool identified = false;
  FileFacts facts;
};
FileProblem ReplaceWholeFile(const std::string& name, std::string_view text,
                             const FileFacts* source = nullptr, ReplacedFile* replaced = nullptr);

// A process clears the leftovers of ended runs out of a folder once, when it first writes
// there. A test that plays several runs in one process makes the next one start afresh.
void ForgetCleanedFoldersForTesting();

// The hidden name of a temporary file of ours for the process `process_id`, drawn from
// `random` (at least kTemporaryRandomBytes), or "" when too few bytes are given. At most
// kLongestTemporaryName bytes, so it fits wherever a file name of that length fits.
inline constexpr std::size_t kTemporaryRandomBytes = 12;
inline constexpr std::size_t kLongestTemporaryName = 47;
std::string TemporaryFileName(std::uint64_t process_id, std::string_view random);

// Whether `file` (a name without its folder) is a temporary file of ours, and for which
// process; temporaries of earlier versions, numbered instead of random, count too.
bool IsTemporaryFileName(std::string_view file, std::uint64_t* process_id);

}  // namespace kurvolin
