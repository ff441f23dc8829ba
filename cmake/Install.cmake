# cmake --install: headers, libraries, a CMake package (mevhelp::mevhelp) and a pkg-config file;
# on Windows the DLLs go to bin/, their import libraries to lib/, and the toolchain file to
# share/mevhelp/toolchains/.
include(CMakePackageConfigHelpers)

install(TARGETS mevhelp EXPORT mevhelpTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT mevhelpTargets NAMESPACE mevhelp:: FILE mevhelpTargets.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/mevhelp)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/mevhelpConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/mevhelpConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/mevhelp)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/mevhelpConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/mevhelpConfig.cmake ${PROJECT_BINARY_DIR}/mevhelpConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/mevhelp)

if(WIN32)
  # A Windows client project uses the toolchain this build used; installed beside the package,
  # it also makes the prefix a place where find_package(mevhelp) looks.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/toolchains/i686-w64-mingw32.cmake
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mevhelp/toolchains)
  return()  # pkg-config is for POSIX systems
endif()

list(TRANSFORM MEVHELP_SIBLINGS PREPEND -l OUTPUT_VARIABLE MEVHELP_PC_SIBLING_LIBS)
list(JOIN MEVHELP_PC_SIBLING_LIBS " " MEVHELP_PC_SIBLING_LIBS)
# The .pc file names the prefix that `cmake --install [--prefix P]` installs into, so it is
# written when installing; DESTDIR moves the file, not the paths in it. No language standard
# is forced on the client: the headers need C++17 or later, which the CMake package states.
set(MEVHELP_PC_PREFIX "@MEVHELP_PC_PREFIX@")  # filled in when installing
configure_file(${PROJECT_SOURCE_DIR}/cmake/mevhelp.pc.in ${PROJECT_BINARY_DIR}/mevhelp.pc.in @ONLY)
# Each prefix gets its file in a folder of its own, so that installs into two prefixes at
# once (as the install tests do) never write the same file.
install(CODE "
  set(MEVHELP_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  string(MD5 pc_folder \"\${CMAKE_INSTALL_PREFIX}\")
  set(pc_file \"${PROJECT_BINARY_DIR}/pc/\${pc_folder}/mevhelp.pc\")
  configure_file(\"${PROJECT_BINARY_DIR}/mevhelp.pc.in\" \"\${pc_file}\" @ONLY)
  file(INSTALL \"\${pc_file}\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")
")
