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
