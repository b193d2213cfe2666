#!/usr/bin/env bash
# Installs the Debian packages Kelm needs to build and play; with --tests also those the tests,
# benchmarks and fuzzers need. Safe to run again.
#
#   bash tools/install-deps.sh [--tests]
set -euo pipefail
source "$(dirname "$0")/steps.sh"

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
  # the fuzzers and the race check: clang and its sanitizer and libFuzzer runtimes, which clang
  # only recommends
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth lua5.1
  # fonts the text tests draw with
  fonts-wqy-microhei fonts-inconsolata
  # reads the X clipboard from outside the game in the clipboard check
  xclip
  # a person's pointer and keys through the X server (XTest), with and without a window manager
  libxtst-dev xdotool openbox
  # real sounds for the audio tests and a reference decoder
  alsa-utils sound-theme-freedesktop libsdl2-tests vorbis-tools
  # a locale whose decimal mark is a comma, for the checks that numbers ignore the user's locale
  locales
)

tests=false
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}"); tests=true ;;
  *) echo "usage: bash tools/install-deps.sh [--tests]" >&2; exit 2 ;;
esac

# One query for all: a query a package costs seconds on every start of the player. dpkg-query
# exits 1 when it knows nothing of a name, which is what a package never installed is; the
# packages it does know are still listed, so its status says nothing here.
installed=" $({ dpkg-query -W -f='${Package}=${Status}\n' "${packages[@]}" 2>/dev/null || true; } |
  sed -n 's/=install ok installed$//p' | tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
# The number tests set a German locale; Debian's locales package builds none by itself.
need_locale=false
if $tests && ! locale -a 2>/dev/null | grep -ixF 'de_DE.utf8' >/dev/null; then need_locale=true; fi
if [ ${#missing[@]} -eq 0 ] && ! $need_locale; then exit 0; fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    [ ${#missing[@]} -eq 0 ] || echo "kelm: these packages are missing: ${missing[*]}" >&2
    if $need_locale; then echo "kelm: the tests need the de_DE.UTF-8 locale, which is not built" >&2; fi
    echo "kelm: setting this up needs root, and this machine has no sudo: run this command as root" >&2
    exit 1
  fi
  sudo=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  step "updating the package lists (apt-get update)"
  "${sudo[@]}" apt-get update
  step "installing the missing packages: ${missing[*]}"
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
if $need_locale; then
  step "building the de_DE.UTF-8 locale (localedef)"
  "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
