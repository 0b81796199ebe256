#!/usr/bin/env bash
# Starts the standalone app; without a display it runs under a private Xvfb for a few seconds.
set -euo pipefail
app="$1"

if [ -n "${DISPLAY:-}" ]; then
    exec "$app"
fi

echo "No display: starting Dregbox VST under a private Xvfb for 5 seconds."
status=0
timeout 5 xvfb-run -a "$app" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 124 ]; then
    exit "$status"
fi
echo "Dregbox VST started and ran headless."
