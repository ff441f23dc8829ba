# Cross-compiles for 32-bit Windows with mingw-w64 (i686, POSIX thread model) and runs the
# results under Wine. A client project that links the installed Windows package uses this same
# file: cmake -DCMAKE_TOOLCHAIN_FILE=<prefix>/share/mevhelp/toolchains/i686-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(triple i686-w64-mingw32)
# The -posix compilers: the unsuffixed names may be the win32 thread model, which has no
# std::mutex or std::thread.
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
# Installed with mevhelp (<prefix>/share/mevhelp/toolchains), this file makes that prefix a find
# root too, so that a client's find_package(mevhelp) finds the package there.
get_filename_component(mevhelp_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(EXISTS "${mevhelp_prefix}/lib/cmake/mevhelp/mevhelpConfig.cmake")
  list(APPEND CMAKE_FIND_ROOT_PATH "${mevhelp_prefix}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes (libgcc, libstdc++, winpthread) are linked statically, so a binary
# needs no runtime DLL beside it (without this it exits silently when winpthread is missing).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

find_program(MEVHELP_WINE wine)
if(MEVHELP_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MEVHELP_WINE})
endif()
