// A whole file as bytes, for contents that are no text of lines: a written plot read back
// exactly as it stands on the disk, NUL bytes and line ends included.
#pragma once

#include <string>

namespace kurvolin {

enum class WholeFileRead {
  Read,        // `bytes` holds the file
  NotOpened,   // the file could not be opened for reading (see WhyNotReadable)
  ReadFailed,  // a read failed part-way, or the file does not fit in memory
};

// Replaces `bytes` with the content of the regular file `name`; on failure `bytes` is empty.
// `permissions`, where given, gets the file's permission bits (kUsualPermissions when they
// cannot be had), so that what is made from the file can be as private as the file.
WholeFileRead ReadFileBytes(const std::string& name, std::string& bytes,
                            unsigned* permissions = nullptr);

}  // namespace kurvolin
