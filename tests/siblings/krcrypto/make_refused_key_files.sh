#!/bin/sh
# Makes, in folder $1, the files that the Windows key file tests read: a regular file, and
# what must be refused: a FIFO, a link to the regular file and a sparse file larger than any
# key file may be.
set -e
rm -rf "$1"
mkdir -p "$1"
cd "$1"
printf 'a regular file' > regular.key
mkfifo fifo.key
ln -s regular.key link.key
truncate -s 3G huge.key
