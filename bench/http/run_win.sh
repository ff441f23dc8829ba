#!/bin/sh
# Runs the Windows HTTP benchmark under Wine against the Linux test server program:
#   bench/http/run_win.sh [WIN32_BUILD_DIR [LINUX_BUILD_DIR]]   (default build/win32, build/default)
# The Wine process is pinned to two cores (unpinned, Wine's threads spin on every core).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
win=${1:-$root/build/win32}
host=${2:-$root/build/default}
servers=$(mktemp -d)
trap '"$host/tests/support/mevhelp_test_servers" --stop "$servers"; rm -rf "$servers"' EXIT INT TERM
"$host/tests/support/mevhelp_test_servers" --start "$servers"
MEVHELP_TEST_SERVERS="Z:$servers/endpoints" taskset -c 0,1 \
  sh "$root/cmake/wine-env.sh" "$win" "$win/bin/bench_http_component.exe"
