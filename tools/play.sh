#!/usr/bin/env bash
# Installs what is missing, builds the player, makes the demo game's pictures, sounds and
# video into the build (build/release/games/demo) and plays it from there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELM_BUILD_TESTS=OFF -DKELM_BUILD_DEMO=ON
cmake --build "$build" -j"$(nproc)" --target kelm_player demo_game

cd "$build/games/demo" && exec "$build/player/kelm" "$@"
