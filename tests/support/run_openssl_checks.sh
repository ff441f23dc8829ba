#!/bin/sh
# Runs the openssl checks that a Windows test program wrote down (support/openssl_checks.h), in
# the folder of the files it wrote: each line of $1/openssl_checks.txt is
# "test<TAB>0 or 1<TAB>command", 0 when the command must succeed, 1 when it must fail. $2 is
# the PKI folder, which the commands name $PKI.
set -u
dir=$1
export PKI=$2
list="$dir/openssl_checks.txt"
if [ ! -s "$list" ]; then
  echo "no checks in $list: did the Windows test program run?"
  exit 1
fi
tab=$(printf '\t')
count=0
failed=0
while IFS="$tab" read -r test want command; do
  count=$((count + 1))
  if (cd "$dir" && sh -c "$command") >/dev/null 2>&1; then got=0; else got=1; fi
  if [ "$got" != "$want" ]; then
    echo "FAILED in $test (wanted $([ "$want" = 0 ] && echo success || echo failure)): $command"
    failed=$((failed + 1))
  fi
done < "$list"
echo "$count openssl checks, $failed failed"
[ "$failed" -eq 0 ]
