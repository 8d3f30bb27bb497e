// Reading a file whole: the only way the programs read a file.
//
// A file is read in one go from its open to its end and must hold still meanwhile: it may
// yield no byte beyond the length it had at the open (a file without end would otherwise
// be read until memory runs out), and at the end both the open file and the file that its
// name stands for then must be the one that was opened, unchanged. Otherwise the bytes
// would be a mix of two files, and what is made of them no record of either.
#pragma once

#include <cstdint>
#include <string>

#include "files/file_problem.hpp"

namespace kurvolin {

// Permissions for a file that does not say.
inline constexpr unsigned kUsualPermissions = 0666;

// What a read tells of the file besides its bytes: who it is, however its name is spelt or
// linked, and who may read it, so that what is made of it can be as private as it is.
struct FileFacts {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  unsigned permissions = kUsualPermissions;  // the 0777 bits
  // Whether the read came as far as an open file: a failure is then one of reading it, not
  // of finding it. Set by a failed read too, where the rest is not.
  bool opened = false;
  // The owning group, to which the group's permission bits grant access; -1 where the
  // platform has none.
  std::int64_t group = -1;
};

// Replaces `bytes` with the content of the regular file `name`, exactly as it stands on
// the disk, with room for `room` bytes more that the caller will add. On failure `bytes`
// is empty and the problem says why: the open's (Missing, Folder, NotRegular, AccessDenied,
// InUse, Other), a read's (Other), or Changed, also for a name that no longer leads to the
// file at the end. `facts`, where given, tells whether the file was opened, and the rest on
// success.
// Memory that runs out is std::bad_alloc, with the file closed.
FileProblem ReadWholeFile(const std::string& name, std::string& bytes, FileFacts* facts,
                          std::size_t room = 0);

// ReadWholeFile, then the bytes made into the plot's 8-bit text (PlotTextFromBytes).
FileProblem ReadPlotFile(const std::string& name, std::string& text, FileFacts* facts,
                         std::size_t room = 0);

// True when the name is a regular file or a link (to whatever it leads).
bool IsExistingFile(const std::string& name);

// Who the file behind `name` is now (links followed), the same for every spelling of its
// name and every link to it; false when it cannot be looked at.
bool IdentityOf(const std::string& name, FileFacts* facts);

// Whether `name` leads now to the file that `file` tells of. A name that cannot be looked
// at leads nowhere: a missing output is the usual case.
bool LeadsTo(const std::string& name, const FileFacts& file);

}  // namespace kurvolin
