# The ctest fixture "servers": the test servers of mevhelp_test_servers (server_main.cc) run for
# the whole ctest run, and each suite that requires the fixture finds them through the file
# that the environment variable MEVHELP_TEST_SERVERS names.
#
# The program is a Linux one: the Windows build (under Wine, which shares the loopback and the
# file system) runs it from the Linux build named by MEVHELP_HOST_BUILD_DIR.
set(MEVHELP_TEST_SERVERS_DIR ${CMAKE_BINARY_DIR}/test-servers)
if(WIN32)
  set(MEVHELP_HOST_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/default" CACHE PATH
      "A Linux build of this project whose test server program the Windows tests use")
  set(servers_program ${MEVHELP_HOST_BUILD_DIR}/tests/support/mevhelp_test_servers)
  set(MEVHELP_TEST_SERVERS_FILE "Z:${MEVHELP_TEST_SERVERS_DIR}/endpoints")
else()
  set(servers_program $<TARGET_FILE:mevhelp_test_servers>)
  set(MEVHELP_TEST_SERVERS_FILE "${MEVHELP_TEST_SERVERS_DIR}/endpoints")
endif()
add_test(NAME servers.start COMMAND ${servers_program} --start ${MEVHELP_TEST_SERVERS_DIR})
add_test(NAME servers.stop COMMAND ${servers_program} --stop ${MEVHELP_TEST_SERVERS_DIR})
set_tests_properties(servers.start PROPERTIES FIXTURES_SETUP servers TIMEOUT 90)
set_tests_properties(servers.stop PROPERTIES FIXTURES_CLEANUP servers)
