# Linux arm64 from Linux x64 with Debian's aarch64-linux-gnu cross compiler.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VELORA_TARGET_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VELORA_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VELORA_TARGET_TRIPLE}-g++)

# Appended, so that a consumer can add the prefix it installed Velora into (-DCMAKE_FIND_ROOT_PATH).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VELORA_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the cross-built tests under qemu's user-mode emulation, with the target's loader
# and libraries from the cross toolchain's sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${VELORA_TARGET_TRIPLE})
