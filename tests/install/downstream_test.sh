#!/usr/bin/env bash
# downstream_test.sh BUILD_DIR SOURCE_DIR CXX CXXFLAGS
set -euo pipefail
build="$1" source="$2" cxx="$3" flags="${4:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"

cmake -S "$source" -B "$work/cmake-build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_PREFIX_PATH="$work/prefix" > "$work/configure.log"
cmake --build "$work/cmake-build" > "$work/build.log"
"$work/cmake-build/downstream" | grep -q "downstream: ok"

pc_dir=$(dirname "$(find "$work/prefix" -name mevhelp.pc | head -n 1)")
# shellcheck disable=SC2046,SC2086
"$cxx" $flags "$source/main.cc" "$source/system_checks_posix.cc" -o "$work/downstream-pc" \
  $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs mevhelp)
"$work/downstream-pc" | grep -q "downstream: ok"
echo "installed package found and linked through CMake and pkg-config"
