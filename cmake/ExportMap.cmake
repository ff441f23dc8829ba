# mevhelp_export_map(TARGET HEADERS dir... MACROS macro...)
#
# Exports from the shared library TARGET only what its public headers mark with one of MACROS
# (for example MEVHELP_API): a linker version script that names those functions and classes
# (with their members, type information and tables) and makes every other symbol local, so
# that template instantiations of the standard library, fmt or spdlog and internal helpers
# never leave the library. Built with hidden visibility, the library exports little else
# anyway; the script also drops what the compiler gives default visibility regardless (the
# standard library's instantiations).
#
# The script is made when CMake configures, from the headers as they are then; changing a
# header configures again. ELF only: on Windows the macros' dllexport says what is exported.
function(mevhelp_export_map target)
  if(WIN32 OR APPLE)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "HEADERS;MACROS" ${ARGN})
  set(headers "")
  foreach(dir ${arg_HEADERS})
    file(GLOB_RECURSE found ${dir}/*.h)
    list(APPEND headers ${found})
  endforeach()
  list(SORT headers)
  list(JOIN arg_MACROS "|" macros)

  set(functions "")
  set(classes "")
  foreach(header ${headers})
    file(READ ${header} text)
    # Comments and preprocessor lines would only bring false names (the macros' own #define).
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    string(REGEX MATCHALL "(${macros})[ \t\r\n]+[^;{}()]*\\(" found "${text}")
    foreach(declaration ${found})
      string(REGEX REPLACE ".*[^A-Za-z0-9_~]([A-Za-z_][A-Za-z0-9_]*)[ \t\r\n]*\\($" "\\1" name
                           "${declaration}")
      list(APPEND functions ${name})
    endforeach()
    string(REGEX MATCHALL "(class|struct)[ \t\r\n]+(${macros})[ \t\r\n]+[A-Za-z_][A-Za-z0-9_]*"
                 found "${text}")
    foreach(declaration ${found})
      string(REGEX REPLACE ".*[ \t\r\n]([A-Za-z_][A-Za-z0-9_]*)$" "\\1" name "${declaration}")
      list(APPEND classes ${name})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES functions)
  list(REMOVE_DUPLICATES classes)
  list(SORT functions)
  list(SORT classes)

  # Demangled names: a function NAME is "NAME(...)" or "NAME[abi:...](...)", maybe qualified;
  # a class's symbols are its members ("NAME::", "NAME<...>::") and the prefixed entries of its
  # type information and tables. '?' stands for the blank, which a script cannot spell.
  set(c_names "")
  set(cxx_patterns "")
  set(not_name "[!A-Za-z0-9_]")
  foreach(name ${functions})
    string(APPEND c_names "    ${name};\n")
    string(APPEND cxx_patterns "      ${name}${not_name}*;\n      *::${name}${not_name}*;\n")
  endforeach()
  foreach(name ${classes})
    foreach(prefix "" "typeinfo?for?" "typeinfo?name?for?" "vtable?for?" "VTT?for?"
                   "virtual?thunk?to?" "non-virtual?thunk?to?")
      string(APPEND cxx_patterns "      ${prefix}${name};\n      ${prefix}*::${name};\n")
      string(APPEND cxx_patterns
             "      ${prefix}${name}${not_name}*;\n      ${prefix}*::${name}${not_name}*;\n")
    endforeach()
  endforeach()

  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(CONFIGURE OUTPUT ${map} CONTENT
       "/* Made by CMake from the headers of ${target}: what they mark with ${arg_MACROS}. */\n{\n  global:\n${c_names}    extern \"C++\" {\n${cxx_patterns}    };\n  local: *;\n};\n"
       @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${headers})
  target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()
