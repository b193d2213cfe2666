#!/usr/bin/env bash
# Installs what is missing, builds the player, makes the demo game's pictures, sounds and
# video into the build (build/release/games/demo) and plays it from there. With nothing
# changed the window comes at once: the configure step runs only when the build is not yet
# configured for playing (once it is, the build configures again by itself when a CMake file
# changed), and what is up to date is not built again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
source "$root/tools/steps.sh"

step "checking the packages that building and playing need"
bash "$root/tools/install-deps.sh"

cache="$build/CMakeCache.txt"
configured() {
  [ -f "$build/build.ninja" ] && [ -f "$cache" ] &&
    grep -qFx "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$cache" &&
    grep -qFx "CMAKE_BUILD_TYPE:STRING=Release" "$cache" &&
    grep -qFx "KELM_BUILD_DEMO:BOOL=ON" "$cache" &&
    ! grep -qFx "KELM_SANITIZE:BOOL=ON" "$cache"
}
if ! configured; then
  step "configuring the build for playing in $build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELM_BUILD_TESTS=OFF -DKELM_BUILD_DEMO=ON
fi
step "building the player and the demo game in $build (minutes the first time, nothing when up to date)"
cmake --build "$build" -j"$(nproc)" --target kelm_player demo_game

step "starting the player in $build/games/demo"
cd "$build/games/demo"
exec "$build/player/kelm" "$@"
