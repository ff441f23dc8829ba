# What mevhelp.dll needs beyond the shared library of other systems: a version resource made
# from the project's version, and the plain names of its C-linkage exports (mevhelp.def).
# Included from the top-level CMakeLists.txt once the target mevhelp exists.
enable_language(RC)

mevhelp_file_version_text(MEVHELP_RC_VERSION)  # "1.0.0" gives "1.0.0.0"
string(REPLACE "." "," MEVHELP_RC_VERSION_COMMAS "${MEVHELP_RC_VERSION}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/mevhelp.rc.in ${PROJECT_BINARY_DIR}/mevhelp.rc @ONLY)
target_sources(mevhelp PRIVATE ${PROJECT_BINARY_DIR}/mevhelp.rc
                               ${PROJECT_SOURCE_DIR}/cmake/mevhelp.def)
