#!/usr/bin/env bash
# Runs one fuzzer: run-fuzzer.sh NAME FUZZER SECONDS WORK_DIR [more libFuzzer options]. The seeds are
# fuzz/corpus/NAME, the dictionary fuzz/dict/NAME.dict if there is one. New inputs go to
# WORK_DIR/corpus; the committed seeds are only read. A finding (crash, failed check, hang, leak)
# fails the run and prints its reproducer in hex.
set -euo pipefail

name=$1
fuzzer=$2
seconds=$3
work=$4
shift 4
here="$(cd "$(dirname "$0")" && pwd)"

mkdir -p "$work/corpus" "$work/findings"
rm -f "$work/findings/"*

dictionary=()
if [ -f "$here/dict/$name.dict" ]; then
    dictionary=("-dict=$here/dict/$name.dict")
fi

status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=32768 -print_final_stats=1 \
    "${dictionary[@]}" -artifact_prefix="$work/findings/" "$@" \
    "$work/corpus" "$here/corpus/$name" || status=$?

shopt -s nullglob
findings=("$work/findings/"*)

if [ "$status" -ne 0 ] || [ ${#findings[@]} -gt 0 ]; then
    echo "$name fuzzer: failed (exit $status)" >&2
    for finding in "${findings[@]}"; do
        echo "reproducer $finding ($(stat -c %s "$finding") bytes, run it with: $fuzzer $finding):" >&2
        od -An -v -tx1 "$finding" | tr -d ' \n' | fold -w 128 >&2
        echo >&2
    done
    exit 1
fi
