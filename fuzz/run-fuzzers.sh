#!/usr/bin/env bash
# Runs every fuzzer that fuzz/CMakeLists.txt lists, one after the other, each for SECONDS:
# run-fuzzers.sh BUILD_DIR SECONDS. Every target runs even when an earlier one fails; the run fails
# if any did.
set -euo pipefail

build=$1
seconds=$2
here="$(cd "$(dirname "$0")" && pwd)"

failed=()
while read -r name; do
    [ -n "$name" ] || continue
    echo "== $name fuzzer, $seconds s"
    "$here/run-fuzzer.sh" "$name" "$build/fuzz/dregbox-$name-fuzzer" "$seconds" "$build/fuzz-run/$name" \
        || failed+=("$name")
done < "$build/fuzz/targets"

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzers that failed: ${failed[*]}" >&2
    exit 1
fi
