# Build helpers shared by every folder of the project.

# Warnings for the project's own code; third-party headers come in as system headers.
# With MEVHELP_WERROR every warning fails the build.
function(mevhelp_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(MEVHELP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# mevhelp_sibling(NAME [MARKED_EXPORTS] SOURCES src... [LIBS lib...])
# A sibling library: NAME (shared, installed, exported) and NAME_headers (its public headers
# alone, for the library's object build and for test doubles that stand in for NAME).
# MARKED_EXPORTS: NAME exports only what its NAME_API macro (NAME/NAME_export.h) or
# NAME_INTERFACE marks: it builds with NAME_BUILDING defined and hidden visibility, and on ELF
# with a version script made from those marks (cmake/ExportMap.cmake).
function(mevhelp_sibling name)
  cmake_parse_arguments(arg "MARKED_EXPORTS" "" "SOURCES;LIBS" ${ARGN})
  set(inc ${CMAKE_CURRENT_SOURCE_DIR}/include)
  add_library(${name}_headers INTERFACE)
  target_include_directories(${name}_headers INTERFACE ${inc})
  add_library(${name} SHARED ${arg_SOURCES})
  add_library(mevhelp::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${inc}>
                             $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${name} PRIVATE mevhelp_common ${arg_LIBS})
  target_compile_features(${name} PUBLIC cxx_std_17)
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION}
                        SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "$ORIGIN")
  if(arg_MARKED_EXPORTS)
    string(TOUPPER ${name} upper)
    target_compile_definitions(${name} PRIVATE ${upper}_BUILDING)
    set_target_properties(${name} PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
                          VISIBILITY_INLINES_HIDDEN ON)
    mevhelp_export_map(${name} HEADERS ${inc} MACROS ${upper}_API ${upper}_INTERFACE)
  endif()
  mevhelp_warnings(${name})
  install(TARGETS ${name} EXPORT mevhelpTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY ${inc}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, so that a new
# test suite, benchmark or fuzz target is picked up without editing a shared list.
function(mevhelp_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT entries)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/ExportMap.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/FileVersion.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/EmbedTexts.cmake)
