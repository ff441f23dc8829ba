#!/usr/bin/env bash
# Builds mevhelp and runs its example programs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
for example in build/default/examples/bin/*; do
  [ -x "$example" ] || continue
  echo "== $(basename "$example")"
  "$example"
done
