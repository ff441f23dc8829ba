#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset) and runs each for a short time
# (FUZZ_SECONDS, default 20) from its seeds. build/fuzz/fuzzers.txt has one line per target:
# the executable, then the folders that hold its seeds. A crash fails the script and leaves its
# input in build/fuzz/artifacts. JOBS sets how many compile jobs run at once (default: every
# processor).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
bash scripts/deps.sh
cmake --preset fuzz
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
mkdir -p build/fuzz/artifacts
status=0
while read -r exe seeds; do
  [ -n "${exe:-}" ] || continue
  name=$(basename "$exe")
  corpus=$(mktemp -d)
  # Each seed folder in a subfolder of its own, so that seeds of the same name all stay.
  n=0
  for folder in $seeds; do
    n=$((n + 1))
    [ -d "$folder" ] && mkdir -p "$corpus/$n" && cp -r "$folder"/. "$corpus/$n"/ 2>/dev/null || true
  done
  echo "== $name (${seconds}s)"
  if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix=build/fuzz/artifacts/"$name"- "$corpus" > "build/fuzz/$name.log" 2>&1; then
    echo "FAILED: $name (see build/fuzz/$name.log)"
    tail -n 30 "build/fuzz/$name.log"
    status=1
  fi
  rm -rf "$corpus"
done < build/fuzz/fuzzers.txt
exit $status
