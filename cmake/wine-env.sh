#!/bin/sh
# Runs a Windows program of a mevhelp build under Wine, in the build's own Wine prefix:
#   wine-env.sh BUILD_DIR PROGRAM ARGS...   runs PROGRAM (DLLs are found in BUILD_DIR/bin)
#   wine-env.sh BUILD_DIR --start           makes the prefix if needed, starts a persistent server
#   wine-env.sh BUILD_DIR --stop            stops that server
set -eu
build=$1
shift
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko installer prompts
export WINEPATH="Z:$build/bin"
# Wine names Unix files in the charset of the Unix locale: under C or POSIX (no LANG, as in a
# bare CI shell) a Windows name outside ASCII cannot be made or opened at all. A run that sets
# LC_ALL itself (the time suites pick each run's locale) keeps it; every other run gets UTF-8.
if [ -z "${LC_ALL:-}" ]; then
  export LC_ALL=C.UTF-8
fi
case "${1:-}" in
  --start)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      # A new prefix finishes its set-up in the first programs it runs: let them end, and
      # the server they started, before the persistent server starts.
      wineboot -i </dev/null >/dev/null 2>&1 || true
      wineserver -w </dev/null >/dev/null 2>&1
      wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
      wineserver -w </dev/null >/dev/null 2>&1
    fi
    # A server already up on this prefix is one that a program run by itself started: it ends
    # a few seconds after its last program, and a program that connects while it shuts down
    # waits for ever. Replace it with a persistent one (one test run per build at a time).
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    # The server keeps this output for its life: what it says when it crashes lands here.
    wineserver -p </dev/null >"$build/wineserver.log" 2>&1 || true
    wine cmd /c exit 0 </dev/null >/dev/null 2>&1
    ;;
  --stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    exec wine "$@"
    ;;
esac
