#!/bin/sh
# Runs a Windows HTTP benchmark under Wine against the Linux test server program:
#   bench/http/run_win.sh [PROGRAM [WIN32_BUILD_DIR [LINUX_BUILD_DIR]]]
# PROGRAM is bench_http_component (the default) or bench_http; the build folders default to
# build/win32 and build/default. The Wine process is pinned to two cores (unpinned, Wine's
# threads spin on every core).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:-bench_http_component}
win=${2:-$root/build/win32}
host=${3:-$root/build/default}
servers=$(mktemp -d)
trap '"$host/tests/support/mevhelp_test_servers" --stop "$servers"; rm -rf "$servers"' EXIT INT TERM
"$host/tests/support/mevhelp_test_servers" --start "$servers"
MEVHELP_TEST_SERVERS="Z:$servers/endpoints" taskset -c 0,1 \
  sh "$root/cmake/wine-env.sh" "$win" "$win/bin/$program.exe"
