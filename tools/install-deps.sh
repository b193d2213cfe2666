#!/usr/bin/env bash
# Installs the Debian packages Kelm needs to build and play; with --tests also those the tests,
# benchmarks and fuzzers need. Safe to run again.
#
#   bash tools/install-deps.sh [--tests]
set -euo pipefail

# Building and playing.
packages=(
  # build tools; lld links faster than the system's linker, which is used where it is missing
  build-essential cmake ninja-build pkg-config lld
  # libraries
  liblua5.1-0-dev lua-socket-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  libogg-dev libvorbis-dev libtheora-dev libyuv-dev libtinyxml-dev
  libfreetype-dev libfontconfig-dev libsdl2-dev libgl-dev lua-socket
  # Xlib: the window asks the X server where the pointer is
  libx11-dev
  # the demo game's font
  fonts-dejavu-core
  # OpenGL drawn in software where the machine has no driver of its own
  libgl1-mesa-dri
  # the X fonts SDL's own message box draws with: without them an error that ends the game
  # shows no box on an X server that has no others
  xfonts-base
)

# Tests, benchmarks and fuzzers.
test_packages=(
  clang libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth lua5.1
  # fonts the text tests draw with
  fonts-wqy-microhei fonts-inconsolata
  # reads the X clipboard from outside the game in the clipboard check
  xclip
  # a person's pointer and keys through the X server (XTest), with and without a window manager
  libxtst-dev xdotool openbox
  # real sounds for the audio tests and a reference decoder
  alsa-utils sound-theme-freedesktop libsdl2-tests vorbis-tools
)

case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: bash tools/install-deps.sh [--tests]" >&2; exit 2 ;;
esac

# One query for all: a query a package costs seconds on every start of the player.
installed=" $(dpkg-query -W -f='${Package}=${Status}\n' "${packages[@]}" 2>/dev/null |
  sed -n 's/=install ok installed$//p' | tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
