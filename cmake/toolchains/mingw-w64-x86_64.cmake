# Windows x64 from Linux with Debian's mingw-w64 (posix threads). The runtime libraries (libgcc,
# libstdc++, winpthread) are linked in statically, so velora_native.dll and the test programs
# import nothing but Windows' own DLLs and run anywhere without the compiler's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(VELORA_TARGET_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELORA_TARGET_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELORA_TARGET_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELORA_TARGET_TRIPLE}-windres)

# Appended, so that a consumer can add the prefix it installed Velora into (-DCMAKE_FIND_ROOT_PATH).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VELORA_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# printf with the C99 conversions (%zu, %llu), as on every other platform, not msvcrt's own.
set(CMAKE_C_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# ctest runs the cross-built tests under Wine in a prefix of the build tree's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../tests/cross/wine-run.sh)
