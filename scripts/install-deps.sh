#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
# Usage: install-deps.sh [run|test]
set -euo pipefail

run_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libfontconfig-dev libpulse-dev libmp3lame-dev
    libid3-3.8.3-dev libmpg123-dev libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
    pulseaudio-utils pavucontrol xdg-utils)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev pulseaudio xvfb xauth ffmpeg mpg123 sox lame
    libimage-exiftool-perl x11-apps imagemagick python3-mutagen)

packages=("${run_packages[@]}")
[ "${1:-test}" = test ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
