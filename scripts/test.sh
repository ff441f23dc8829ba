#!/usr/bin/env bash
# Builds mevhelp with its tests (default preset) and runs every test. MEVHELP_WERROR=ON makes
# every warning in the project's own code an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default -DMEVHELP_WERROR="${MEVHELP_WERROR:-OFF}"
cmake --build --preset default -j "$(nproc)"
ctest --preset default -j "$(nproc)"
