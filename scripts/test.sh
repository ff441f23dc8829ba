#!/usr/bin/env bash
# Builds mevhelp with its tests for Linux (default preset) and for 32-bit Windows (win32 preset)
# and runs every test, the Windows ones under Wine. MEVHELP_WERROR=ON makes every warning in
# the project's own code an error (CI sets it). JOBS sets how many compile jobs and tests run at
# once (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
bash scripts/deps.sh
cmake --preset default -DMEVHELP_WERROR="${MEVHELP_WERROR:-OFF}"
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

# The 32-bit Windows build, its suites run under Wine in the build's own prefix. The tests that
# run Windows programs hold the build's Wine server one at a time whatever -j says (a resource
# lock, cmake/WineTesting.cmake: two programs at once now and then crash Wine 8.0's server).
cmake --preset win32 -DMEVHELP_WERROR="${MEVHELP_WERROR:-OFF}"
cmake --build --preset win32 -j "$jobs"
ctest --preset win32 -j "$jobs"
