#!/usr/bin/env bash
# Installs every Debian package Kelm needs to build, test and play. Safe to run again.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build pkg-config clang
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri
  # reads the X clipboard from outside the game in the clipboard check
  xclip
  # libraries
  liblua5.1-0-dev lua-socket-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  libogg-dev libvorbis-dev libtheora-dev libyuv-dev libtinyxml-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei fonts-inconsolata
  libsdl2-dev libgl-dev libx11-dev lua5.1 lua-socket
  # real sounds for the audio tests and a reference decoder
  alsa-utils sound-theme-freedesktop libsdl2-tests vorbis-tools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
