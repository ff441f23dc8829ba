# Dependencies of the 32-bit Windows build (mingw-w64). expat, curl and OpenSSL have no mingw
# package and are not looked for: the siblings' Windows back ends use XmlLite, WinHTTP and
# CNG/crypt32 instead. Header-only libraries come from the build machine's /usr/include, which
# the cross toolchain's find root hides: each is reached through a folder of its own that holds
# only a link to it, so that nothing else of /usr/include leaks into the Windows build.
# Version resources (cmake/FileVersion.cmake) are compiled by windres.
enable_language(RC)

set(MEVHELP_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
function(mevhelp_host_header_target target)
  cmake_parse_arguments(arg "" "" "NAMES;DEFINES" ${ARGN})
  foreach(name ${arg_NAMES})
    if(NOT EXISTS /usr/include/${name})
      message(FATAL_ERROR "${target} needs /usr/include/${name} (see scripts/deps.sh)")
    endif()
    file(MAKE_DIRECTORY ${MEVHELP_HOST_HEADERS}/${target})
    file(CREATE_LINK /usr/include/${name} ${MEVHELP_HOST_HEADERS}/${target}/${name} SYMBOLIC)
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${MEVHELP_HOST_HEADERS}/${target})
  target_compile_definitions(${target} INTERFACE ${arg_DEFINES})
endfunction()

mevhelp_host_header_target(Boost::headers NAMES boost)
# spdlog and fmt compile header-only for mingw.
mevhelp_host_header_target(spdlog::spdlog NAMES spdlog fmt
                           DEFINES SPDLOG_HEADER_ONLY FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)
if(MEVHELP_BUILD_EXAMPLES OR MEVHELP_BUILD_TOOLS)
  mevhelp_host_header_target(nlohmann_json::nlohmann_json NAMES nlohmann)
endif()

if(MEVHELP_BUILD_TESTS)
  # GoogleTest and GoogleMock from their Debian sources, built with this toolchain.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  include(GoogleTest)  # the sources define the GTest:: targets themselves
endif()

# DLLs are named as Windows programs load them: mevhelp.dll, tx.dll, ... (the import
# libraries keep their lib prefix: libmevhelp.dll.a).
set(CMAKE_SHARED_LIBRARY_PREFIX "")

# Every Windows program runs under Wine through cmake/wine-env.sh, in the build's own prefix,
# and every DLL lands beside the programs in <build>/bin, where Windows looks for them.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/wine-env.sh ${CMAKE_BINARY_DIR})
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The crypto engine's libgcrypt, as the DLL it ships.
include(${CMAKE_CURRENT_LIST_DIR}/Libgcrypt.cmake)
