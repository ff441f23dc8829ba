#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the sources of the library, the
# siblings and the tool, through the default build's compile database, and fails on any
# finding. Prints the findings and a count per check. TIDY_JOBS clang-tidy processes run in
# parallel (default: 2).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs="${TIDY_JOBS:-2}"
bash scripts/deps.sh
# Configuring writes the compile database and the generated sources; nothing is built.
cmake --preset default -DMEVHELP_WERROR="${MEVHELP_WERROR:-OFF}" > /dev/null

sources="^$root/(crypto|http|port|siblings|tools|trace|utils|wapi)/"
headers="^$root/(common|crypto|http|include|port|siblings|tools|trace|utils|wapi)/"
log=build/default/clang-tidy.log
status=0
run-clang-tidy -p build/default -j "$jobs" -quiet -header-filter="$headers" "$sources" \
  > "$log" 2>&1 || status=$?

# Each finding once: a header's finding is reported by every file that includes it.
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): ' |
  sed -e "s|^$root/||" -e 's/,-warnings-as-errors\]$/]/' | sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  echo
  echo "clang-tidy findings per check:"
  echo "$findings" | grep -oE '\[[^]]+\]$' | sort | uniq -c | sort -rn
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "clang-tidy failed without a finding (see $log):"
  tail -n 30 "$log"
  exit "$status"
fi
count=$(grep -oE "\"file\": \"${sources#^}[^\"]*" build/default/compile_commands.json | sort -u | wc -l)
echo "clang-tidy: no findings in $count sources"
