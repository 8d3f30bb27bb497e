#include "files/whole_file.hpp"

#include <cstdint>
#include <new>

#include "files/file_table.hpp"
#include "files/os_file.hpp"

namespace kurvolin {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

WholeFileRead ReadFileBytes(const std::string& name, std::string& bytes, unsigned* permissions) {
  bytes.clear();
  OsFiles& os = CurrentOsFiles();
  const OsHandle handle = os.OpenForReading(name);
  if (handle == kNoOsHandle) return WholeFileRead::NotOpened;
  OsFileStamp stamp;
  const bool stamped = os.Stamp(handle, &stamp);
  if (permissions != nullptr) *permissions = stamped ? stamp.permissions : kUsualPermissions;
  bool read = true;
  try {
    // The length is a hint only: the file may grow or shrink while it is read. The room
    // takes one chunk more, for the read that finds the end, or the whole file would be
    // copied into a larger buffer just for that read.
    const std::int64_t length = stamped ? stamp.size : -1;
    if (length > 0 && static_cast<std::uint64_t>(length) < bytes.max_size() - kChunk) {
      bytes.reserve(static_cast<std::size_t>(length) + kChunk);
    }
    for (;;) {
      const std::size_t before = bytes.size();
      bytes.resize(before + kChunk);
      const std::int64_t got = os.Read(handle, bytes.data() + before, kChunk);
      bytes.resize(before + static_cast<std::size_t>(got > 0 ? got : 0));
      if (got == 0) break;
      if (got < 0) {
        read = false;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    read = false;
  }
  os.Close(handle);
  if (read) return WholeFileRead::Read;
  bytes.clear();
  bytes.shrink_to_fit();
  return WholeFileRead::ReadFailed;
}

}  // namespace kurvolin
