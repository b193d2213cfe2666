#!/usr/bin/env bash
# Installs what is missing, builds the player and plays the bundled demo game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELM_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)"

if [ -x "$build/player/kelm" ] && [ -d "$root/games/demo" ]; then
  cd "$root/games/demo" && exec "$build/player/kelm" "$@"
fi
echo "The player is built ($build/player/kelm), but the demo game is not there yet."
echo "It plays a game from the game's folder: cd <game folder> && $build/player/kelm"
echo "Run tools/test.sh to build and run the tests."
