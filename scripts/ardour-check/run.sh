#!/usr/bin/env bash
# Plays a test tone through the built LV2 and VST3 plugins in headless Ardour sessions, exports
# 32-bit float WAV (no normalising, no dither, fader at 0 dB, panner bypassed) and compares each
# export with dregbox-render on the same input: preset 02 with noise and wobble at 0 must give the
# same bits. A drive automation lane must change the sound. Usage: run.sh <build folder>
set -euo pipefail

build=$(cd "${1:?usage: run.sh <build folder>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
lv2="$build/DregboxVST_artefacts/Release/LV2/Dregbox VST.lv2"
vst3="$build/DregboxVST_artefacts/Release/VST3/Dregbox VST.vst3"
render="$build/renderer/dregbox-render"
uri=https://dregbox.org/plugins/dregbox-vst

for tool in ardour7-lua sox; do
    command -v "$tool" > /dev/null || { echo "ardour-check: $tool is missing (scripts/install-deps.sh ardour)"; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home="$work/home"
mkdir -p "$home/.config/ardour7/scripts" "$home/.config/ardour7/export" "$home/.lv2" "$home/.vst3" "$work/out"
cp "$here/tone.lua" "$home/.config/ardour7/scripts/dregbox_test_tone.lua"
cp "$here/float.preset" "$home/.config/ardour7/export/"
ln -s "$lv2" "$home/.lv2/dregbox.lv2"
ln -s "$vst3" "$home/.vst3/Dregbox VST.vst3"
HOME="$home" LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner "$home/.vst3/Dregbox VST.vst3" > /dev/null

# Ardour's headless sessions sometimes abort while closing, after the export is written, with or
# without the plugin; the export itself is what counts.
export_case() { # name plugin-type how [automate]
    local name=$1
    rm -rf "$work/session" "$work/out"/*.wav
    HOME="$home" LV2_PATH="$home/.lv2:/usr/lib/lv2" SESSION_DIR="$work/session" OUT_DIR="$work/out" \
        PLUGIN_TYPE=$2 PLUGIN_ID=$([ "$2" = VST3 ] && echo "Dregbox VST" || echo "$uri") HOW=$3 AUTOMATE_DRIVE=${4:-} \
        timeout 120 ardour7-lua "$here/export.lua" > "$work/$name.log" 2>&1 || true
    grep -q "^export true" "$work/$name.log" || { cat "$work/$name.log"; echo "ardour-check: the $name export failed"; exit 1; }
    grep "^controls" "$work/$name.log" | sed "s/^/  $name /" || true
    mv "$work/out"/*.wav "$work/$name.wav"
    sox -V1 "$work/$name.wav" -t raw "$work/$name.raw"
}

export_case input NONE none
"$render" --quiet --preset 2 --set noise=0 --set wobble=0 --bits 32 "$work/input.wav" "$work/rendered.wav"
sox -V1 "$work/rendered.wav" -t raw "$work/rendered.raw"

status=0
for case in "lv2 LV2 preset" "vst3 VST3 values"; do
    set -- $case
    export_case "$1" "$2" "$3"
    if cmp -s "$work/$1.raw" "$work/rendered.raw"; then
        echo "$1: identical to dregbox-render"
    else
        echo "$1: differs from dregbox-render"; status=1
    fi
done

export_case automated LV2 preset yes
if cmp -s "$work/automated.raw" "$work/lv2.raw"; then
    echo "automated: a drive lane left the sound unchanged"; status=1
else
    echo "automated: the drive lane changes the sound"
fi
exit $status
