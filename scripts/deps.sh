#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running mevhelp need, when they
# are missing. Run as root (it is a no-op when everything is there).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format clang-tidy
  libboost-dev libboost-date-time-dev
  libexpat1-dev libcurl4-openssl-dev libssl-dev openssl ca-certificates
  libspdlog-dev libcpp-httplib-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
  locales-all tzdata
  # The 32-bit Windows build (mingw-w64, POSIX thread model) and Wine to run its tests; wine32
  # is an i386 package.
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev libgcrypt-mingw-w64-dev
  wine wine32
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  # One line per step; apt's own output goes to a log that is shown only when a step fails.
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  # A mirror that answers badly now and then (a list being replaced, a dropped connection)
  # gets two more tries, half a minute apart, before the step counts as failed.
  run_step() {
    local what=$1
    shift
    local start=$SECONDS
    local try
    for try in 1 2 3; do
      if "$@" > "$log" 2>&1; then
        echo "deps: $what: done in $((SECONDS - start))s"
        return 0
      fi
      echo "deps: $what: try $try failed" >&2
      tail -n 40 "$log" >&2
      if [ "$try" -lt 3 ]; then sleep 30; fi
    done
    echo "deps: $what: FAILED" >&2
    exit 1
  }
  run_step "updating the package lists" apt-get update -qq
  run_step "installing ${#missing[@]} packages (${missing[*]})" \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
