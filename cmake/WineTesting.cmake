# Running the Windows test programs under Wine: a Wine prefix of the build's own (never the
# user's ~/.wine), made once, and a persistent Wine server for the whole ctest run, so that each
# program starts in a fraction of a second instead of booting Wine afresh.
#
# The fixture tests wine.start and wine.stop bracket every test labelled win32; both run the
# script cmake/wine-env.sh, which every Windows program runs through as well (it is the
# emulator of the cross build: it sets WINEPREFIX, WINEDEBUG and WINEPATH, then runs wine).
set(MEVHELP_WINE_ENV ${PROJECT_SOURCE_DIR}/cmake/wine-env.sh)
add_test(NAME wine.start COMMAND sh ${MEVHELP_WINE_ENV} ${CMAKE_BINARY_DIR} --start)
add_test(NAME wine.stop COMMAND sh ${MEVHELP_WINE_ENV} ${CMAKE_BINARY_DIR} --stop)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300 LABELS win32)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine LABELS win32)

# mevhelp_wine_tests(TEST...): tests of this directory that run Windows programs. Each needs
# the Wine fixture, and each holds the build's Wine server alone (a resource lock), whatever
# ctest's -j: with two or more Windows programs on one Wine 8.0 server at once, the server now
# and then crashes (a segmentation fault, always at the same place) and the programs attached
# to it wait for ever or lose their output; held by one program at a time it never did. Alone,
# a program also has the prefix's registry to itself: Wine keeps there the user's locale, which
# it sets from LC_ALL as a program starts, and a temporary home changes the user's
# application-data folder there (support/temp_home.h). Tests that run no Windows program may
# run beside them.
function(mevhelp_wine_tests)
  foreach(test IN LISTS ARGN)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine)
    set_property(TEST ${test} APPEND PROPERTY LABELS win32)
    set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK wine_server)
  endforeach()
endfunction()
