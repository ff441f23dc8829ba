# Everything the library and its siblings stand on. On Linux all of it comes from Debian 12
# packages (see scripts/deps.sh); the Windows build takes what mingw-w64 lacks from elsewhere
# (cmake/WindowsDependencies.cmake).
find_package(Threads REQUIRED)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsDependencies.cmake)
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS date_time)
find_package(EXPAT REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(spdlog CONFIG REQUIRED)

if(MEVHELP_BUILD_TESTS OR MEVHELP_BUILD_BENCH OR MEVHELP_BUILD_EXAMPLES)
  # Debian ships cpp-httplib as a compiled library; pkg-config knows how to link it.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(MEVHELP_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(MEVHELP_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
if(MEVHELP_BUILD_EXAMPLES OR MEVHELP_BUILD_TOOLS)
  find_package(nlohmann_json 3 REQUIRED)
endif()
