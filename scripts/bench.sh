#!/usr/bin/env bash
# Builds and runs every benchmark program, then prints one table: the work, the speeds of the
# library (ours) and of the raw alternative, their ratio, the goal and whether it is met.
#
# Each program ends each comparison with two lines (bench/compare):
#   work: WORK | ours X UNIT/s | raw Y UNIT/s
#   speed ours/raw = R (goal ≥ G)
# A program that prints no such line gets a row that says so, and counts as not met.
#
# Linux programs come from build/default. When build/win32 exists, its Windows programs run
# too, under Wine (cmake/wine-env.sh), pinned to two processors (unpinned, Wine's threads spin
# on every core). JOBS sets the compile jobs (default: every processor); BENCH_ROUNDS
# and BENCH_SLICE_MS shape each comparison (bench/compare/compare.h). Exits 1 when a goal is
# not met.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
bash scripts/deps.sh
results=$(mktemp)
trap 'rm -f "$results"' EXIT

# run_programs LABEL COMMAND-PREFIX... -- PROGRAM...
# Runs each program and appends its rows to $results as tab-separated fields.
run_programs() {
  local label=$1
  shift
  local prefix=()
  while [ "$1" != "--" ]; do
    prefix+=("$1")
    shift
  done
  shift
  local program name output
  for program in "$@"; do
    name=$(basename "$program")
    echo "== $name$label" >&2
    if ! output=$("${prefix[@]}" "$program" 2>&1); then
      printf '%s\t\t\t\t\tFAILED (exit status)\n' "$name$label" >> "$results"
      continue
    fi
    if ! grep -q '^speed ours/raw = ' <<< "$output"; then
      printf '%s\t\t\t\t\tno "speed ours/raw" line\n' "$name$label" >> "$results"
      continue
    fi
    awk -v label="$label" '
      /^work: / {
        line = substr($0, 7)
        n = split(line, part, / \| /)
        work = part[1]; ours = part[2]; raw = part[3]
        sub(/^ours /, "", ours); sub(/^raw /, "", raw)
      }
      /^speed ours\/raw = / {
        ratio = $4
        goal = $0; sub(/.*goal [^0-9.]*/, "", goal); sub(/\).*/, "", goal)
        printf "%s%s\t%s\t%s\t%s\t%s\t%s\n", work, label, ours, raw, ratio, goal,
               (ratio + 0 >= goal + 0) ? "met" : "NOT MET"
        work = ""; ours = ""; raw = ""
      }' <<< "$output" >> "$results"
  done
}

# Runs one Windows program under Wine on two processors; a program whose folder has a
# run_win.sh (bench/WORD for bench_WORD or bench_WORD_*) runs through it, since that script
# starts what the program needs (the HTTP benchmarks' test servers).
windows_program() {
  local exe=$1 name word
  name=$(basename "$exe" .exe)
  word=${name#bench_}
  word=${word%%_*}
  if [ -f "bench/$word/run_win.sh" ]; then
    sh "bench/$word/run_win.sh" "$name" "$PWD/build/win32" "$PWD/build/default"
  else
    taskset -c 0,1 sh cmake/wine-env.sh "$PWD/build/win32" "$exe"
  fi
}

cmake --preset default > /dev/null
cmake --build --preset default -j "$jobs" --target benchmarks
mapfile -t linux_programs < <(find build/default/bench/bin -maxdepth 1 -type f -perm -u+x | sort)
run_programs "" env -- "${linux_programs[@]}"

if [ -d build/win32 ]; then
  # The Windows programs are built with the rest of the Windows tree, where what each measures
  # is built; some land beside the DLLs in bin/, others in bench/bin/.
  cmake -S . -B build/win32 -DMEVHELP_BUILD_BENCH=ON > /dev/null
  cmake --build build/win32 -j "$jobs" > /dev/null
  mapfile -t windows_programs < <(find "$PWD/build/win32/bin" "$PWD/build/win32/bench/bin" -maxdepth 1 \
    -name 'bench_*.exe' 2> /dev/null | sort)
  if [ ${#windows_programs[@]} -gt 0 ]; then
    sh cmake/wine-env.sh "$PWD/build/win32" --start
    run_programs " (Windows, Wine)" windows_program -- "${windows_programs[@]}"
    sh cmake/wine-env.sh "$PWD/build/win32" --stop
  else
    echo "build/win32 has no benchmark programs yet" >&2
  fi
fi

echo
{
  printf 'work\tours\traw\tratio\tgoal\tresult\n'
  cat "$results"
} | awk -F'\t' '
  { rows[NR] = $0; for (i = 1; i <= NF; ++i) if (length($i) > width[i]) width[i] = length($i) }
  END {
    for (r = 1; r <= NR; ++r) {
      n = split(rows[r], field, "\t")
      line = ""
      for (i = 1; i <= n; ++i) line = line sprintf(i < n ? "%-" width[i] "s  " : "%s", field[i])
      print line
    }
  }'
! grep -q -e 'NOT MET' -e 'FAILED' -e 'no "speed' "$results"
