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

say() { echo "kelm: $*" >&2; }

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
if $tests && ! locale -a 2>/dev/null | grep -qixF 'de_DE.utf8'; then need_locale=true; fi
if [ ${#missing[@]} -eq 0 ] && ! $need_locale; then exit 0; fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    [ ${#missing[@]} -eq 0 ] || say "these packages are missing: ${missing[*]}"
    $need_locale && say "the tests need the de_DE.UTF-8 locale, which is not built"
    say "setting this up needs root, and this machine has no sudo: run this command as root"
    exit 1
  fi
  sudo=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  say "updating the package lists (apt-get update)"
  if ! "${sudo[@]}" apt-get update; then
    say "could not update the package lists (apt-get update failed); see its messages above"
    exit 1
  fi
  say "installing ${#missing[@]} missing packages: ${missing[*]}"
  if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    say "could not install the packages (apt-get install failed); see its messages above"
    exit 1
  fi
fi
if $need_locale; then
  say "building the de_DE.UTF-8 locale (localedef)"
  if ! "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8; then
    say "could not build the de_DE.UTF-8 locale (localedef failed); see its messages above"
    exit 1
  fi
fi
