#!/usr/bin/env bash
# symbols_test.sh BUILD_DIR: installs the build into a temporary prefix and checks that each
# installed library exports exactly the interface that its installed headers document.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$1" --prefix "$work/prefix" > "$work/install.log"
perl "$(dirname "$0")/symbol_check.pl" "$work/prefix"
