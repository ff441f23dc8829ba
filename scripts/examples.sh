#!/usr/bin/env bash
# Builds mevhelp and runs its example programs: the sign-in walk-through first, then the
# smaller ones. Fails when any of them fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
bin=build/default/examples/bin
status=0
for example in "$bin/signin" $(ls "$bin" | grep -v '^signin$' | sed "s|^|$bin/|"); do
  [ -x "$example" ] || continue
  echo
  echo "== $(basename "$example")"
  "$example" || status=1
done
exit $status
