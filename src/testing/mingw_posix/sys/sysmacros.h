// Device numbers, for the Windows build of the shared tests: Windows makes no device
// nodes, so the number is never used.
#pragma once

#define makedev(major, minor) 0u
