#!/usr/bin/env bash
# Starts the standalone app. With a display it opens the app's window. Without one it runs the app
# under a private Xvfb in screenshot mode: the app writes a PNG of its editor and quits by itself,
# and this script says where the picture went. DREGBOX_VST_SCREENSHOT chooses another path.
set -euo pipefail
app="$1"

if [ -n "${DISPLAY:-}" ]; then
    exec "$app"
fi

build_dir="$(cd "$(dirname "$app")/../../.." && pwd)"
shot="${DREGBOX_VST_SCREENSHOT:-$build_dir/dregbox-vst-screenshot.png}"
case "$shot" in
    /*) ;;
    *) shot="$PWD/$shot" ;;
esac

echo "No display: running Dregbox VST under a private Xvfb in screenshot mode."
started="$(date +%s)"
status=0
DREGBOX_VST_SCREENSHOT="$shot" timeout 60 xvfb-run -a "$app" || status=$?

if [ "$status" -ne 0 ]; then
    echo "Dregbox VST did not finish cleanly (status $status)." >&2
    exit "$status"
fi

if [ ! -f "$shot" ] || [ "$(stat -c %Y "$shot")" -lt "$started" ]; then
    echo "Dregbox VST ran, but could not write $shot" >&2
    exit 1
fi

echo "Dregbox VST ran headless and wrote a picture of its editor to $shot"
