# Cross-builds the Windows program with Debian's MinGW-w64 (g++-mingw-w64-x86-64):
#   cmake --preset windows   (CMakePresets.json names this file)
# The result links everything statically, so the .exe needs no DLL beyond Windows' own.
# Test executables run through wine (the CMAKE_CROSSCOMPILING_EMULATOR), in whatever
# WINEPREFIX the caller's environment names; tools/windows-test.sh sets one up.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KURVOLIN_MINGW_TRIPLE x86_64-w64-mingw32)
# The "posix" thread model, whose std::mutex GoogleTest needs; -static links its thread
# library in, so it adds no DLL.
find_program(CMAKE_CXX_COMPILER NAMES ${KURVOLIN_MINGW_TRIPLE}-g++-posix ${KURVOLIN_MINGW_TRIPLE}-g++
             REQUIRED)
# GoogleTest's own build asks for C as well.
find_program(CMAKE_C_COMPILER NAMES ${KURVOLIN_MINGW_TRIPLE}-gcc-posix ${KURVOLIN_MINGW_TRIPLE}-gcc
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${KURVOLIN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KURVOLIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian's wine64 package alone puts no "wine" on the PATH, only its loader.
find_program(KURVOLIN_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KURVOLIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KURVOLIN_WINE})
endif()

