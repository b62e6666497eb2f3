#!/usr/bin/env bash
# Runs the game for a few frames and checks the screenshot and the normal quit path.
set -euo pipefail
exe=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
"$exe" --frames 5 --screenshot "$dir/shot.jpg" --data "$dir/data" --size 320x200 2> "$dir/stderr.txt"
head -c 3 "$dir/shot.jpg" | od -An -tx1 | grep -q 'ff d8 ff' || { echo "not a JPEG"; exit 1; }
grep -q "quit after 5 frames" "$dir/data/log.txt" || { echo "no quit line in the log"; cat "$dir/stderr.txt"; exit 1; }
if "$exe" --frames 0 2>/dev/null; then echo "--frames 0 should be refused"; exit 1; fi
