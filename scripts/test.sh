#!/usr/bin/env bash
# Builds mevhelp with its tests (default preset) and runs every test. MEVHELP_WERROR=ON makes
# every warning in the project's own code an error (CI sets it). JOBS sets how many compile
# jobs and tests run at once (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
bash scripts/deps.sh
cmake --preset default -DMEVHELP_WERROR="${MEVHELP_WERROR:-OFF}"
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
