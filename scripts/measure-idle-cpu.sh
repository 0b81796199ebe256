#!/usr/bin/env bash
# Prints the standalone app's CPU share while idle under a private Xvfb: the editor's timer runs,
# no audio plays. Measured over 10 s after a 3 s warm-up, with a throw-away HOME.
set -euo pipefail
app="${1:-build/DregboxVST_artefacts/Release/Standalone/Dregbox VST}"

HOME=$(mktemp -d) xvfb-run -a "$app" > /dev/null 2>&1 &
sleep 3
pid=$(pgrep -n -f -x "$app")
t0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
sleep 10
t1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
kill "$pid"
wait || true
awk -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "Idle CPU share over 10 s: %.1f %% of one core\n", (t1 - t0) * 100 / hz / 10 }'
