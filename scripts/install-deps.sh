#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Dregbox VST need, when missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    juce-modules-source
    libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev zlib1g-dev
    libsndfile1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core
    libx11-dev lilv-utils lv2-dev sordi xdotool
    clang-14 libclang-rt-14-dev llvm-14
    libjack-jackd2-dev jackd2
)

# make ardour-check adds Ardour itself and sox; nothing else needs them.
if [ "${1:-}" = ardour ]; then
    packages+=(ardour sox)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
# sudo drops the caller's environment, so the variable is set on apt-get's own command line.
apt_get=(env DEBIAN_FRONTEND=noninteractive apt-get)
if [ "$(id -u)" -ne 0 ]; then
    apt_get=(sudo "${apt_get[@]}")
fi

"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
