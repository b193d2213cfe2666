#!/usr/bin/env bash
# Installs what is missing, builds the player and plays the bundled demo game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELM_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)"

if [ -x "$build/player/kelm" ]; then
  cd "$root/games/demo" && exec "$build/player/kelm" "$@"
fi
echo "The player is not built yet: today Kelm builds its libraries and the engine."
echo "Run tools/test.sh to build and run them."
