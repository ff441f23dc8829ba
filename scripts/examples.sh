#!/usr/bin/env bash
# Builds the example programs (and the libraries they link, nothing else) and runs them: the
# sign-in walk-through first, then the smaller ones. Fails when any of them fails.
# JOBS sets how many compile jobs run at once (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
bash scripts/deps.sh
cmake --preset default
cmake --build --preset default -j "$jobs" --target examples
bin=build/default/examples/bin
status=0
for example in "$bin/signin" $(ls "$bin" | grep -v '^signin$' | sed "s|^|$bin/|"); do
  [ -x "$example" ] || continue
  echo
  echo "== $(basename "$example")"
  "$example" || status=1
done
exit $status
