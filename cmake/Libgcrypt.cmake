# libgcrypt for the Windows build: Debian's libgcrypt-mingw-w64-dev, with the libgpg-error DLL
# it needs. libgcrypt is LGPL-2.1+, so it is always linked as its DLL through its import
# library, never from its static archive (which -static in the toolchain would otherwise pick),
# and its DLLs ship beside mevhelp.dll, where a user may replace them.
#
# Gives the target Libgcrypt::Libgcrypt and copies both DLLs into the build's bin folder.
list(GET CMAKE_FIND_ROOT_PATH 0 mingw_root)
find_path(LIBGCRYPT_INCLUDE_DIR gcrypt.h)
find_file(LIBGCRYPT_IMPLIB libgcrypt.dll.a PATHS ${mingw_root}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_file(LIBGCRYPT_DLL libgcrypt-20.dll PATHS ${mingw_root}/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_file(LIBGPG_ERROR_DLL libgpg-error-0.dll PATHS ${mingw_root}/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
foreach(var LIBGCRYPT_INCLUDE_DIR LIBGCRYPT_IMPLIB LIBGCRYPT_DLL LIBGPG_ERROR_DLL)
  if(NOT ${var})
    message(FATAL_ERROR "The Windows build needs the Debian packages libgcrypt-mingw-w64-dev "
                        "and libgpg-error-mingw-w64-dev (${var} not found)")
  endif()
endforeach()

add_library(Libgcrypt::Libgcrypt SHARED IMPORTED GLOBAL)
set_target_properties(Libgcrypt::Libgcrypt PROPERTIES
  IMPORTED_IMPLIB ${LIBGCRYPT_IMPLIB}
  IMPORTED_LOCATION ${LIBGCRYPT_DLL})

set(MEVHELP_GCRYPT_DLLS ${LIBGCRYPT_DLL} ${LIBGPG_ERROR_DLL})
file(COPY ${MEVHELP_GCRYPT_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/bin)
install(FILES ${MEVHELP_GCRYPT_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
# Their licence terms travel with them.
install(FILES /usr/share/doc/libgcrypt-mingw-w64-dev/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mevhelp/libgcrypt RENAME copyright OPTIONAL)
install(FILES /usr/share/doc/libgpg-error-mingw-w64-dev/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mevhelp/libgpg-error RENAME copyright OPTIONAL)
