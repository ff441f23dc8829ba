#!/usr/bin/env bash
# Builds and runs the whole suite under a sanitizer preset: asan (default) or tsan.
# MEVHELP_WERROR=ON makes every warning in the project's own code an error (CI sets it).
# JOBS sets how many compile jobs and tests run at once (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-asan}"
jobs="${JOBS:-$(nproc)}"
bash scripts/deps.sh
cmake --preset "$preset" -DMEVHELP_WERROR="${MEVHELP_WERROR:-OFF}"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
