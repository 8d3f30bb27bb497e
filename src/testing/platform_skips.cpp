#include "testing/platform_skips.hpp"

#include <unistd.h>

namespace kurvolin {

// The build says which system this is, as it chooses the file layer's backend.
bool IsPosixSystem() { return KURVOLIN_POSIX_SYSTEM != 0; }

bool HasPosixModes() { return IsPosixSystem(); }

// On Windows geteuid is the test shim's stand-in, never asked.
bool RunsAsRoot() { return IsPosixSystem() && ::geteuid() == 0; }

bool PermissionsBind() { return IsPosixSystem() && !RunsAsRoot(); }

}  // namespace kurvolin
