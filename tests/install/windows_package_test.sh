#!/usr/bin/env bash
# windows_package_test.sh BUILD_DIR CLIENT_SOURCE_DIR EXPECTED_FILE_VERSION
# The Windows package as a client receives it: mevhelp.dll imports only system DLLs and its
# siblings (the C and C++ runtimes are linked in) and exports Aes128Cbc under its plain name;
# `cmake --install` gives bin/, lib/, include/, the CMake package and the toolchain file; a
# client project configured with that toolchain file finds the package by find_package(mevhelp),
# and its program runs under Wine with the installed DLLs beside it.
set -euo pipefail
build="$1" source="$2" version="$3"
objdump=i686-w64-mingw32-objdump
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dll="$build/bin/mevhelp.dll"
headers=$("$objdump" -p "$dll")
imports=$(echo "$headers" | sed -n 's/^\tDLL Name: //p')
allowed='^(KERNEL32|msvcrt|USER32|ADVAPI32|VERSION|tx|orblogger|tidepump|mevhttp|xmlevents|krcrypto)\.dll$'
if echo "$imports" | grep -Eiv "$allowed"; then
  echo "mevhelp.dll imports more than system DLLs and its siblings (above)"; exit 1
fi
if ! grep -Eq '^\s+\[ *[0-9]+\] +Aes128Cbc$' <<< "$headers"; then
  echo "mevhelp.dll does not export Aes128Cbc under its plain name"; exit 1
fi

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
for wanted in bin/mevhelp.dll bin/tx.dll lib/libmevhelp.dll.a include/mevhelp/mevhelp.h \
              lib/cmake/mevhelp/mevhelpConfig.cmake \
              share/mevhelp/toolchains/i686-w64-mingw32.cmake; do
  [ -e "$work/prefix/$wanted" ] || { echo "the installed package lacks $wanted"; exit 1; }
done

cmake -S "$source" -B "$work/client" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$work/prefix/share/mevhelp/toolchains/i686-w64-mingw32.cmake" \
      -DMEVHELP_EXPECTED_FILE_VERSION="$version" > "$work/configure.log"
cmake --build "$work/client" > "$work/build.log"
cp "$work/prefix/bin/"*.dll "$work/client/"  # as a host ships them, beside its program
WINEPREFIX="$build/wineprefix" WINEDEBUG=-all wine "$work/client/downstream.exe" \
  | tr -d '\r' | grep -q "downstream: ok"
echo "mevhelp.dll imports: $(echo $imports)"
echo "the installed Windows package was found, linked and run by a client project"
