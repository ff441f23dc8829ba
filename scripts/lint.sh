#!/usr/bin/env bash
# Format check: lists every tracked .cc and .h file that the repository's .clang-format would
# change, and fails when there is one. `clang-format -i FILE` mends a listed file. The result
# depends on clang-format's version: this is Debian 12's (14); CLANG_FORMAT names another.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"
unformatted=$(git ls-files -z -- '*.cc' '*.h' |
  xargs -0 -r -n 8 -P "$(nproc)" sh -c \
    'for f; do "$CLANG_FORMAT" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' sh |
  sort)
total=$(git ls-files -- '*.cc' '*.h' | wc -l)
if [ -n "$unformatted" ]; then
  echo "$unformatted"
  echo "$(echo "$unformatted" | wc -l) of $total files are not formatted with .clang-format" >&2
  exit 1
fi
echo "clang-format: all $total files formatted"
