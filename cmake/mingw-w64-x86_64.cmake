# Cross-builds the Windows program with Debian's mingw-w64 (cmake --preset windows).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# The win32 thread model, without winpthreads; googletest needs the posix one's std::mutex,
# so the contract's runner is built with GRIDCOLLECT_MINGW_THREADS=posix.
set(GRIDCOLLECT_MINGW_THREADS win32 CACHE STRING "mingw-w64 thread model: win32 or posix")
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-${GRIDCOLLECT_MINGW_THREADS})
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-${GRIDCOLLECT_MINGW_THREADS})
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One self-contained .exe, built for size and stripped, with no time stamp; no -fdata-sections,
# with which this GCC puts zero-initialised data (the field's grid) in the file.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# One LTO partition: with several, this mingw GCC 12 crashes in binds_to_current_def_p.
set(CMAKE_C_FLAGS_MINSIZEREL "-Oz -DNDEBUG -ffunction-sections" CACHE STRING "")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG -ffunction-sections" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT
    "-s -Wl,--gc-sections -Wl,--no-insert-timestamp -flto-partition=none")
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_MINSIZEREL ON)
# Tests of the cross-built executables run under Wine, each on a private desktop.
set(CMAKE_CROSSCOMPILING_EMULATOR python3 "${CMAKE_CURRENT_LIST_DIR}/../tests/support/run_in_wine.py")
