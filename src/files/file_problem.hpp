// Why a file could not be read or replaced, in the kinds that a message to the user tells
// apart. Every call that fails says why at once, from the system's own error at the call
// that failed (errno, GetLastError): nothing looks again afterwards, when the cause may have
// passed or another may have taken its place.
#pragma once

namespace kurvolin {

enum class FileProblem {
  None,          // nothing failed
  Missing,       // no such file, or no such folder on the way to it
  NotAFolder,    // a file stands where the folder to be opened, or one on the way, should be
  Folder,        // the name is a folder
  NotRegular,    // a device, a pipe or another special file
  AccessDenied,  // the system refuses this user
  ReadOnly,      // the file is marked read-only: its owner may not write it
  ReadOnlyDisk,  // the disk or file system takes no writes
  DiskFull,      // no space left, or the user's quota used up
  TooLarge,      // the file would grow past the largest size the system lets this process write
  NameTooLong,   // the name, or a part of it, is longer than the system takes
  BadName,       // the name holds a character that the system allows in no name
  InUse,         // another program holds the file
  Changed,       // the file changed while it was read, so what was read is no one file
  Source,        // the name leads to the file that the text to be written was made from
  Exists,        // the name is taken; only within the file layer, which tries another name
  Other,         // a failure of another kind, or one the platform does not tell apart
};

}  // namespace kurvolin
