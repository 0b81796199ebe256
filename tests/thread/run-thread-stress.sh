#!/usr/bin/env bash
# Runs the thread stress harness under ThreadSanitizer: run-thread-stress.sh BUILD_DIR SECONDS.
# The build with a deliberate race goes first and must be reported, which shows that the detector
# sees this build's threads at all; then the harness itself must run for SECONDS with no report.
set -euo pipefail

build=$1
seconds=$2
here="$(cd "$(dirname "$0")" && pwd)"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/../sanitizers/tsan.supp"
export TSAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer

log="$(mktemp)"
trap 'rm -f "$log"' EXIT

if xvfb-run -a "$build/tests/thread/dregbox-thread-stress-race" --seconds 10 > "$log" 2>&1 \
    || ! grep -q "WARNING: ThreadSanitizer: data race" "$log" || ! grep -q "raceDeliberately" "$log"; then
    cat "$log" >&2
    echo "thread stress: the deliberate race was not reported, so a clean run would prove nothing" >&2
    exit 1
fi

echo "thread stress: the deliberate race was reported, as it must be"
xvfb-run -a "$build/tests/thread/dregbox-thread-stress" --seconds "$seconds"
