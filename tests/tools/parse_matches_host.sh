#!/bin/sh
# Compares the Windows tool with the Linux one on the seed documents of every response kind
# and on answers in every kind of encoding: each document is parsed by both with the kinds that
# read it (every kind for the encodings), and what they print (standard output and error, line
# ends aside) and their exit status must be the same, file by file.
#   parse_matches_host.sh WINE_ENV BUILD_DIR WINDOWS_TOOL LINUX_TOOL SOURCE_DIR
# WINE_ENV BUILD_DIR PROGRAM ARGS runs a Windows program (cmake/wine-env.sh).
set -u
wine_env=$1
build=$2
windows_tool=$3
linux_tool=$4
source=$5
if [ ! -x "$linux_tool" ]; then
  echo "no Linux tool at $linux_tool: build the Linux preset first" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

failed=0
compared=0
# Both tools read the document under the same relative name, so that messages that name it
# are alike.
run_both() {
  (cd "$work" && "$linux_tool" "$@" doc.xml >linux.out 2>linux.err; echo $? >linux.rc)
  (cd "$work" && sh "$wine_env" "$build" "$windows_tool" "$@" doc.xml >windows.out 2>windows.err
   echo $? >windows.rc)
  for part in out err rc; do
    tr -d '\r' <"$work/windows.$part" >"$work/windows.$part.lf"
    if ! cmp -s "$work/linux.$part" "$work/windows.$part.lf"; then
      echo "differs: $file, $*: standard $part" | sed 's/standard rc/exit status/'
      diff "$work/linux.$part" "$work/windows.$part.lf" | head -20
      failed=1
    fi
  done
  compared=$((compared + 1))
}

every_kind() {
  for kind in login grant initial upgrade additional profile minprofile sites; do
    run_both parse "$kind"
  done
  run_both parse string --path url
  run_both parse strings --path url --path data/accessTime_d --path /zltapi/response/reason/
}

for folder in "$source"/fuzz/wapi*/seeds/* "$source"/tests/data/wapi*; do
  for file in "$folder"/*; do
    case "$file" in *.expected) continue ;; esac
    [ -f "$file" ] || continue
    # The response fuzzer's seeds begin with a byte that picks the class.
    case "$folder" in
      */wapi_response_fuzzer) tail -c +2 "$file" >"$work/doc.xml" ;;
      *) cp "$file" "$work/doc.xml" ;;
    esac
    case "$folder" in
      *wapi_encodings*)
        every_kind
        ;;
      *wapi_config*)
        run_both parse initial
        run_both parse upgrade
        run_both parse additional
        ;;
      *wapi_profile*)
        run_both parse profile
        run_both parse minprofile
        run_both parse sites
        ;;
      *)
        run_both parse login
        run_both parse grant
        run_both parse string --path value
        run_both parse string --path url
        run_both parse strings --path a --path a/b/ --path /zltapi/messageStrings/message/
        ;;
    esac
  done
done
echo "$compared parses compared"
exit $failed
