#!/usr/bin/env bash
# downstream_test.sh BUILD_DIR SOURCE_DIR CXX CXXFLAGS
# Installs the build into a temporary prefix and builds the strict client project against it
# with find_package(mevhelp), then its program once more with pkg-config alone.
set -euo pipefail
build="$1" source="$2" cxx="$3" flags="${4:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
strict=(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"

cmake -S "$source" -B "$work/cmake-build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_PREFIX_PATH="$work/prefix" > "$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$work/cmake-build" > "$work/build.log" || { cat "$work/build.log"; exit 1; }
"$work/cmake-build/downstream" | grep -q "downstream: ok"

pc_dir=$(dirname "$(find "$work/prefix" -name mevhelp.pc | head -n 1)")
pc_flags=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs mevhelp)
case " $pc_flags " in
  *" -std="*) echo "mevhelp.pc forces a language standard: $pc_flags" >&2; exit 1 ;;
  *"/../"* | *"//"*) echo "mevhelp.pc gives untidy paths: $pc_flags" >&2; exit 1 ;;
esac
# shellcheck disable=SC2086
"$cxx" $flags -std=c++17 "${strict[@]}" "$source/main.cc" \
  "$source/system_checks_posix.cc" -o "$work/downstream-pc" $pc_flags
"$work/downstream-pc" | grep -q "downstream: ok"
echo "installed package found and linked through CMake and pkg-config; $(grep -o 'Each of [0-9]* installed headers' "$work/configure.log") compiled alone"
