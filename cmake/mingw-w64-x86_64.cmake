# Cross-builds the Windows program with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix):
#   cmake --preset windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# The posix thread model: googletest needs std::mutex, which the win32 model lacks. The
# program itself starts no thread, but libstdc++'s exception handling takes a lock and keeps
# its state per thread, through winpthreads, which is linked in with it (about 26 KB).
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One self-contained .exe: the C and C++ runtimes linked in. MinSizeRel builds (the windows
# preset's) are optimised for size (CMake's -Os) and at link time, keep only the functions
# and data they reach, and are stripped; no time stamp goes into the PE header, so that two
# builds of one commit are the same.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# -flto-partition=none: this mingw GCC 12, with -Os and link-time optimisation together,
# crashes (internal compiler error in binds_to_current_def_p, in dead-store elimination) on
# functions whose symbols another LTO partition holds; optimised as one partition, it does not.
set(CMAKE_C_FLAGS_MINSIZEREL_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT
    "-s -Wl,--gc-sections -Wl,--no-insert-timestamp -flto-partition=none")
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_MINSIZEREL ON)
# Tests of the cross-built executables run under Wine, each on a private desktop.
set(CMAKE_CROSSCOMPILING_EMULATOR python3 "${CMAKE_CURRENT_LIST_DIR}/../tests/support/run_in_wine.py")
